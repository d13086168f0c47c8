// Text: drawing, measuring and the metrics of the selected font.
#include <windows.h>

#include <algorithm>
#include <string_view>

#include "platform/gdi/gdi_state.h"

using platform::gdi::DeviceContext;
using platform::gdi::GdiObject;
using platform::gdi::GdiState;

// The text's cell has its top-left corner at x, y. In opaque mode the whole cell (the text's
// extent) is filled with the background colour first.
BOOL TextOut(HDC handle, int x, int y, LPCSTR text, int count) {
    GdiState& state = GdiState::The();
    DeviceContext* dc = state.FindDC(handle);
    if (!dc || count < 0 || (!text && count > 0)) return FALSE;
    if (count == 0) return TRUE;
    const std::string_view line(text, static_cast<size_t>(count));
    const platform::gfx::Font& font = state.FontOf(*dc);
    const platform::gfx::Rect cell{x, y, x + font.TextWidth(line), y + font.Metrics().height};
    if (auto painter = platform::gdi::PainterFor(*dc)) {
        if (dc->background_mode == OPAQUE)
            painter->FillRect(cell, platform::gdi::ToColor(dc->background_color));
        painter->DrawText({x, y}, line, font, platform::gdi::ToColor(dc->text_color));
    }
    // The observer comes last: it may use GDI itself, which can move the DC in its table.
    const HWND owner = dc->owner;
    const platform::gfx::Rect where = platform::gdi::VisibleRect(*dc, cell);
    if (owner && !where.Empty() && state.TextObserverSlot()) {
        auto observer = state.TextObserverSlot();  // a copy: the observer may replace itself
        observer(owner, line, where);
    }
    return TRUE;
}

// Width in the low word, the cell height in the high word.
DWORD GetTextExtent(HDC handle, LPCSTR text, int count) {
    GdiState& state = GdiState::The();
    DeviceContext* dc = state.FindDC(handle);
    if (!dc || count < 0 || (!text && count > 0)) return 0;
    const platform::gfx::Font& font = state.FontOf(*dc);
    const int width =
        count ? font.TextWidth(std::string_view(text, static_cast<size_t>(count))) : 0;
    return MAKELONG(static_cast<WORD>(std::min(width, 0xFFFF)),
                    static_cast<WORD>(font.Metrics().height));
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
    GdiState& state = GdiState::The();
    DeviceContext* dc = state.FindDC(handle);
    if (!dc || !metrics) return FALSE;
    const platform::gfx::Font& font =
        state.FontOf(*dc);  // first: it may add the stock font to the table
    GdiObject* object = state.FindObject(dc->font);
    const platform::gfx::FontMetrics& m = font.Metrics();
    const bool system_font =
        object && object->stock;  // the stock fonts are raster fonts in Windows 3.1

    *metrics = TEXTMETRIC{};
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internal_leading;
    metrics->tmExternalLeading = m.external_leading;
    metrics->tmAveCharWidth = m.average_width;
    metrics->tmMaxCharWidth = m.max_width;
    metrics->tmWeight = object ? object->font_weight : FW_BOLD;
    metrics->tmItalic = object && object->font_italic ? 1 : 0;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    // Low bits: 1 variable pitch, 2 vector, 4 TrueType; high nibble: the family (1 roman,
    // 2 swiss, 3 modern).
    const platform::gfx::FontFamily family =
        object ? object->font_family : platform::gfx::FontFamily::Sans;
    const BYTE family_bits = family == platform::gfx::FontFamily::Serif  ? 0x10
                             : family == platform::gfx::FontFamily::Mono ? 0x30
                                                                         : 0x20;
    const BYTE pitch_bits =
        (family == platform::gfx::FontFamily::Mono ? 0 : 1) | (system_font ? 0 : 6);
    metrics->tmPitchAndFamily = family_bits | pitch_bits;
    metrics->tmCharSet = ANSI_CHARSET;
    metrics->tmOverhang = 0;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    return TRUE;
}
