// DialogBox and DialogBoxIndirect: a dialog from a template held in code.
//
// Units: a template with a font measures in that font's average character width and height
// (GetTextMetrics' tmAveCharWidth and tmHeight); without one in the system font's
// (GetDialogBaseUnits). A horizontal dialog unit is a quarter of the width, a vertical one an
// eighth of the height. The font is made as Windows 3.1's dialog manager makes it: bold, at the
// template's point size for the screen's LOGPIXELSY. The template's x and y count from the
// owner's client area (from the screen with DS_ABSALIGN or without an owner).
#include <windows.h>

#include <cstdint>

#include "platform/controls/dialog_manager.h"
#include "platform/controls/resources.h"

namespace platform::controls {

namespace {

struct BaseUnits {
    int x = 8;
    int y = 16;
};

BaseUnits UnitsOf(HFONT font) {
    BaseUnits units;
    if (!font) {
        const DWORD system = static_cast<DWORD>(GetDialogBaseUnits());
        units.x = LOWORD(system);
        units.y = HIWORD(system);
        return units;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, previous);
    DeleteDC(dc);
    if (metrics.tmAveCharWidth > 0) units.x = metrics.tmAveCharWidth;
    if (metrics.tmHeight > 0) units.y = metrics.tmHeight;
    return units;
}

HFONT TemplateFont(const DLGTEMPLATEDEF& dialogTemplate) {
    if (!dialogTemplate.faceName || !dialogTemplate.faceName[0] || dialogTemplate.pointSize <= 0)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    DeleteDC(dc);
    // Points to pixels, rounded as MulDiv rounds.
    const int height = (dialogTemplate.pointSize * dpi + 36) / 72;
    return CreateFont(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                      dialogTemplate.faceName);
}

}  // namespace

DialogLayout LayoutOfTemplate(const DLGTEMPLATEDEF& dialogTemplate, HWND owner) {
    DialogLayout layout;
    layout.font = TemplateFont(dialogTemplate);
    layout.ownsFont = layout.font != nullptr;
    const BaseUnits units = UnitsOf(layout.font);
    const auto px = [&](int dlu) { return dlu * units.x / 4; };
    const auto py = [&](int dlu) { return dlu * units.y / 8; };
    layout.style = dialogTemplate.style;
    layout.exStyle = (dialogTemplate.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    if (dialogTemplate.style & DS_SYSMODAL) layout.exStyle |= WS_EX_TOPMOST;
    layout.caption = dialogTemplate.caption ? dialogTemplate.caption : "";
    POINT origin{px(dialogTemplate.x), py(dialogTemplate.y)};
    if (owner && !(dialogTemplate.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
    layout.origin = origin;
    layout.clientWidth = px(dialogTemplate.cx);
    layout.clientHeight = py(dialogTemplate.cy);
    for (int i = 0; dialogTemplate.items && i < dialogTemplate.itemCount; ++i) {
        const DLGITEMDEF& def = dialogTemplate.items[i];
        DialogItem item;
        item.className = def.className ? def.className : "STATIC";
        item.text = def.text ? def.text : "";
        item.id = def.id;
        item.style = def.style;
        item.rect = {px(def.x), py(def.y), px(def.x) + px(def.cx), py(def.y) + py(def.cy)};
        layout.items.push_back(std::move(item));
    }
    return layout;
}

}  // namespace platform::controls

int DialogBoxIndirect(HINSTANCE instance, const DLGTEMPLATEDEF* dialogTemplate, HWND owner,
                      DLGPROC procedure) {
    if (!dialogTemplate) return -1;
    using namespace platform::controls;
    return RunModalDialog(LayoutOfTemplate(*dialogTemplate, owner), instance, owner, procedure, 0,
                          false);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    const int number = platform::controls::ResourceNumber(templateName);
    if (number < 0) return -1;
    const auto* dialogTemplate = static_cast<const DLGTEMPLATEDEF*>(
        platform::controls::FindProgramResource(instance, RT_DIALOG, number));
    return DialogBoxIndirect(instance, dialogTemplate, owner, procedure);
}
