// What the files that make, place and look up windows share of the tree's records: the table
// of live windows by handle and the z order (window_tree.cpp), the class table
// (window_classes.cpp), the GWL_WNDPROC values handed out (window_longs.cpp), the destroyed
// windows that wait to be freed (dead_windows.cpp) and the client rectangle a procedure asks
// for (window_position.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include <windows.h>

#include "platform/user/window.h"

namespace platform::user {

// A handle no live window has: 16-bit values, as the program may store a handle in a WORD
// (GWW_HWNDPARENT).
HWND NewWindowHandle();
// Enters a new window in the table under its handle.
void AddWindowRecord(std::unique_ptr<Window> window);
// Takes a window out of the table; null when it is not in it.
std::unique_ptr<Window> TakeWindowRecord(Window* window);
// A new top-level window enters the z order at the top of its band (topmost or not).
void InsertNewTopLevel(Window* window);
// Takes a window out of its parent's children or out of the z order.
void RemoveFromSiblings(Window* window);
// The desktop window, made on first use; its rectangle follows the screen.
Window* Desktop();
bool IsDesktop(const Window* window);

// A class by name (case ignored) or by atom; null when none is registered.
WindowClass* FindClass(LPCSTR name);
void ResetClasses();

void ResetProcedureTokens();

// The serial a new window gets; later windows get greater ones.
uint64_t NewWindowSerial();
// A destroyed window's record waits here until nothing can hold it (dead_windows.h).
void KeepDeadWindow(std::unique_ptr<Window> window);
// Frees every destroyed window at once, procedures running or not (a new session).
void ForgetDeadWindows();

// The client rectangle the window's procedure gives for an outer rectangle (WM_NCCALCSIZE).
gfx::Rect AskClientRect(Window* window, const gfx::Rect& outer);

inline LRESULT SendTo(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(window->handle, message, wParam, lParam);
}

}  // namespace platform::user
