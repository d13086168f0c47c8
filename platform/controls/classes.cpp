// Registration of the built-in classes.
#include "platform/controls/controls.h"

#include <windows.h>

#include "platform/controls/class_procedures.h"

namespace platform::controls {

namespace {

void Register(const char* name, WNDPROCPTR procedure, UINT style, int extraBytes, HCURSOR cursor) {
    WNDCLASS windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = extraBytes;
    windowClass.hCursor = cursor;
    windowClass.lpszClassName = name;
    RegisterClass(&windowClass);
}

}  // namespace

void RegisterBuiltinClasses() {
    // A new window manager has no windows: state kept for old ones must not meet new windows
    // that happen to get the same handles.
    ResetButtons();
    ResetEdits();
    ResetStatics();
    ResetDialogs();
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    Register("BUTTON", ButtonProc, CS_DBLCLKS, 0, arrow);
    Register("EDIT", EditProc, CS_DBLCLKS, 0, LoadCursor(nullptr, IDC_IBEAM));
    Register("STATIC", StaticProc, 0, 0, arrow);
    Register(kDialogClass, DialogProc, 0, kDialogExtraBytes, arrow);
}

}  // namespace platform::controls
