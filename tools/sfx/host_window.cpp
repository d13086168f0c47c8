/*
 * Builds what the desktop shows for the program's window out of the program's own strings and
 * resources, and measures that window against the screen size asked for. The identity is needed
 * before the host window opens, the measurement once the program's window exists.
 */
#include "sfx/host_window.h"

#include <filesystem>

#include "common/ui_strings.h"
#include "platform/codepages/code_pages.h"
#include "platform/controls/icons.h"

namespace sfx {

namespace codepages = platform::codepages;

platform::screen::WindowIdentity ProgramWindowIdentity(const std::string& archiveHost) {
    platform::screen::WindowIdentity identity;
    identity.className =
        codepages::DecodeToUtf8(UiStrings[kTextProgramName], codepages::CodePage::Ansi1252);
    const std::string file = std::filesystem::path(archiveHost).filename().string();
    identity.title = identity.className + " - " + codepages::PrintableText(file);
    // The table ends at the entry whose data is null. Only the first icon is taken; with none in
    // the table identity.icon keeps its default.
    for (const RESOURCEDEF* r = programResources; r->data; ++r) {
        if (r->type == RT_ICON) {
            identity.icon =
                platform::controls::PictureOfIcon(*static_cast<const ICONDEF*>(r->data));
            break;
        }
    }
    return identity;
}

std::string CutOffWarning(HWND window, int screenWidth, int screenHeight) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    // Edges may coincide: right and bottom lie one past the last pixel, so a window from 0,0 to
    // 640,480 fits a 640x480 screen.
    if (rect.left >= 0 && rect.top >= 0 && rect.right <= screenWidth && rect.bottom <= screenHeight)
        return {};
    return "the wizard (" + std::to_string(rect.right - rect.left) + "x" +
           std::to_string(rect.bottom - rect.top) + " pixels) does not fit on the " +
           std::to_string(screenWidth) + "x" + std::to_string(screenHeight) +
           " screen of --screen: parts of it are cut off";
}

}  // namespace sfx
