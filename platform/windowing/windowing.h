// Windowing: the window manager with the built-in controls, what the loader and the tests
// start before the first window is made.
//
// The loader (platform/loader/) that starts a program also hands the program's resources
// (dialog templates and icons) to controls::RegisterResources (platform/controls/resources.h),
// points the file services at its drives, and may install a responder (platform/responder/).
#pragma once

#include <memory>

#include "platform/screen/screen.h"

namespace platform::windowing {

// Starts the window manager on screen (null: a 640 x 480 headless screen) and registers the
// built-in control classes: BUTTON, EDIT, STATIC and the dialog class that DialogBox and
// MessageBox use. A second call ends the session before it: its windows are forgotten, not
// destroyed, and the new screen replaces the old one.
void StartWindowing(std::unique_ptr<screen::Screen> screen);
// Whether windowing runs: a window manager with the built-in controls registered (for test
// support that starts one only when no test has).
bool WindowingStarted();

}  // namespace platform::windowing
