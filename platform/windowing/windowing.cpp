// The window manager first, then the controls on top of it: they register their classes in the
// class table that the window manager's start has just made empty.
#include "platform/windowing/windowing.h"

#include <windows.h>

#include "platform/controls/controls.h"
#include "platform/user/window_manager.h"

namespace platform::windowing {

void StartWindowing(std::unique_ptr<screen::Screen> screen) {
    user::StartWindowManager(std::move(screen));
    controls::RegisterBuiltinClasses();
}

bool WindowingStarted() {
    WNDCLASS button{};
    return GetClassInfo(nullptr, "BUTTON", &button) != FALSE;
}

}  // namespace platform::windowing
