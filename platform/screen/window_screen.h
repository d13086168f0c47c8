// The screen of a run that shows a window: the SDL2 window, which lives in a module of its own
// (sfx-window.so beside the running program, or where an installation puts it) and is loaded
// only when a window is to be shown. A headless or unattended run thus loads neither SDL2 nor
// the fifty libraries behind it, which would take more memory and start-up time than the whole
// extraction of a small archive. The module takes the layer's own code from the program that
// loads it, which exports it.
#pragma once

#include <memory>
#include <string>

#include "platform/screen/screen.h"

namespace platform::screen {

// As MakeSdlScreen (screen.h), from sfx-window.so in the running program's folder (or, installed,
// in the module folder beside the program's); null with the reason in *error also when the
// module cannot be loaded.
std::unique_ptr<Screen> OpenWindowScreen(int width, int height, int scale,
                                         const WindowIdentity& identity, std::string* error);

// The module's entry, looked up by this name.
inline constexpr const char* kWindowEntry = "sfx_open_window_screen";
using WindowEntry = Screen* (*)(int width, int height, int scale, const WindowIdentity& identity,
                                std::string* error);

}  // namespace platform::screen
