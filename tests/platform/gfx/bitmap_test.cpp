#include "platform/gfx/bitmap.h"

#include <gtest/gtest.h>

namespace platform::gfx {
namespace {

TEST(Rect, IntersectionAndUnion) {
    const Rect a{0, 0, 4, 4};
    const Rect b{2, 3, 6, 8};
    EXPECT_EQ(a.intersected(b), (Rect{2, 3, 4, 4}));
    EXPECT_EQ(a.united(b), (Rect{0, 0, 6, 8}));
    EXPECT_TRUE(a.intersected({4, 0, 8, 4}).empty()) << "touching edges do not overlap";
    EXPECT_EQ(a.united({5, 5, 5, 9}), a) << "an empty side adds nothing";
    EXPECT_EQ(Rect{}.united(b), b);
    EXPECT_TRUE(Rect{}.united(Rect{3, 3, 1, 1}).empty());
}

TEST(Bitmap, CopyFromClipsBothSides) {
    Bitmap source(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) source.set_pixel(x, y, static_cast<Color>(y * 4 + x));
    Bitmap target(4, 4, 0xFFFFFFFFu);
    // Asks for source (-1, -1)..(3, 3) at target (2, 2): only source (0, 0)..(1, 1) lands, at
    // target (3, 3).
    target.copy_from(source, {-1, -1, 3, 3}, {2, 2});
    EXPECT_EQ(target.pixel(3, 3), 0u);
    EXPECT_EQ(target.pixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(target.pixel(2, 3), 0xFFFFFFFFu);
    target.copy_from(source, source.rect(), {-2, -3});
    EXPECT_EQ(target.pixel(0, 0), static_cast<Color>(3 * 4 + 2));
    EXPECT_EQ(target.pixel(1, 0), static_cast<Color>(3 * 4 + 3));
    EXPECT_EQ(target.pixel(0, 1), 0xFFFFFFFFu);
}

TEST(Bitmap, CopyWithinOneBitmapOverlapping) {
    Bitmap b(1, 5);
    for (int y = 0; y < 5; ++y) b.set_pixel(0, y, static_cast<Color>(y));
    b.copy_from(b, {0, 0, 1, 4}, {0, 1});  // scroll down by one
    for (int y = 1; y < 5; ++y) EXPECT_EQ(b.pixel(0, y), static_cast<Color>(y - 1)) << "row " << y;
    b.copy_from(b, {0, 1, 1, 5}, {0, 0});  // and back up
    for (int y = 0; y < 4; ++y) EXPECT_EQ(b.pixel(0, y), static_cast<Color>(y)) << "row " << y;
}

TEST(Bitmap, ResizeRefills) {
    Bitmap b(2, 2, 1);
    b.resize(3, 1, 7);
    EXPECT_EQ(b.width(), 3);
    EXPECT_EQ(b.height(), 1);
    EXPECT_EQ(b.pixels().size(), 3u);
    EXPECT_EQ(b.pixel(2, 0), 7u);
    b.resize(-1, 5);
    EXPECT_EQ(b.width(), 0);
    EXPECT_TRUE(b.pixels().empty());
}

}  // namespace
}  // namespace platform::gfx
