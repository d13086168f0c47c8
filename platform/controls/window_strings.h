// A window's text and its class's name as strings, for the controls and for the layer's parts
// that read what a window shows (the responder, the unattended reader, the test support).
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace platform::controls {

std::string WindowTextOf(HWND hwnd);
// The name of the window's class ("BUTTON", "STATIC", ...).
std::string ClassNameOf(HWND hwnd);
// The window text stored by the window manager (for controls that keep their own copy).
void StoreWindowText(HWND hwnd, std::string_view text);

}  // namespace platform::controls
