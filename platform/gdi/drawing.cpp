// Lines, rectangles, pixels and pictures; and USER's rectangle painting helpers, which draw
// through GDI.
#include <windows.h>

#include <algorithm>

#include "platform/gdi/gdi_state.h"
#include "platform/gdi/surface.h"

using platform::gdi::DeviceContext;
using platform::gdi::GdiObject;
using platform::gdi::GdiState;
using platform::gdi::PainterFor;
using platform::gdi::ToColor;
using platform::gdi::ToColorRef;

namespace {

// The brush's colour, or nothing for a hollow brush or a handle that names no brush.
std::optional<platform::gfx::Color> BrushColor(HBRUSH handle) {
    GdiObject* brush = GdiState::The().FindObject(handle);
    // Pens and fonts share the object table with brushes, so without the kind test a pen's handle
    // passed to FillRect would paint in the pen's colour.
    if (!brush || brush->kind != GdiObject::Kind::Brush || brush->hollow) return std::nullopt;
    return ToColor(brush->color);
}

// Sorts each pair of edges, so callers may name any two opposite corners: (10, 8, 2, 3) becomes
// left 2, top 3, right 10, bottom 8.
platform::gfx::Rect Normalized(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

}  // namespace

namespace platform::gdi {

void DrawImage(HDC handle, int x, int y, const gfx::Bitmap& image) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc) return;
    // A DC with nothing to draw on yields no painter, and the picture is dropped without a report,
    // as it is for a bad handle.
    if (auto painter = PainterFor(*dc)) painter->DrawImage({x, y}, image);
}

}  // namespace platform::gdi

// Draws nothing; it sets the point where the next LineTo starts. The old position comes back with
// x in the low word and y in the high word, each cut to 16 bits, so -1 reads as 0xFFFF. A bad DC
// gives 0, which is also what a previous position of (0, 0) gives.
DWORD MoveTo(HDC handle, int x, int y) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc) return 0;
    POINT previous = dc->position;
    dc->position = {x, y};
    return MAKELONG(static_cast<WORD>(previous.x), static_cast<WORD>(previous.y));
}

// Draws from the DC's current position, which MoveTo or the previous LineTo left there, so a run
// of calls makes a connected line.
BOOL LineTo(HDC handle, int x, int y) {
    GdiState& state = GdiState::The();
    DeviceContext* dc = state.FindDC(handle);
    if (!dc) return FALSE;
    GdiObject* pen = state.FindObject(dc->pen);
    auto painter = PainterFor(*dc);
    if (pen && !pen->hollow && painter)
        painter->DrawLine({dc->position.x, dc->position.y}, {x, y}, pen->pen_width,
                          ToColor(pen->color));
    // The position advances even when a hollow pen or a missing painter meant nothing was drawn;
    // otherwise the next segment would start from the wrong point.
    dc->position = {x, y};
    return TRUE;
}

// The outline is drawn with the pen inside the rectangle (right and bottom edges excluded), the
// inside filled with the brush. Without a pen the filled area is one pixel smaller each way, as
// in Windows.
BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    GdiState& state = GdiState::The();
    DeviceContext* dc = state.FindDC(handle);
    if (!dc) return FALSE;
    auto painter = PainterFor(*dc);
    // Having no pixels to draw on counts as success; only a bad DC fails.
    if (!painter) return TRUE;
    platform::gfx::Rect r = Normalized(left, top, right, bottom);
    GdiObject* pen = state.FindObject(dc->pen);
    std::optional<platform::gfx::Color> fill = BrushColor(dc->brush);
    if (!pen || pen->hollow) {
        if (fill) painter->FillRect({r.left, r.top, r.right - 1, r.bottom - 1}, *fill);
        return TRUE;
    }
    // Limits the pen to half the shorter side, rounded up, so the border stays inside the
    // rectangle. With a pen of 5 on a 10 x 4 rectangle, w is min(5, 5, 2) = 2, and the top and
    // bottom bands cover it all.
    const int w = std::min({pen->pen_width, (r.Width() + 1) / 2, (r.Height() + 1) / 2});
    const platform::gfx::Color ink = ToColor(pen->color);
    if (fill) painter->FillRect({r.left + w, r.top + w, r.right - w, r.bottom - w}, *fill);
    painter->FillRect({r.left, r.top, r.right, r.top + w}, ink);
    painter->FillRect({r.left, r.bottom - w, r.right, r.bottom}, ink);
    // The side bands run only between the top and bottom bands, which already cover the corners.
    painter->FillRect({r.left, r.top + w, r.left + w, r.bottom - w}, ink);
    painter->FillRect({r.right - w, r.top + w, r.right, r.bottom - w}, ink);
    return TRUE;
}

