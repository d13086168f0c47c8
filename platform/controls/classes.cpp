#include "platform/controls/controls.h"

#include <windows.h>

namespace platform::controls {

namespace {

// Until each class has its own procedure, the classes exist and behave as plain windows.
LRESULT CALLBACK PlainControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterControlClass(const char* name) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = PlainControlProc;
    windowClass.lpszClassName = name;
    RegisterClass(&windowClass);
}

}  // namespace

void RegisterBuiltinClasses() {
    RegisterControlClass("BUTTON");
    RegisterControlClass("EDIT");
    RegisterControlClass("STATIC");
}

}  // namespace platform::controls
