// The controls of the four wizard pages. Positions and sizes are dialog units unless a value is
// said to be in pixels; the controls are made in tab order.
#include "ui/pages.h"

#include <windows.h>

#include "common/globals.h"
#include "ui/dialog_units.h"

namespace {

// The button row at the bottom of every page.
constexpr int16_t kButtonTop = 133;
constexpr int16_t kButtonWidth = 50;
constexpr int16_t kButtonHeight = 14;
constexpr int16_t kBackLeft = 76;
constexpr int16_t kNextLeft = 131;
constexpr int16_t kCancelLeft = 186;

constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDefaultButton = WS_TABSTOP | BS_DEFPUSHBUTTON;

/* Makes one visible child of hwndMain with the given style and identifier; x, y, width and
   height are pixels. */
HWND MakeControl(const char* className, const char* text, DWORD style, int id, int16_t x, int16_t y,
                 int16_t width, int16_t height) {
    return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                        hwndMain, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), hInst,
                        nullptr);
}

/* Makes a push button of the bottom row, left edge in dialog units. */
HWND MakeButton(const char* text, DWORD style, int id, int16_t left) {
    return MakeControl("BUTTON", text, style, id, DialogX(left), DialogY(kButtonTop),
                       DialogX(kButtonWidth), DialogY(kButtonHeight));
}

}  // namespace

/* The intro edit starts titleHeight + 30 pixels from the top and ends above the information
   line and the rules that PaintWelcomePage draws; its height is in pixels. */
void CreateWelcomePage() {
    hwndNext = MakeButton("Weiter >", kDefaultButton, kIdNext, kNextLeft);
    hwndCancel = MakeButton("Abbrechen", kButton, kIdCancel, kCancelLeft);
    const int16_t top = static_cast<int16_t>(titleHeight + 30);
    const int16_t height = static_cast<int16_t>(DialogY(126) - 2 * textHeight - titleHeight - 73);
    hwndPageText = MakeControl("EDIT", introText,
                               WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                               kIdPageEdit, DialogX(10), top, DialogX(220), height);
}

/* Destroys the welcome page's controls, buttons first. */
void DestroyWelcomePage() {
    DestroyWindow(hwndNext);
    DestroyWindow(hwndCancel);
    DestroyWindow(hwndPageText);
}

/* The folder edit is a plain single line. It shows destPath in the Windows character set, as
   every text of a window is held; destPath itself stays in the OEM set the file system takes.
   It is made first, so that Tab goes from it to the buttons in their row, and it starts with
   the focus and its text selected: the user types a folder over the one offered, or confirms
   it with Enter. */
void CreateFolderPage() {
    hwndFolderEdit = MakeControl("EDIT", "", WS_BORDER | WS_TABSTOP, kIdPageEdit, DialogX(10),
                                 DialogY(46), DialogX(220), DialogY(13));
    ShowDestination();
    hwndBack = MakeButton(
        "< Zur\xFC"
        "ck",
        kButton, kIdBack, kBackLeft);
    hwndNext = MakeButton("Weiter >", kDefaultButton, kIdNext, kNextLeft);
    hwndCancel = MakeButton("Abbrechen", kButton, kIdCancel, kCancelLeft);
    SetFocus(hwndFolderEdit);
    SendMessage(hwndFolderEdit, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

void ShowDestination() {
    char shown[kPathSize];  // destPath in the Windows character set
    OemToAnsi(destPath, shown);
    SetWindowText(hwndFolderEdit, shown);
}

void ReadDestination() {
    char typed[kPathSize];  // the edit's text, in the Windows character set
    GetWindowText(hwndFolderEdit, typed, kPathSize);
    AnsiToOem(typed, destPath);
}

/* Destroys the folder page's controls; the edit's text goes to destPath first (at most 259
   characters), so that leaving the page either way keeps what the user typed. */
void DestroyFolderPage() {
    DestroyWindow(hwndBack);
    DestroyWindow(hwndNext);
    DestroyWindow(hwndCancel);
    ReadDestination();
    DestroyWindow(hwndFolderEdit);
}

/* The extraction starts right after this page is made, so the page clears the flag that
   stops it and the value the bar was last drawn with. */
void CreateProgressPage() {
    hwndCancel = MakeButton("Abbrechen", kButton, kIdCancel, kCancelLeft);
    hwndProgress = MakeControl("STATIC", "", WS_DLGFRAME | SS_BLACKFRAME, kIdProgress, DialogX(20),
                               DialogY(83), DialogX(200), DialogY(12));
    hwndPageText = MakeControl("STATIC", "", WS_BORDER | SS_LEFTNOWORDWRAP, kIdStatus, DialogX(20),
                               DialogY(60), DialogX(200), DialogY(10));
    cancelRequested = 0;
    progressPermille = 0;
}

/* Destroys the progress page's button, bar and status line. */
void DestroyProgressPage() {
    DestroyWindow(hwndCancel);
    DestroyWindow(hwndProgress);
    DestroyWindow(hwndPageText);
}

/* The finished page has only its default button, "Fertig". */
void CreateFinishPage() {
    hwndCancel = MakeButton("Fertig", kDefaultButton, kIdCancel, kCancelLeft);
}
