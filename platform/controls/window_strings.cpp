/*
 * Moves text between the window manager's character buffers and std::string; a failed read gives
 * an empty string.
 */
#include "platform/controls/window_strings.h"

namespace platform::controls {

std::string WindowTextOf(HWND hwnd) {
    const int length = GetWindowTextLength(hwnd);
    // A text of 5 characters needs 6 bytes for its terminating zero.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

std::string ClassNameOf(HWND hwnd) {
    char buffer[64];
    const int length = GetClassName(hwnd, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

void StoreWindowText(HWND hwnd, std::string_view text) {
    // The view need not end in a zero, which WM_SETTEXT requires.
    const std::string copy(text);
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

}  // namespace platform::controls
