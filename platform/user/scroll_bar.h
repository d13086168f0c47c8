// The vertical scroll bar that WS_VSCROLL gives a window. The window manager reserves its
// place at the client area's right edge and forwards painting and mouse input there; the
// scroll bar turns clicks and drags into WM_VSCROLL messages to the window.
#pragma once

#include <windows.h>

namespace platform::user {

// Paints the bar of hwnd into dc (a window DC: non-client coordinates) inside bar.
void PaintScrollBar(HWND hwnd, HDC dc, const RECT& bar);
// A left-button press at point (window coordinates, inside bar): tracks the mouse until release,
// sending WM_VSCROLL (SB_LINEUP/DOWN, SB_PAGEUP/DOWN, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL).
void TrackScrollBar(HWND hwnd, const RECT& bar, POINT point);

}  // namespace platform::user
