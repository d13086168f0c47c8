// A small program for the smoke test of the SDL2 screen: a dialog with an edit and an OK button
// on a real window. It prints where the edit and the button lie (framebuffer coordinates, the
// window showing the framebuffer unscaled) and, on OK, the edit's text. Exit code 77 when no
// display can be opened.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/screen/screen.h"
#include "platform/windowing/windowing.h"

namespace {

const DLGITEMDEF kItems[] = {
    {"STATIC", "Bitte geben Sie einen Text ein:", -1, SS_LEFT | WS_GROUP, 8, 8, 160, 10},
    {"EDIT", "", 111, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 22, 160, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 62, 44, 50, 14},
};
const DLGTEMPLATEDEF kDialog{WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
                             0,
                             0,
                             176,
                             66,
                             "Rauchtest",
                             "MS Sans Serif",
                             8,
                             kItems,
                             3};

void PrintCentre(const char* name, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    std::printf("%s %d %d\n", name, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

BOOL CALLBACK DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        RECT r;
        GetWindowRect(dialog, &r);
        SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        PrintCentre("edit", GetDlgItem(dialog, 111));
        PrintCentre("ok", GetDlgItem(dialog, IDOK));
        std::fflush(stdout);
        return TRUE;
    }
    if (message == WM_COMMAND && wParam == IDOK) {
        char text[256];
        GetDlgItemText(dialog, 111, text, sizeof text);
        std::printf("typed: %s\n", text);
        std::fflush(stdout);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int main() {
    std::string error;
    auto screen = platform::screen::MakeSdlScreen(640, 480, 1, {}, &error);
    if (!screen) {
        std::fprintf(stderr, "no display: %s\n", error.c_str());
        return 77;
    }
    platform::windowing::StartWindowing(std::move(screen));
    const int result = DialogBoxIndirect(nullptr, &kDialog, nullptr, DemoProc);
    return result == IDOK ? 0 : 1;
}
