/*
 * Walks the window tree with GetWindow and picks windows by class, visibility and text. FindButton
 * searches the depth-first list of all descendants, while StaticTexts and DecliningButton look
 * only at direct children.
 */
#include "platform/controls/window_reading.h"

#include "platform/controls/controls.h"
#include "platform/controls/window_strings.h"
#include "platform/controls/text_layout.h"

namespace platform::controls {
namespace {

void CollectDescendants(HWND hwnd, std::vector<HWND>& out) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        out.push_back(child);
        CollectDescendants(child, out);
    }
}

bool CanBePressed(HWND button) {
    return button && IsWindowVisible(button) && IsWindowEnabled(button);
}

}  // namespace

std::vector<HWND> Descendants(HWND hwnd) {
    std::vector<HWND> out;
    CollectDescendants(hwnd, out);
    return out;
}

HWND FindButton(HWND window, std::string_view label) {
    for (HWND child : Descendants(window)) {
        if (ClassNameOf(child) != "BUTTON" || !CanBePressed(child)) continue;
        const std::string text = WindowTextOf(child);
        // A button with the text "&Ja" matches both "&Ja" and "Ja".
        if (text == label || ParseLabel(text).text == label) return child;
    }
    return nullptr;
}

bool IsDialog(HWND hwnd) {
    return hwnd && ClassNameOf(hwnd) == kDialogClass;
}

std::string StaticTexts(HWND dialog) {
    std::string texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The low four bits mean a static kind only once the class test below has passed.
        const DWORD kind = static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)) & 0x0F;
        if (ClassNameOf(child) != "STATIC" || kind == SS_ICON || !IsWindowVisible(child)) continue;
        const std::string text = WindowTextOf(child);
        if (text.empty()) continue;
        if (!texts.empty()) texts += '\n';
        texts += text;
    }
    return texts;
}

int DecliningButton(HWND dialog) {
    // The order decides: with Cancel, No and OK all usable the result is IDCANCEL, and a disabled
    // Cancel gives way to IDNO.
    for (int id : {IDCANCEL, IDNO, IDOK})
        if (CanBePressed(GetDlgItem(dialog, id))) return id;
    return 0;
}

}  // namespace platform::controls
