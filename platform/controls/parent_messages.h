// What a control sends its parent: notifications (WM_COMMAND) and the request for its colours
// (WM_CTLCOLOR).
#pragma once

#include <cstdint>

#include <windows.h>

namespace platform::controls {

// The low word of a window handle, as WM_COMMAND and WM_CTLCOLOR carry it in lParam.
inline WORD HandleWord(HWND hwnd) {
    return static_cast<WORD>(reinterpret_cast<uintptr_t>(hwnd));
}

// WM_COMMAND from a control to its parent: wParam the id, lParam the control and the code.
void NotifyParent(HWND control, WORD code);
// Asks the parent for the colours of a control (WM_CTLCOLOR) and returns the brush; the text
// and background colours are left set in dc.
HBRUSH ControlColors(HWND control, HDC dc, WORD kind);

}  // namespace platform::controls
