// The vertical scroll bar that WS_VSCROLL gives a window, a part of its frame. The frame
// reserves its place at the client area's right edge (non_client.cpp) and hands painting and
// presses there to the bar, which turns clicks and drags into WM_VSCROLL messages to the window.
#pragma once

#include <windows.h>

#include "platform/gfx/bitmap.h"

namespace platform::user {

// Paints the bar of hwnd inside bar (window coordinates).
void PaintScrollBar(HWND hwnd, const gfx::Rect& bar);
// A left-button press at point (window coordinates, inside bar): tracks the mouse until release,
// sending WM_VSCROLL (SB_LINEUP/DOWN, SB_PAGEUP/DOWN, SB_THUMBTRACK, SB_THUMBPOSITION,
// SB_ENDSCROLL).
void TrackScrollBar(HWND hwnd, const gfx::Rect& bar, gfx::Point point);
// Forgets every bar's range and position (a new window manager has no windows).
void ResetScrollBars();

}  // namespace platform::user
