// The program's entry point: start-up, the message loop and shutdown.
//
// Start-up prepares what every wizard page shares (drawing objects, dialog base units, text
// heights, the long-file-name switch), takes the program's own executable as the archive,
// reads its settings, makes the wizard window and its first page and chooses the default
// destination. Everything afterwards happens in the wizard window's procedure, called from the
// message loop here.
#include <windows.h>

#include <stdlib.h>

#include "common/archive_input.h"
#include "common/bounded_copy.h"
#include "common/globals.h"
#include "startup/load_settings.h"
#include "ui/pages.h"
#include "common/ui_strings.h"
#include "ui/wizard_window.h"

namespace {

constexpr int kIconId = 100;  // the program's icon resource
constexpr int kWindowExtraBytes = 4;
constexpr DWORD kWizardStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
static_assert(kWizardStyle == 0x80CC0000, "not visible, no minimise or maximise box");
constexpr int16_t kTitlePoints = 16;
constexpr int16_t kPointsPerInch = 72;
constexpr int kRulePenWidth = 2;
constexpr char kMeasuredText[] = "Xj";  // tallest and deepest letters of a line
constexpr char kFallbackFolder[] = "C:\\";
static_assert(kDefaultFolderSize <= kPathSize, "the settings' folder fits destPath whole");

/* GetVersion gives the major version in the low byte and the minor version in the high byte
   of its low word. Windows 3.0 to 3.11 have no long file names; 3.95 (Windows 95) and every
   later version have them. */
void TestWindowsVersion() {
    const WORD version = LOWORD(GetVersion());
    if (LOBYTE(version) != 3 || HIBYTE(version) > 11) longNames = 1;
}

/* The brush of the window's background and the pen of the page rules. */
void CreateDrawingObjects() {
    hbrFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    hpenRule = CreatePen(PS_SOLID, kRulePenWidth, GetSysColor(COLOR_BTNTEXT));
}

/* Registers the wizard window's class; 0 when that fails. */
int RegisterWizardClass() {
    WNDCLASS windowClass;  // the class record
    windowClass.style = 0;
    windowClass.lpfnWndProc = WNDPROC;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = kWindowExtraBytes;
    windowClass.hInstance = hInst;
    windowClass.hIcon = LoadIcon(hInst, MAKEINTRESOURCE(kIconId));
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = hbrFace;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = UiStrings[kTextProgramName];
    return RegisterClass(&windowClass) != 0 ? 1 : 0;
}

/* The bold 16-point Arial of the page titles, and the heights of a line in it and in the
   system font. The point size becomes pixels through the screen's LOGPIXELSY in 16-bit
   arithmetic: 96 dots per inch give -21, 120 give -26; the minus asks for the character
   height rather than the cell height. */
void CreateTitleFont() {
    HDC dc = CreateCompatibleDC(nullptr);  // a memory DC like the screen
    const int16_t dotsPerInch = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
    const int16_t height =
        static_cast<int16_t>(-(static_cast<int16_t>(dotsPerInch * kTitlePoints) / kPointsPerInch));
    hfontTitle = CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, hfontTitle);
    titleHeight = static_cast<int16_t>(HIWORD(GetTextExtent(dc, kMeasuredText, 2)));
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    textHeight = static_cast<int16_t>(HIWORD(GetTextExtent(dc, kMeasuredText, 2)));
    SelectObject(dc, previous);
    DeleteDC(dc);
}

/* The default destination: the settings' folder, else the "TEMP" folder, else C:\. It is
   taken as it stands; a "TEMP" longer than destPath holds is cut to 259 characters. destPath
   is in the OEM character set, as the environment is; the settings' texts are Windows text. */
void ChooseDestination() {
    if (defaultFolder[0] != '\0') {
        AnsiToOem(defaultFolder, destPath);
        return;
    }
    const char* temp = getenv("TEMP");  // the environment's folder for temporary files
    CopyBounded(destPath, kPathSize, temp != nullptr ? temp : kFallbackFolder);
}

/* Gives back what start-up made: the drawing objects and the archive still open. */
void Shutdown() {
    DeleteObject(hfontTitle);
    DeleteObject(hbrFace);
    DeleteObject(hpenRule);
    CloseArchive();
}

}  // namespace

/* The previous instance, the command line and the show state are not used: the program takes
   no arguments, and the wizard window shows itself while it handles WM_CREATE. Returns 0 when
   the window class cannot be registered, else 1 once the message loop has ended. */
int PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    password[0] = '\0';
    hInst = instance;
    TestWindowsVersion();
    CreateDrawingObjects();
    const LONG baseUnits = GetDialogBaseUnits();
    baseUnitX = static_cast<int16_t>(LOWORD(baseUnits));
    baseUnitY = static_cast<int16_t>(HIWORD(baseUnits));
    GetModuleFileName(hInst, archivePath, kPathSize);
    if (!RegisterWizardClass()) return 0;
    LoadSettings();
    CreateTitleFont();
    hwndMain = CreateWindow(UiStrings[kTextProgramName], UiStrings[kTextProgramName], kWizardStyle,
                            0, 0, 10, 10, nullptr, nullptr, hInst, nullptr);
    CreateWelcomePage();
    ChooseDestination();

    /* The wizard's pages are worked from the keyboard as a dialog is: Tab and Shift+Tab go from
       control to control, Enter and Escape in a control act as on the page (WNDPROC answers
       DM_GETDEFID and IDCANCEL). */
    MSG message;  // the message being handled
    while (GetMessage(&message, nullptr, 0, 0)) {
        if (IsDialogMessage(hwndMain, &message)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }

    Shutdown();
    return 1;
}
