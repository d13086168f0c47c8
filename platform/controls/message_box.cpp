// MessageBox: a modal dialog laid out to fit its text, centred on the screen, with the buttons
// labelled as a German Windows 3.1 labels them.
//
// Layout, in the system font: the icon (if any) at the top left, the text to its right broken
// between words at a width of at most five eighths of the screen (line breaks kept, '&' shown
// as it is), the buttons in a row centred below, all of one width. The box is as wide as the
// wider of text and buttons (and its caption) needs. Escape and Close answer IDCANCEL where the
// box has a Cancel button, IDOK where OK is its only button, and nothing otherwise.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/dialog_manager.h"
#include "platform/controls/text_layout.h"

namespace platform::controls {

namespace {

constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;
constexpr int kIconSize = 32;

struct ButtonDef {
    int id;
    const char* label;
};

std::vector<ButtonDef> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "Abbrechen"}, {IDRETRY, "Wiederholen"}, {IDIGNORE, "Ignorieren"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "Ja"}, {IDNO, "Nein"}, {IDCANCEL, "Abbrechen"}};
        case MB_YESNO:
            return {{IDYES, "Ja"}, {IDNO, "Nein"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "Wiederholen"}, {IDCANCEL, "Abbrechen"}};
        default:
            return {{IDOK, "OK"}};
    }
}

LPCSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return IDI_HAND;
        case MB_ICONQUESTION:
            return IDI_QUESTION;
        case MB_ICONEXCLAMATION:
            return IDI_EXCLAMATION;
        case MB_ICONASTERISK:
            return IDI_ASTERISK;
        default:
            return nullptr;
    }
}

// The answer to Escape and Close, 0 for none.
int CancelAnswer(HWND box) {
    if (GetDlgItem(box, IDCANCEL)) return IDCANCEL;
    if (GetDlgItem(box, IDOK) && !GetDlgItem(box, IDYES) && !GetDlgItem(box, IDRETRY)) return IDOK;
    return 0;
}

BOOL CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            RECT r;
            GetWindowRect(box, &r);
            const int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
            const int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
            SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (HWND button = GetDlgItem(box, static_cast<int>(lParam))) SetFocus(button);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND: {
            int id = static_cast<int>(wParam);
            if (id == IDCANCEL) id = CancelAnswer(box);
            if (id && id != kTextId && id != kIconId && GetDlgItem(box, id)) EndDialog(box, id);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

int TextWidthIn(HDC dc, std::string_view text) {
    return text.empty() ? 0 : LOWORD(GetTextExtent(dc, text.data(), static_cast<int>(text.size())));
}

}  // namespace

}  // namespace platform::controls

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace platform::controls;
    const std::string body = text ? text : "";
    const std::string title = caption ? caption : "Fehler";
    const std::vector<ButtonDef> buttons = ButtonsOf(type);
    HICON icon = IconOf(type) ? LoadIcon(nullptr, IconOf(type)) : nullptr;

    const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
    const int bx = std::max<int>(1, LOWORD(units));
    const int by = std::max<int>(1, HIWORD(units));
    const int marginX = 2 * bx;  // 8 dialog units
    const int marginY = by;      // 8 dialog units
    const int maxTextWidth = GetSystemMetrics(SM_CXSCREEN) * 5 / 8;

    // Measured in the system font, in which the box shows its text.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const int lineHeight = std::max(1, metrics.tmHeight);
    const auto lines = LayoutText(body, true, maxTextWidth,
                                  [dc](std::string_view piece) { return TextWidthIn(dc, piece); });
    int textWidth = 0;
    for (const TextLine& line : lines) {
        int length = line.length;
        while (length > 0 && body[line.start + length - 1] == ' ') --length;
        textWidth =
            std::max(textWidth, TextWidthIn(dc, std::string_view(body).substr(line.start, length)));
    }
    int labelWidth = 0;
    for (const ButtonDef& b : buttons) labelWidth = std::max(labelWidth, TextWidthIn(dc, b.label));
    const int captionWidth = TextWidthIn(dc, title) + 3 * bx + GetSystemMetrics(SM_CXSIZE);
    SelectObject(dc, previous);
    DeleteDC(dc);
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;

    const int buttonWidth = std::max(labelWidth + 4 * bx, 10 * bx);  // at least 40 dialog units
    const int buttonHeight = 14 * by / 8;
    const int buttonGap = 2 * bx;
    const int count = static_cast<int>(buttons.size());
    const int rowWidth = count * buttonWidth + (count - 1) * buttonGap;

    const int textLeft = icon ? marginX + kIconSize + marginX : marginX;
    const int contentHeight = std::max(icon ? kIconSize : 0, textHeight);
    const int clientWidth =
        std::max({textLeft + textWidth + marginX, rowWidth + 2 * marginX, captionWidth});
    const int buttonTop = marginY + contentHeight + marginY;
    const int clientHeight = buttonTop + buttonHeight + marginY * 3 / 4;

    DialogLayout layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME | ((type & MB_SYSTEMMODAL) ? WS_EX_TOPMOST : 0);
    layout.clientWidth = clientWidth;
    layout.clientHeight = clientHeight;
    layout.caption = title;
    if (icon) {
        DialogItem item{"STATIC",
                        "",
                        kIconId,
                        SS_ICON,
                        {marginX, marginY, marginX + kIconSize, marginY + kIconSize},
                        icon};
        layout.items.push_back(item);
    }
    // A short text stands level with the middle of the icon.
    const int textTop =
        icon && textHeight < kIconSize ? marginY + (kIconSize - textHeight) / 2 : marginY;
    layout.items.push_back({"STATIC",
                            body,
                            kTextId,
                            SS_LEFT | SS_NOPREFIX,
                            {textLeft, textTop, textLeft + textWidth + 1, textTop + textHeight},
                            nullptr});
    int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
    if (defaultIndex >= count) defaultIndex = 0;
    int x = (clientWidth - rowWidth) / 2;
    for (int i = 0; i < count; ++i) {
        DWORD style = WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (i == 0) style |= WS_GROUP;
        layout.items.push_back({"BUTTON",
                                buttons[static_cast<size_t>(i)].label,
                                buttons[static_cast<size_t>(i)].id,
                                style,
                                {x, buttonTop, x + buttonWidth, buttonTop + buttonHeight},
                                nullptr});
        x += buttonWidth + buttonGap;
    }

    MessageBeep(type & MB_ICONMASK);
    const int answer =
        RunModalDialog(layout, nullptr, owner, MessageBoxProc,
                       buttons[static_cast<size_t>(defaultIndex)].id, (type & MB_TASKMODAL) != 0);
    return answer > 0 ? answer : 0;
}
