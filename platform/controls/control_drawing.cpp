/*
 * Measures and paints control labels and fills rectangles. ParseLabel turns a raw label into the
 * text to draw and the index of its mnemonic, and both the width and the drawing use that result,
 * so they agree on the characters. An underline is a filled rectangle one pixel high in the text
 * colour, so label drawing ends in the fill code too.
 */
#include "platform/controls/control_drawing.h"

#include "platform/controls/text_layout.h"

namespace platform::controls {

ControlDC::ControlDC(HWND hwnd, HFONT font) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
    if (dc_ && font) previous_ = SelectObject(dc_, font);
}

ControlDC::~ControlDC() {
    if (!dc_) return;
    // The old font goes back before the release, so the DC is not given up with the control's font
    // still selected.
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
    // The parsed label is a temporary that lives until the whole return expression ends, so the
    // view into it outlasts the measuring.
    return TextWidth(dc, prefix ? std::string_view(ParseLabel(label).text) : label);
}

void DrawUnderlined(HDC dc, int x, int y, std::string_view text, int underline) {
    if (!text.empty()) TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
    if (underline < 0 || underline >= static_cast<int>(text.size())) return;
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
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
