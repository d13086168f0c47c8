#include "platform/gfx/bitmap.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

Rect Rect::Intersected(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom)};
    return r.Empty() ? Rect{} : r;
}

Rect Rect::United(const Rect& o) const {
    if (Empty()) return o.Empty() ? Rect{} : o;
    if (o.Empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

Bitmap::Bitmap(int width, int height, Color fill) {
    Resize(width, height, fill);
}

Bitmap Bitmap::SizeOnly(int width, int height) {
    Bitmap bitmap;
    bitmap.sizeOnly_ = true;
    bitmap.Resize(width, height);
    return bitmap;
}

void Bitmap::Resize(int width, int height, Color fill) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (sizeOnly_) return;
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

void Bitmap::CopyFrom(const Bitmap& source, const Rect& from, Point destination) {
    // Clip the source rectangle to the source, then the placed rectangle to this bitmap, and
    // carry each cut back to the other side.
    if (sizeOnly_ || source.sizeOnly_) return;
    Rect src = from.Intersected(source.Bounds());
    if (src.Empty()) return;
    int dx = destination.x + (src.left - from.left);
    int dy = destination.y + (src.top - from.top);
    Rect dst = Rect{dx, dy, dx + src.Width(), dy + src.Height()}.Intersected(Bounds());
    if (dst.Empty()) return;
    src.left += dst.left - dx;
    src.top += dst.top - dy;

    const size_t bytes = static_cast<size_t>(dst.Width()) * sizeof(Color);
    const int rows = dst.Height();
    // Copying within one bitmap downwards must run bottom-up so no row is read after it was
    // overwritten; memmove covers the overlap inside a row.
    if (&source == this && dst.top > src.top) {
        for (int i = rows - 1; i >= 0; --i)
            std::memmove(Row(dst.top + i) + dst.left, source.Row(src.top + i) + src.left, bytes);
    } else {
        for (int i = 0; i < rows; ++i)
            std::memmove(Row(dst.top + i) + dst.left, source.Row(src.top + i) + src.left, bytes);
    }
}

}  // namespace platform::gfx
