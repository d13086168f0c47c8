// The built-in control classes of USER: BUTTON, EDIT and STATIC, and the dialog class that
// DialogBox and MessageBox make their windows of.
#pragma once

namespace platform::controls {

// Registers the built-in classes (BUTTON, EDIT, STATIC and the dialog class) and forgets the
// state of the controls of an earlier session. The layer's start calls it once the window
// manager has made its class table; calling it again is harmless.
void RegisterBuiltinClasses();

}  // namespace platform::controls
