// The built-in control classes of USER: BUTTON, EDIT and STATIC, and the dialog class that
// DialogBox and MessageBox make their windows of.
#pragma once

namespace platform::controls {

// Registers the built-in classes (BUTTON, EDIT, STATIC and the dialog class) and forgets the
// state of the controls of an earlier session. The window manager calls it from
// StartWindowing, after it has made its class table; calling it again is harmless.
void RegisterBuiltinClasses();

}  // namespace platform::controls
