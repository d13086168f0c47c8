// The wizard window's procedure: one switch over the messages, the page flow as the state in
// `page`, and painting only in WM_PAINT. A page change destroys the old page's controls, makes
// the new page's and invalidates the client area; the painters draw the rest.
//
// Pages: 0 welcome, 1 destination folder, 2 progress, 3 finished. The extraction runs inside
// the folder page's "Weiter >" handler and pumps messages, so this procedure is entered again
// while it runs: for painting, for the progress messages and for "Abbrechen".
#include "ui/wizard_window.h"

#include <direct.h>
#include <shellapi.h>
#include <string.h>

#include "archive/extract_all.h"
#include "fs/folders.h"
#include "common/globals.h"
#include "common/pump_messages.h"
#include "ui/center_window.h"
#include "ui/dialog_units.h"
#include "common/window_messages.h"
#include "ui/page_painting.h"
#include "ui/pages.h"
#include "common/prompts.h"
#include "common/ui_strings.h"

namespace {

constexpr int16_t kPageWelcome = 0;
constexpr int16_t kPageFolder = 1;
constexpr int16_t kPageProgress = 2;
constexpr int16_t kPageFinish = 3;

constexpr int16_t kClientWidthUnits = 240;  // the client area in dialog units
constexpr int16_t kClientHeightUnits = 150;

constexpr int kMessageSize = 400;  // a folder message with a 259-character path

/* WM_CREATE: gives the window a client area of 240 x 150 dialog units, centres it on the
   screen and shows it. The width is 60 base units, the same as 240 quarters of them. */
void SizeAndShow(HWND hwnd) {
    RECT outer;   // the window as made, 10 x 10
    RECT client;  // its client area
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    const int16_t width =
        static_cast<int16_t>(kClientWidthUnits / 4 * baseUnitX + (outer.right - outer.left) -
                             (client.right - client.left));
    const int16_t height = static_cast<int16_t>(
        DialogY(kClientHeightUnits) + (outer.bottom - outer.top) - (client.bottom - client.top));
    MoveWindow(hwnd, 0, 0, width, height, FALSE);
    CenterWindow(hwnd);
    ShowWindow(hwnd, SW_SHOW);
}

/* WM_PAINT: the current page's painter between BeginPaint and EndPaint. */
void PaintPage(HWND hwnd) {
    if (!GetUpdateRect(hwnd, nullptr, TRUE)) return;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    switch (page) {
        case kPageWelcome:
            PaintWelcomePage(dc);
            break;
        case kPageFolder:
            PaintFolderPage(dc);
            break;
        case kPageProgress:
            PaintProgressPage(dc);
            break;
        case kPageFinish:
            PaintFinishPage(dc);
            break;
    }
    EndPaint(hwnd, &paint);
}

/* WM_NCHITTEST: the sizing borders and corners count as nowhere, so the frame cannot be
   dragged to another size; the caption still moves the window. */
LRESULT HitTest(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const LRESULT hit = DefWindowProc(hwnd, WM_NCHITTEST, wParam, lParam);
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) return HTNOWHERE;
    return hit;
}

/* WM_KEYDOWN: Enter means "Weiter >" on the first two pages and "Fertig" on the last; Escape
   means "Abbrechen" or "Fertig" everywhere. Enter does nothing while the extraction runs. The
   keys typed in a control of the page come the same way through the dialog keyboard of the
   message loops (DefaultCommand, IDCANCEL). */
LRESULT PressKey(HWND hwnd, WPARAM key) {
    if (key == VK_RETURN) {
        if (page == kPageWelcome || page == kPageFolder)
            return SendMessage(hwnd, WM_COMMAND, kIdNext, 0);
        if (page == kPageFinish) return SendMessage(hwnd, WM_COMMAND, kIdCancel, 0);
        return 0;
    }
    if (key == VK_ESCAPE) return SendMessage(hwnd, WM_COMMAND, kIdCancel, 0);
    return 0;
}

