/*
 * Draws rectangles, lines, text and images into a bitmap, within a clip that starts as the whole
 * bitmap. Callers' coordinates are relative to origin_. FillRect and XorRect take their target
 * rectangle from ToTarget and write its rows unchecked, so it must lie inside the bitmap; the
 * other methods add the origin and test clip_ themselves, except DrawLine, which is built from
 * FillRect. Fills and single pixels store the colour whole, while text, images and inversions keep
 * the target pixel's top byte.
 */
#include "platform/gfx/painter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/font.h"

namespace platform::gfx {
namespace {

// Mixes source over destination by alpha 0..255; the result is opaque where the destination is.
Color Blend(Color destination, Color source, unsigned alpha) {
    if (alpha >= 255) return (source & 0x00FFFFFFu) | (destination & 0xFF000000u);
    if (alpha == 0) return destination;
    Color out = destination & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned d = (destination >> shift) & 0xFF;
        unsigned s = (source >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value: 200 over 101 at alpha 128 gives 38427 / 255 =
        // 150.7, stored as 151. The largest case, 255 over 255, still comes out as 255, so no
        // channel spills into the next.
        unsigned mixed = (s * alpha + d * (255 - alpha) + 127) / 255;
        out |= mixed << shift;
    }
    return out;
}

}  // namespace

Painter::Painter(Bitmap& target) : target_(target), clip_(target.Bounds()) {}

// The first row is filled and copied into the others: a copy of whole rows runs at the
// memory's speed, where a fill pixel by pixel does not.
void Painter::FillRect(const Rect& rect, Color color) {
    Rect r = ToTarget(rect);
    // A negative width must not get further, since as a size_t byte count it would become
    // enormous.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    Color* first = target_.Row(r.top) + r.left;
    std::fill_n(first, r.Width(), color);
    const size_t bytes = static_cast<size_t>(r.Width()) * sizeof(Color);
    for (int y = r.top + 1; y < r.bottom; ++y) std::memcpy(target_.Row(y) + r.left, first, bytes);
}

// Inverts the bits chosen by mask, so a second call with the same arguments restores the pixels.
// The top byte is taken out of the mask to leave alpha alone.
void Painter::XorRect(const Rect& rect, Color mask) {
    Rect r = ToTarget(rect);
    mask &= 0x00FFFFFFu;
    for (int y = r.top; y < r.bottom; ++y) {
        Color* row = target_.Row(y);
        for (int x = r.left; x < r.right; ++x) row[x] ^= mask;
    }
}

void Painter::SetPixel(Point p, Color color) {
    Point t{p.x + origin_.x, p.y + origin_.y};
    if (clip_.Contains(t)) target_.SetPixel(t.x, t.y, color);
}

// Returns false and leaves *color untouched for a point outside the clip, even if the bitmap has a
// pixel there.
bool Painter::GetPixel(Point p, Color* color) const {
    Point t{p.x + origin_.x, p.y + origin_.y};
    if (!clip_.Contains(t)) return false;
    *color = target_.Pixel(t.x, t.y);
    return true;
}

void Painter::DrawLine(Point from, Point to, int width, Color color) {
    width = std::max(width, 1);
    // An even width leans towards the smaller coordinate: a horizontal line of width 2 at y = 5
    // covers rows 4 and 5, one of width 3 rows 4 to 6.
    const int before = width / 2;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (dx == 0 && dy == 0) return;

    // Straight lines are spans: one rectangle each.
    if (dy == 0) {
        // The start is drawn and the end is not, in either direction: from x = 10 to 4 the span is
        // 5 up to but excluding 11.
        int left = dx > 0 ? from.x : to.x + 1;
        int right = dx > 0 ? to.x : from.x + 1;
        FillRect({left, from.y - before, right, from.y - before + width}, color);
        return;
    }
    if (dx == 0) {
        int top = dy > 0 ? from.y : to.y + 1;
        int bottom = dy > 0 ? to.y : from.y + 1;
        FillRect({from.x - before, top, from.x - before + width, bottom}, color);
        return;
    }

    // Bresenham along the major axis, the end point left out; each step puts a span of the pen's
    // width across the minor axis.
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const int steps = x_major ? std::abs(dx) : std::abs(dy);
    const int minor_total = x_major ? std::abs(dy) : std::abs(dx);
    const int major_step = x_major ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1);
    const int minor_step = x_major ? (dy > 0 ? 1 : -1) : (dx > 0 ? 1 : -1);
    int major = x_major ? from.x : from.y;
    int minor = x_major ? from.y : from.x;
    // From (0, 0) to (5, 2) the error starts at 4 - 5 = -1 and the rows drawn are 0, 0, 1, 1, 2.
    // An exact tie leaves the error at 0 and stays on the current row.
    int error = 2 * minor_total - steps;
    for (int i = 0; i < steps; ++i) {
        if (x_major)
            FillRect({major, minor - before, major + 1, minor - before + width}, color);
        else
            FillRect({minor - before, major, minor - before + width, major + 1}, color);
        if (error > 0) {
            minor += minor_step;
            error -= 2 * steps;
        }
        error += 2 * minor_total;
        major += major_step;
    }
}

