// A rectangle of 32-bit pixels (0x00RRGGBB; the top byte is alpha where a bitmap carries one,
// 0xFF opaque) and the geometry the drawing library speaks. Knows nothing of windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gfx {

using Color = uint32_t;  // 0xAARRGGBB

constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom edges are excluded, as Windows rectangles are.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    Rect Intersected(const Rect& o) const;
    Rect United(const Rect& o) const;  // bounding box; an empty side is ignored
    Rect Translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color fill = 0xFF000000u);
    // A bitmap of this size that holds no pixels: for surfaces whose pixels nobody reads (an
    // unseen screen). Its geometry is a bitmap's; Pixel, SetPixel and Row must not be called,
    // and copies to or from it do nothing. Resize keeps it without pixels.
    static Bitmap SizeOnly(int width, int height);

    bool HasPixels() const { return !sizeOnly_; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }
    void Resize(int width, int height, Color fill = 0xFF000000u);

    Color Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void SetPixel(int x, int y, Color c) { pixels_[static_cast<size_t>(y) * width_ + x] = c; }
    Color* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const Color* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const std::vector<Color>& Pixels() const { return pixels_; }

    // Copies source's rectangle from to this bitmap at destination, clipped to both.
    void CopyFrom(const Bitmap& source, const Rect& from, Point destination);

private:
    int width_ = 0;
    int height_ = 0;
    bool sizeOnly_ = false;
    std::vector<Color> pixels_;
};

}  // namespace platform::gfx