/* Drops one trailing backslash from a folder that is not a root: "C:\TEMP\" names the folder
   C:\TEMP, which the run-time's stat does not find with the backslash; "C:\" and "\" stay. */
void DropTrailingBackslash(char* folder) {
    const size_t length = strlen(folder);
    if (length < 2 || folder[length - 1] != '\\') return;
    if (length == 3 && folder[1] == ':') return;
    folder[length - 1] = '\0';
}

/* 1 when path names an existing folder. */
int IsFolder(const char* path) {
    struct _stat status;  // what the run-time knows of path
    return _stat(path, &status) == 0 && (status.st_mode & _S_IFDIR) != 0;
}

/* Takes the typed folder into destPath (in the OEM character set, as the run-time's calls and
   the extraction take it) and makes sure it can be extracted into: a missing
   folder is created after the user agrees. EnsureFolder reports 0 for a folder that exists and
   for a root, so a failure is checked against what is there now. Returns 1 when the folder is
   usable, 0 when the user stays on the page. */
int AcceptFolder(HWND hwnd) {
    char message[kMessageSize];  // the question or the error
    char shown[kPathSize];       // destPath in the Windows character set, for the messages
    ReadDestination();
    DropTrailingBackslash(destPath);
    ShowDestination();  // what is extracted into is what the page shows
    OemToAnsi(destPath, shown);

    struct _stat status;  // unused beyond the test
    if (_stat(destPath, &status) != 0) {
        wsprintf(message,
                 "Der Ordner %s existiert nicht.  M\xF6"
                 "chten Sie ihn erstellen?",
                 static_cast<LPCSTR>(shown));
        if (MessageBox(hwnd, message, UiStrings[kTextFolderTitle], MB_YESNO) != IDYES) return 0;
    }
    int ok = EnsureFolder(destPath);
    if (!ok) ok = IsFolder(destPath);
    if (!ok) {
        wsprintf(message,
                 "Der Selbstentpacker konnte den Ordner %s nicht erstellen.  Bitte geben Sie "
                 "einen anderen Ordnernamen an.",
                 static_cast<LPCSTR>(shown));
        MessageBox(hwnd, message, kFolderErrorCaption, MB_OK | MB_ICONSTOP);
        return 0;
    }
    return 1;
}

/* The folder page's "Weiter >": on to the progress page and the extraction, which runs here
   until every member is done or the user has stopped it. By then a finished run has already
   moved on to page 3 through WM_EXTRACT_DONE; a stopped one closes the window. */
void StartExtraction(HWND hwnd) {
    if (!AcceptFolder(hwnd)) return;
    DestroyFolderPage();
    page = kPageProgress;
    CreateProgressPage();
    InvalidateRect(hwnd, nullptr, TRUE);
    PumpMessages();
    ExtractAll();
    if (cancelRequested) DestroyWindow(hwnd);
}

/* WM_COMMAND 100, "< Zurück": back from the folder page; DestroyFolderPage keeps the typed
   folder in destPath for the way forward again. */
void GoBack(HWND hwnd) {
    if (page != kPageFolder) return;
    DestroyFolderPage();
    page = kPageWelcome;
    CreateWelcomePage();
    InvalidateRect(hwnd, nullptr, TRUE);
}

/* WM_COMMAND 101, "Weiter >". */
void GoNext(HWND hwnd) {
    if (page == kPageWelcome) {
        DestroyWelcomePage();
        page = kPageFolder;
        CreateFolderPage();
        InvalidateRect(hwnd, nullptr, TRUE);
    } else if (page == kPageFolder) {
        StartExtraction(hwnd);
    }
}

/* Opens runAfter with the shell, with the destination folder current meanwhile: a relative
   name is found there, and a program started runs there. The drive and folder current before
   are restored afterwards; failures of the changes and of the shell are not reported. */
