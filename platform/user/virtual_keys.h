// The screens' keys as Windows' virtual keys: what the window manager puts into key messages.
#pragma once

#include "platform/screen/screen.h"

namespace platform::user {

// The virtual key (VK_*) of a screen's key; 0 for Key::None.
int VirtualKeyOf(screen::Key key);
// The screen's key that gives a virtual key; Key::None for a virtual key no screen reports.
// For tests and the responder, which press keys by their Windows names.
screen::Key KeyOfVirtualKey(int virtualKey);

}  // namespace platform::user
