// The built-in control classes of USER: BUTTON, EDIT and STATIC, and the dialog class that
// DialogBox and MessageBox make their windows of.
#pragma once

namespace platform::controls {

// Registers the built-in classes (BUTTON, EDIT, STATIC and the dialog class) and forgets the
// state of the controls of an earlier session. The layer's start calls it once the window
// manager has made its class table; calling it again is harmless.
void RegisterBuiltinClasses();

// The dialog class's name and the extra bytes its windows carry.
inline constexpr const char* kDialogClass = "#32770";
inline constexpr int kDialogExtraBytes = 30;

}  // namespace platform::controls