void OpenRunAfter(HWND hwnd) {
    const int drive = _getdrive();  // current drive, 1 = A:
    char folder[kPathSize];         // its current folder
    if (_getcwd(folder, kPathSize) == nullptr) folder[0] = '\0';

    char letter = destPath[0];  // the destination's drive, made a capital
    if (letter < 'A' || letter > 'Z') letter = static_cast<char>(letter - 32);
    _chdrive(letter - 64);
    _chdir(destPath);
    char shown[kPathSize];  // the folder for the Windows call, in its character set
    OemToAnsi(destPath, shown);
    ShellExecute(hwnd, "open", runAfter, "", shown, SW_SHOWNORMAL);

    _chdrive(drive);
    _chdir(folder);
}

/* WM_COMMAND 102, "Abbrechen" or "Fertig". On the progress page the extraction is running
   beneath this handler; it is only asked to stop, and closes the window once it has. */
void CancelOrFinish(HWND hwnd) {
    if (page == kPageProgress) {
        if (ConfirmCancel() == 1) cancelRequested = 1;
        return;
    }
    if (page == kPageFinish && runAfter[0] != '\0') OpenRunAfter(hwnd);
    DestroyWindow(hwnd);
}

/* WM_EXTRACT_PROGRESS: the bar is drawn only when its value changed; a status text, when one
   comes, replaces the status line. */
void ShowProgress(WPARAM permille, LPARAM statusText) {
    const int32_t value = static_cast<int32_t>(static_cast<uint16_t>(permille));
    if (value != progressPermille) {
        progressPermille = value;
        DrawProgressBar();
    }
    if (statusText != 0) SendMessage(hwndPageText, WM_SETTEXT, 0, statusText);
}

/* DM_GETDEFID: the command of Enter in a control of the page, as the dialog keyboard of the
   message loops asks it: "Weiter >" on the first two pages, "Fertig" on the last, none while
   the extraction runs. */
LRESULT DefaultCommand() {
    if (page == kPageWelcome || page == kPageFolder) return MAKELONG(kIdNext, DC_HASDEFID);
    if (page == kPageFinish) return MAKELONG(kIdCancel, DC_HASDEFID);
    return 0;
}

/* WM_EXTRACT_DONE: a walk that ended shows the finished page; an abandoned one leaves the
   closing to the "Weiter >" handler, once ExtractAll has returned. */
void FinishExtraction(HWND hwnd, WPARAM ended) {
    if (!ended) return;
    DestroyProgressPage();
    page = kPageFinish;
    CreateFinishPage();
    InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

/* Closing the window (Alt+F4, the system menu) while the extraction runs beneath this
   procedure is taken as "Abbrechen", with its question: destroying the window there would
   pull it away from under the running handler. On the other pages closing destroys it. */
extern "C" LRESULT CALLBACK WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            SizeAndShow(hwnd);
            return 1;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            PaintPage(hwnd);
            return 0;
        case WM_SYSCOLORCHANGE:
            return 1;
        case WM_NCHITTEST:
            return HitTest(hwnd, wParam, lParam);
        case WM_KEYDOWN:
            return PressKey(hwnd, wParam);
        case WM_CLOSE:
            if (page != kPageProgress) break;
            SendMessage(hwnd, WM_COMMAND, kIdCancel, 0);
            return 0;
        case DM_GETDEFID:
            return DefaultCommand();
        case WM_COMMAND:
            if (wParam == kIdBack) {
                GoBack(hwnd);
            } else if (wParam == kIdNext) {
                GoNext(hwnd);
            } else if (wParam == kIdCancel || wParam == IDCANCEL) {  // IDCANCEL: Escape
                CancelOrFinish(hwnd);
            } else {
                break;
            }
            return 0;
        case WM_EXTRACT_PROGRESS:
            ShowProgress(wParam, lParam);
            return 0;
        case WM_EXTRACT_DONE:
            FinishExtraction(hwnd, wParam);
            return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