// Paints an area using the DC's brush or the pixels already there. A negative width or height
// extends left or up from x, y: x = 10 with width -4 covers 6 to 10.
BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc) return FALSE;
    auto painter = PainterFor(*dc);
    if (!painter) return TRUE;
    const platform::gfx::Rect r = Normalized(x, y, x + width, y + height);
    switch (rop) {
        case PATCOPY:
            // A hollow brush has no colour, so the area stays as it was and the call still
            // succeeds.
            if (auto color = BrushColor(dc->brush)) painter->FillRect(r, *color);
            return TRUE;
        case PATINVERT:
            if (auto color = BrushColor(dc->brush)) painter->XorRect(r, *color);
            return TRUE;
        case DSTINVERT:
            painter->InvertRect(r);
            return TRUE;
        case BLACKNESS:
            painter->FillRect(r, platform::gfx::Rgb(0, 0, 0));
            return TRUE;
        case WHITENESS:
            painter->FillRect(r, platform::gfx::Rgb(255, 255, 255));
            return TRUE;
        default:
            return FALSE;  // the operations that need a source bitmap
    }
}

// Marks failure in SetPixel and GetPixel. No real result can equal it, because the colours they
// return have a zero top byte.
constexpr COLORREF kInvalidColor = 0xFFFFFFFFu;

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc) return kInvalidColor;
    auto painter = PainterFor(*dc);
    platform::gfx::Color old;
    // The old colour is not used; the read serves as a test that the pixel can be reached, so that
    // a point where it fails returns the error value and is not written.
    if (!painter || !painter->GetPixel({x, y}, &old)) return kInvalidColor;
    painter->SetPixel({x, y}, ToColor(color));
    // Drops the top byte, which ToColor ignores too, so the result describes the colour that was
    // drawn.
    return color & 0x00FFFFFFu;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc) return kInvalidColor;
    auto painter = PainterFor(*dc);
    platform::gfx::Color color;
    if (!painter || !painter->GetPixel({x, y}, &color)) return kInvalidColor;
    // Swaps the red and blue positions back to COLORREF order and drops the alpha byte.
    return ToColorRef(color);
}

// Tells a bad handle from a hollow brush, which BrushColor alone cannot do because it returns
// nothing for both.
static bool IsBrush(HBRUSH handle) {
    GdiObject* object = GdiState::The().FindObject(handle);
    return object && object->kind == GdiObject::Kind::Brush;
}

// Fails (0) for a handle that names no brush; a hollow brush paints nothing and succeeds.
int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc || !rect || !IsBrush(brush)) return 0;
    auto color = BrushColor(brush);
    auto painter = PainterFor(*dc);
    if (color && painter) painter->FillRect(platform::gdi::ToRect(*rect), *color);
    return 1;
}

// A one-pixel frame along the inside of the rectangle.
int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc || !rect || !IsBrush(brush)) return 0;
    auto color = BrushColor(brush);
    auto painter = PainterFor(*dc);
    const platform::gfx::Rect r = platform::gdi::ToRect(*rect);
    // An empty rectangle must stop here. With left = right = 5, the left strip below would still
    // span 5 to 6 and paint a column outside the rectangle.
    if (!color || !painter || r.Empty()) return 1;
    painter->FillRect({r.left, r.top, r.right, r.top + 1}, *color);
    painter->FillRect({r.left, r.bottom - 1, r.right, r.bottom}, *color);
    // The sides leave out the first and last rows, which the two strips above have painted.
    painter->FillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, *color);
    painter->FillRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, *color);
    return 1;
}

void InvertRect(HDC handle, const RECT* rect) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc || !rect) return;
    // The rectangle is in logical coordinates; the painter adds the DC's origin and applies its
    // clip.
    if (auto painter = PainterFor(*dc)) painter->InvertRect(platform::gdi::ToRect(*rect));
}

void DrawFocusRect(HDC handle, const RECT* rect) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc || !rect) return;
    // A bad DC, a null rectangle or a target without pixels leaves the screen unchanged, and the
    // caller gets no sign of it.
    if (auto painter = PainterFor(*dc)) painter->DrawFocusRect(platform::gdi::ToRect(*rect));
}
