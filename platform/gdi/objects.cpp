// Drawing objects: brushes, pens, fonts and the stock objects.
#include <windows.h>

#include <cstring>

#include "platform/gdi/gdi_state.h"
#include "platform/gfx/font_database.h"

using platform::gdi::GdiObject;
using platform::gdi::GdiState;

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject brush;
    brush.kind = GdiObject::Kind::Brush;
    brush.color = color & 0x00FFFFFFu;
    return GdiState::The().AddObject(std::move(brush));
}

// Every style draws solid lines (dashes and dots are not drawn as such); a width of 0 or less
// means one pixel, as in Windows.
HPEN CreatePen(int style, int width, COLORREF color) {
    constexpr int kInsideFrame = 6;
    if (style < PS_SOLID || style > kInsideFrame) return nullptr;
    GdiObject pen;
    pen.kind = GdiObject::Kind::Pen;
    pen.color = color & 0x00FFFFFFu;
    pen.pen_width = width < 1 ? 1 : width;
    pen.hollow = style == PS_NULL;
    return GdiState::The().AddObject(std::move(pen));
}

// The font is chosen at once (see gfx::FontDatabase): height > 0 is the cell height, < 0 the
// character height, 0 the default; weight 600 or more picks the bold face. The requested width,
// escapement, orientation, underline and strike-out are not rendered; the character set is
// always code page 1252.
HFONT CreateFont(int height, int, int, int, int weight, BYTE italic, BYTE, BYTE, BYTE, BYTE, BYTE,
                 BYTE, BYTE, LPCSTR faceName) {
    GdiObject font;
    font.kind = GdiObject::Kind::Font;
    font.font_weight = weight <= 0 ? FW_NORMAL : weight;
    font.font_italic = italic != 0;
    constexpr size_t kFaceSize = 31;  // LF_FACESIZE less the terminator
    std::string_view face =
        faceName ? std::string_view(faceName, strnlen(faceName, kFaceSize)) : std::string_view();
    font.font_family = platform::gfx::FontDatabase::FamilyOf(face);
    font.font = platform::gfx::FontDatabase::The().Resolve(
        {face, height, font.font_weight, font.font_italic});
    return GdiState::The().AddObject(std::move(font));
}

HGDIOBJ GetStockObject(int index) {
    return GdiState::The().Stock(index);
}

// Stock objects are never deleted (asking is harmless and succeeds); an object still selected
// into a DC is not deleted and the call fails.
BOOL DeleteObject(HGDIOBJ handle) {
    GdiState& state = GdiState::The();
    GdiObject* object = state.FindObject(handle);
    if (!object) return FALSE;
    if (object->stock) return TRUE;
    if (object->selections > 0) return FALSE;
    return state.RemoveObject(handle) ? TRUE : FALSE;
}
