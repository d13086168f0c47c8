// window_probe.exe TEXT [SECONDS]: waits until a visible window or control of any program on the
// desktop shows TEXT (its window text, exactly), for at most SECONDS (default 60). Exit status 0
// when it does, 1 when the time ran out, 64 for a usage error.
//
// The wizard tests run it beside the program under Wine, in the same prefix: the wizard's pages
// are controls inside one top-level window, which the X server (and so xdotool) sees as one
// picture; the controls a page is made of ("< Zurück", "Fertig") tell which page is up.
#include <shellapi.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

extern "C" void ProbeStart(void);

namespace {

constexpr int kTextSize = 512;
constexpr DWORD kPollMilliseconds = 50;

const wchar_t* wanted = nullptr;
bool found = false;

bool Shows(HWND hwnd) {
    if (!IsWindowVisible(hwnd)) return false;
    wchar_t text[kTextSize];
    text[0] = L'\0';
    GetWindowTextW(hwnd, text, kTextSize);
    return wcscmp(text, wanted) == 0;
}

BOOL CALLBACK VisitChild(HWND hwnd, LPARAM) {
    if (Shows(hwnd)) found = true;
    return !found;
}

BOOL CALLBACK VisitTop(HWND hwnd, LPARAM) {
    if (Shows(hwnd)) found = true;
    if (!found && IsWindowVisible(hwnd)) EnumChildWindows(hwnd, VisitChild, 0);
    return !found;
}

}  // namespace

void ProbeStart(void) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2 || count > 3) ExitProcess(64);
    wanted = arguments[1];
    const DWORD seconds = count == 3 ? static_cast<DWORD>(_wtoi(arguments[2])) : 60;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < seconds * 1000) {
        found = false;
        EnumWindows(VisitTop, 0);
        if (found) ExitProcess(0);
        Sleep(kPollMilliseconds);
    }
    ExitProcess(1);
}
