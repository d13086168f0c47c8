/*
 * Carries messages from a control to its parent, reads and stores window text, and draws labels
 * and fills. Notifications and colour requests are sent, not posted, so the parent's handler has
 * run by the time the call returns. Text is measured in the font selected in the DC, so the
 * control's font must be selected first, as ControlDC does for its lifetime.
 */
#include "platform/controls/control_support.h"

#include <vector>

#include "platform/controls/text_layout.h"
#include "platform/user/handle_tokens.h"

namespace platform::controls {

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)), MAKELPARAM(HandleWord(control), code));
}

HBRUSH ControlColors(HWND control, HDC dc, WORD kind) {
    const LPARAM lParam = MAKELPARAM(HandleWord(control), kind);
    const WPARAM token = user::DcToWParam(dc);
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessage(parent, WM_CTLCOLOR, token, lParam) : 0;
    // A zero answer from the parent, or no parent at all, falls back to the default procedure, run
    // on the control itself.
    if (!brush) brush = DefWindowProc(control, WM_CTLCOLOR, token, lParam);
    return reinterpret_cast<HBRUSH>(brush);
}

std::string WindowTextOf(HWND hwnd) {
    const int length = GetWindowTextLength(hwnd);
    // One extra byte holds the terminator; the resize then trims to what was really copied.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

std::string ClassNameOf(HWND hwnd) {
    char buffer[64];
    const int length = GetClassName(hwnd, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

int ResourceNumber(LPCSTR name) {
    if (!name) return -1;
    if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<uintptr_t>(name));
    if (name[0] != '#' || !name[1]) return -1;
    int value = 0;
    for (const char* p = name + 1; *p; ++p) {
        // Checked before multiplying, so value cannot overflow: 6553 may still grow to 65535,
        // while "#65536" passes here and is turned down by the range check at the end.
        if (*p < '0' || *p > '9' || value > 6553) return -1;
        value = value * 10 + (*p - '0');
    }
    return value <= 0xFFFF ? value : -1;
}

void StoreWindowText(HWND hwnd, std::string_view text) {
    // A view need not end in a zero, so a terminated copy is made. Calling the default procedure
    // directly keeps the control's own WM_SETTEXT handling out of it.
    const std::string copy(text);
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

ControlDC::ControlDC(HWND hwnd, HFONT font) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
    if (dc_ && font) previous_ = SelectObject(dc_, font);
}

ControlDC::~ControlDC() {
    if (!dc_) return;
    if (previous_) SelectObject(dc_, previous_);
    ReleaseDC(hwnd_, dc_);
}

int TextWidth(HDC dc, std::string_view text) {
    if (text.empty()) return 0;
    return LOWORD(GetTextExtent(dc, text.data(), static_cast<int>(text.size())));
}

int LineHeight(HDC dc) {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    return metrics.tmHeight > 0 ? metrics.tmHeight : 1;
}

void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    if (right <= left || bottom <= top) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FillSysColor(HDC dc, int left, int top, int right, int bottom, int colorIndex) {
    FillSolid(dc, left, top, right, bottom, GetSysColor(colorIndex));
}

int LabelWidth(HDC dc, std::string_view label, bool prefix) {
    return TextWidth(dc, prefix ? std::string_view(ParseLabel(label).text) : label);
}

void DrawUnderlined(HDC dc, int x, int y, std::string_view text, int underline) {
    if (!text.empty()) TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
    if (underline < 0 || underline >= static_cast<int>(text.size())) return;
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // For "Open" with underline 1 the line runs from the width of "O" to the width of "Op"; with y
    // 10 and an ascent of 13 it fills row 24.
    const int left = x + TextWidth(dc, text.substr(0, underline));
    const int right = x + TextWidth(dc, text.substr(0, underline + 1));
    const int baseline = y + metrics.tmAscent + 1;
    FillSolid(dc, left, baseline, right, baseline + 1, GetTextColor(dc));
}

void DrawLabel(HDC dc, int x, int y, std::string_view label, bool prefix) {
    if (!prefix) {
        DrawUnderlined(dc, x, y, label, -1);
        return;
    }
    const Label parsed = ParseLabel(label);
    DrawUnderlined(dc, x, y, parsed.text, parsed.underline);
}

}  // namespace platform::controls
