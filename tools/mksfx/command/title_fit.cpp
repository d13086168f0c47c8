#include "mksfx/command/title_fit.h"

#include <cstring>
#include <filesystem>

#include "common/globals.h"
#include "platform/files/dos_environment.h"
#include "platform/loader/program_start.h"
#include "platform/shell/shell.h"

namespace mksfx {

std::string TitleWarning(const std::string& archive) {
    const std::string path = std::filesystem::absolute(archive).lexically_normal().string();
    platform::files::InitializeFromHost();
    if (platform::files::DosPathOf(path).empty()) return {};  // the program could not open it
    platform::shell::SetLaunching(false);

    int width = -1;  // the title in the title font, once measured
    int page = 0;    // the width of the page the title is centred in
    bool closing = false;
    platform::loader::ProgramStart start;
    start.archive = path;
    // At the first idle moment the welcome page is up, its title read and its font made; then
    // every window the program shows is closed, the wizard last, and the program ends.
    start.idle = [&] {
        if (width < 0 && hwndMain && hfontTitle) {
            HDC dc = GetDC(hwndMain);
            HGDIOBJ previous = SelectObject(dc, hfontTitle);
            width = LOWORD(GetTextExtent(dc, title, static_cast<int>(std::strlen(title))));
            SelectObject(dc, previous);
            ReleaseDC(hwndMain, dc);
            RECT client;
            GetClientRect(hwndMain, &client);
            page = client.right;
        }
        HWND active = GetActiveWindow();
        if (active && active != hwndMain) {
            PostMessage(active, WM_CLOSE, 0, 0);
        } else if (hwndMain && !closing) {
            closing = true;
            PostMessage(hwndMain, WM_CLOSE, 0, 0);
        }
    };
    platform::loader::RunProgram(std::move(start));
    if (title[0] == '\0' || width <= page) return {};
    return "the title is " + std::to_string(width) + " pixels wide in the wizard's title font, " +
           "wider than the " + std::to_string(page) +
           " pixels of its welcome page: the wizard cuts it off (shorten --title)";
}

}  // namespace mksfx
