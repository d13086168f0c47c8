// The window manager's start on a screen, and the screen it keeps.
#pragma once

#include <memory>

#include "platform/screen/screen.h"

namespace platform::user {

// Starts the window manager alone on a screen (headless or SDL; null: a 640 x 480 headless
// one), with no classes but its own. Programs and tests start the layer with
// windowing::StartWindowing (platform/windowing/windowing.h), which also registers the built-in
// controls. A second call replaces the screen and forgets every window.
void StartWindowManager(std::unique_ptr<screen::Screen> screen);
// The screen; a window manager without controls is started on a headless one if none is.
screen::Screen& CurrentScreen();

}  // namespace platform::user
