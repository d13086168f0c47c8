// Draws into a bitmap through an origin (where logical (0, 0) lands) and a clip rectangle (in
// bitmap coordinates; nothing outside it is touched). Rectangles exclude their right and bottom
// edges, lines their end point, as in Windows. Knows nothing of windows or device contexts.
#pragma once

#include <string_view>

#include "platform/gfx/bitmap.h"

namespace platform::gfx {

class Font;

class Painter {
public:
    explicit Painter(Bitmap& target);

    void SetOrigin(Point origin) { origin_ = origin; }
    Point Origin() const { return origin_; }
    // Limits drawing to clip (bitmap coordinates), within the bitmap.
    void SetClip(const Rect& clip) { clip_ = clip.Intersected(target_.Bounds()); }
    const Rect& Clip() const { return clip_; }

    void FillRect(const Rect& rect, Color color);
    // XORs the colour bits (alpha kept): mask 0xFFFFFF inverts.
    void XorRect(const Rect& rect, Color mask);
    void InvertRect(const Rect& rect) { XorRect(rect, 0x00FFFFFFu); }
    void SetPixel(Point p, Color color);
    // The pixel at a logical point, or nothing (false) when it lies outside the clip.
    bool GetPixel(Point p, Color* color) const;

    // A line from from to to, the end point excluded. A pen wider than one pixel spreads across
    // the line: width w covers w pixels from w / 2 before the line to (w - 1) / 2 after it (rows
    // for a line that runs mostly horizontally, columns for a mostly vertical one), so a 2-pixel
    // horizontal line at y covers rows y - 1 and y.
    void DrawLine(Point from, Point to, int width, Color color);

    // The dotted frame of a focus rectangle: every other pixel of the rectangle's one-pixel
    // border is inverted, on the checkerboard of logical coordinates ((x + y) even). Drawing it
    // twice restores what was there.
    void DrawFocusRect(const Rect& rect);

    // Draws the glyphs of text (code page 1252) with their cell's top-left corner at top_left;
    // the background is not touched. Returns the advance width.
    int DrawText(Point top_left, std::string_view text, const Font& font, Color color);

    // Draws image at top_left, blending by its per-pixel alpha (0 transparent, 255 opaque).
    void DrawImage(Point top_left, const Bitmap& image);

private:
    // A logical rectangle in bitmap coordinates, clipped.
    Rect ToTarget(const Rect& rect) const {
        return rect.Translated(origin_.x, origin_.y).Intersected(clip_);
    }

    Bitmap& target_;
    Point origin_;
    Rect clip_;
};

}  // namespace platform::gfx
