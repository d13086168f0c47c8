// Centring the wizard window and the prompts on the screen.
#include "ui/center_window.h"

#include <stdint.h>

/* The halving is 16-bit signed and truncates toward zero, so a window larger than the screen
   gets a negative position and stays centred. */
void CenterWindow(HWND hwnd) {
    RECT outer;  // the window's outer rectangle
    GetWindowRect(hwnd, &outer);
    const int16_t x = static_cast<int16_t>(
        static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
    const int16_t y = static_cast<int16_t>(
        static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
