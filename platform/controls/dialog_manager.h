// The dialog manager's inside: a dialog window made from a list of controls in pixels, run
// modally. DialogBox (templates in dialog units) and MessageBox (laid out to fit their text)
// both build one of these.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::controls {

struct DialogItem {
    std::string className;  // "BUTTON", "EDIT", "STATIC"
    std::string text;
    int id = 0;
    DWORD style = 0;       // WS_CHILD | WS_VISIBLE are added
    RECT rect{};           // client coordinates of the dialog, pixels
    HICON icon = nullptr;  // STATIC SS_ICON: given directly instead of by name
};

struct DialogLayout {
    DWORD style = 0;
    DWORD exStyle = 0;
    POINT origin{};       // screen position of the window's outer rectangle
    int clientWidth = 0;  // size of the client area
    int clientHeight = 0;
    std::string caption;
    HFONT font = nullptr;   // the controls' font (null: the system font)
    bool ownsFont = false;  // the dialog deletes the font when it goes
    std::vector<DialogItem> items;
};

// Called by the controls when they receive the focus: the dialog manager follows it (which
// control to give the focus back to, which push button shows as the default).
void ControlGotFocus(HWND control);

// The layout of a template: its font made, units and positions turned into pixels.
DialogLayout LayoutOfTemplate(const DLGTEMPLATEDEF& dialogTemplate, HWND owner);

// Creates the dialog, sends WM_INITDIALOG, shows it and runs its modal loop until EndDialog;
// the owner (its top-level window) is disabled meanwhile. With taskModal every other enabled
// top-level window is disabled too. Returns EndDialog's result, -1 when the dialog could not
// be made.
int RunModalDialog(const DialogLayout& layout, HINSTANCE instance, HWND owner, DLGPROC procedure,
                   LPARAM initParam, bool taskModal);

}  // namespace platform::controls