// Inverts the border pixels whose x + y is even, counted before the origin is added, so drawing
// the same rectangle again erases it. An empty rectangle must leave early, or the side loop could
// still put dots down its left edge.
void Painter::DrawFocusRect(const Rect& rect) {
    if (rect.Empty()) return;
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) != 0) return;
        Point t{x + origin_.x, y + origin_.y};
        if (clip_.Contains(t)) target_.Row(t.y)[t.x] ^= 0x00FFFFFFu;
    };
    // Each border pixel once, so corners and one-pixel-thin rectangles are not inverted twice.
    for (int x = rect.left; x < rect.right; ++x) dot(x, rect.top);
    if (rect.Height() > 1)
        for (int x = rect.left; x < rect.right; ++x) dot(x, rect.bottom - 1);
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        dot(rect.left, y);
        if (rect.Width() > 1) dot(rect.right - 1, y);
    }
}

// Draws only the glyphs' pixels, leaving the background as it is, with top_left at the top of the
// cell. The returned width is the sum of the advances, clipped or not, and equals Font::TextWidth.
int Painter::DrawText(Point top_left, std::string_view text, const Font& font, Color color) {
    const int baseline = top_left.y + font.Metrics().ascent + origin_.y;
    int pen = top_left.x + origin_.x;
    for (char c : text) {
        const Glyph& g = font.GlyphOf(static_cast<unsigned char>(c));
        const Rect placed{pen + g.left, baseline - g.top, pen + g.left + g.width,
                          baseline - g.top + g.height};
        const Rect visible = placed.Intersected(clip_);
        if (g.solid) {
            const Color opaque = color & 0x00FFFFFFu;
            for (const Glyph::Run& run : g.runs) {
                const int y = placed.top + run.y;
                if (y < visible.top || y >= visible.bottom) continue;
                const int left = std::max(visible.left, placed.left + run.left);
                const int right = std::min(visible.right, placed.left + run.right);
                Color* row = target_.Row(y);
                for (int x = left; x < right; ++x) row[x] = opaque | (row[x] & 0xFF000000u);
            }
            pen += g.advance;
            continue;
        }
        for (int y = visible.top; y < visible.bottom; ++y) {
            // Offsets are taken from the unclipped glyph, so one cut by three rows at the top
            // starts at mask row 3.
            const uint8_t* mask = g.coverage.data() + static_cast<size_t>(y - placed.top) * g.width;
            Color* row = target_.Row(y);
            for (int x = visible.left; x < visible.right; ++x) {
                const uint8_t coverage = mask[x - placed.left];
                if (coverage == 255)
                    row[x] = (color & 0x00FFFFFFu) | (row[x] & 0xFF000000u);
                else if (coverage != 0)
                    row[x] = Blend(row[x], color, coverage);
            }
        }
        pen += g.advance;
    }
    return pen - (top_left.x + origin_.x);
}

// Each image pixel's top byte is its own alpha: 0 leaves the target as it was, 255 replaces its
// colour, and values between are mixed by Blend.
void Painter::DrawImage(Point top_left, const Bitmap& image) {
    const Rect placed = image.Bounds().Translated(top_left.x + origin_.x, top_left.y + origin_.y);
    const Rect visible = placed.Intersected(clip_);
    for (int y = visible.top; y < visible.bottom; ++y) {
        const Color* source = image.Row(y - placed.top);
        Color* row = target_.Row(y);
        for (int x = visible.left; x < visible.right; ++x) {
            const Color pixel = source[x - placed.left];
            row[x] = Blend(row[x], pixel, pixel >> 24);
        }
    }
}

}  // namespace platform::gfx
