#include "ui/center_window.h"

#include <stdint.h>

/* Centres the window's outer rectangle on the screen. The offsets are halved in 16-bit signed
   arithmetic, truncated toward zero: a window one pixel wider than the screen stands at 0, a
   much wider one at a negative x. */
void CenterWindow(HWND hwnd) {
    RECT outer; /* the window's rectangle on the screen, frame included */
    GetWindowRect(hwnd, &outer);
    const int16_t width = static_cast<int16_t>(outer.right - outer.left);
    const int16_t height = static_cast<int16_t>(outer.bottom - outer.top);
    const int16_t x = static_cast<int16_t>((GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int16_t y = static_cast<int16_t>((GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
