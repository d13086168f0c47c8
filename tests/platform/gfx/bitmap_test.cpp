/*
 * Checks the half-open rectangles and the pixel bitmap that drawing rests on. Test bitmaps hold a
 * distinct number in each pixel, so after a copy the value found tells which source pixel landed
 * there. Copies are tried past the edges of both bitmaps and within a single one, where source and
 * target overlap.
 */
#include "platform/gfx/bitmap.h"

#include <gtest/gtest.h>

namespace platform::gfx {
namespace {

TEST(Rect, IntersectionAndUnion) {
    const Rect a{0, 0, 4, 4};
    const Rect b{2, 3, 6, 8};
    EXPECT_EQ(a.Intersected(b), (Rect{2, 3, 4, 4}));
    EXPECT_EQ(a.United(b), (Rect{0, 0, 6, 8}));
    EXPECT_TRUE(a.Intersected({4, 0, 8, 4}).Empty()) << "touching edges do not overlap";
    EXPECT_EQ(a.United({5, 5, 5, 9}), a) << "an empty side adds nothing";
    EXPECT_EQ(Rect{}.United(b), b);
    EXPECT_TRUE(Rect{}.United(Rect{3, 3, 1, 1}).Empty());
}

TEST(Bitmap, CopyFromClipsBothSides) {
    Bitmap source(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) source.SetPixel(x, y, static_cast<Color>(y * 4 + x));
    Bitmap target(4, 4, 0xFFFFFFFFu);
    // Asks for source (-1, -1)..(3, 3) at target (2, 2): only source (0, 0)..(1, 1) lands, at
    // target (3, 3).
    target.CopyFrom(source, {-1, -1, 3, 3}, {2, 2});
    EXPECT_EQ(target.Pixel(3, 3), 0u);
    EXPECT_EQ(target.Pixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(target.Pixel(2, 3), 0xFFFFFFFFu);
    // The negative target cuts off two columns and three rows, so source (2, 3), value 14, lands
    // at (0, 0). Only that one row arrives, and (0, 1) keeps its fill.
    target.CopyFrom(source, source.Bounds(), {-2, -3});
    EXPECT_EQ(target.Pixel(0, 0), static_cast<Color>(3 * 4 + 2));
    EXPECT_EQ(target.Pixel(1, 0), static_cast<Color>(3 * 4 + 3));
    EXPECT_EQ(target.Pixel(0, 1), 0xFFFFFFFFu);
}

TEST(Bitmap, CopyWithinOneBitmapOverlapping) {
    Bitmap b(1, 5);
    for (int y = 0; y < 5; ++y) b.SetPixel(0, y, static_cast<Color>(y));
    // Copying rows from the top would overwrite row 1 before it is read and spread row 0
    // downwards; the copy back up needs the opposite order.
    b.CopyFrom(b, {0, 0, 1, 4}, {0, 1});  // scroll down by one
    for (int y = 1; y < 5; ++y) EXPECT_EQ(b.Pixel(0, y), static_cast<Color>(y - 1)) << "row " << y;
    b.CopyFrom(b, {0, 1, 1, 5}, {0, 0});  // and back up
    for (int y = 0; y < 4; ++y) EXPECT_EQ(b.Pixel(0, y), static_cast<Color>(y)) << "row " << y;
}

TEST(Bitmap, ResizeRefills) {
    Bitmap b(2, 2, 1);
    b.Resize(3, 1, 7);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 1);
    EXPECT_EQ(b.Pixels().size(), 3u);
    EXPECT_EQ(b.Pixel(2, 0), 7u);
    // A negative width becomes 0 and leaves no pixels.
    b.Resize(-1, 5);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_TRUE(b.Pixels().empty());
}

}  // namespace
}  // namespace platform::gfx
