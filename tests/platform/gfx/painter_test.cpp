// Pixel checks of the painter on 10 x 10 bitmaps.
#include "platform/gfx/painter.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::gfx {
namespace {

// The constants carry an alpha of 255, and Picture compares whole values, so a pixel of the right
// colour but another alpha comes out as '?'.
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kRed = Rgb(255, 0, 0);

// The bitmap as rows of '.' (white), '#' (black), 'r' (red), '?' (anything else).
std::string Picture(const Bitmap& b) {
    std::string out;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            Color c = b.Pixel(x, y);
            out += c == kWhite ? '.' : c == kBlack ? '#' : c == kRed ? 'r' : '?';
        }
        out += '\n';
    }
    return out;
}

TEST(Painter, FillRectLeavesRightAndBottomEdgesOut) {
    Bitmap b(10, 10, kWhite);
    Painter p(b);
    // The rectangle is left, top, right, bottom: {2, 3, 5, 6} paints x 2 to 4 and y 3 to 5. The
    // checks take the first and last pixel inside and a neighbour on each of the four sides.
    p.FillRect({2, 3, 5, 6}, kBlack);
    EXPECT_EQ(b.Pixel(2, 3), kBlack) << "top-left corner is inside";
    EXPECT_EQ(b.Pixel(4, 5), kBlack) << "last pixel inside";
    EXPECT_EQ(b.Pixel(5, 5), kWhite) << "right edge excluded";
    EXPECT_EQ(b.Pixel(4, 6), kWhite) << "bottom edge excluded";
    EXPECT_EQ(b.Pixel(1, 3), kWhite);
    EXPECT_EQ(b.Pixel(2, 2), kWhite);
}

TEST(Painter, OriginMovesAndClipLimitsDrawing) {
    Bitmap b(10, 10, kWhite);
    Painter p(b);
    p.SetOrigin({3, 2});
    // The clip is in bitmap coordinates and the origin does not move it: the window is x 3 to 5, y
    // 2 to 4. Read as logical coordinates it would begin at (6, 4).
    p.SetClip({3, 2, 6, 5});
    p.FillRect({-5, -5, 20, 20}, kBlack);  // clipped to the 3 x 3 window
    p.FillRect({0, 0, 1, 1}, kRed);        // logical (0, 0) is bitmap (3, 2)
    EXPECT_EQ(Picture(b),
              "..........\n"
              "..........\n"
              "...r##....\n"
              "...###....\n"
              "...###....\n"
              "..........\n"
              "..........\n"
              "..........\n"
              "..........\n"
              "..........\n");
}

TEST(Painter, ClipBeyondTheBitmapIsCut) {
    Bitmap b(10, 10, kWhite);
    Painter p(b);
    p.SetClip({-100, -100, 100, 100});
    EXPECT_EQ(p.Clip(), b.Bounds());
    p.FillRect({8, 8, 30, 30}, kBlack);
    EXPECT_EQ(b.Pixel(9, 9), kBlack);
    // This clip shares no pixel with the bitmap and becomes empty. Empty has to mean that nothing
    // is drawn, not that there is no limit; the red fill tells the two apart.
    p.SetClip({20, 20, 30, 30});
    EXPECT_TRUE(p.Clip().Empty());
    p.FillRect({0, 0, 10, 10}, kRed);  // nothing may be touched
    EXPECT_EQ(b.Pixel(0, 0), kWhite);
}

// One line on a white bitmap and the picture it must give. The start point is painted and the end
// point is not: from x 1 to 6 the pixels are 1 to 5, and drawn back from 6 to 1 they are 6 to 2.
struct LineCase {
    const char* name;
    Point from, to;
    int width;
    const char* picture;  // 10 rows of 10
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a case
// would be shown as the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class PainterLine : public testing::TestWithParam<LineCase> {};

TEST_P(PainterLine, DrawsTheExpectedPixels) {
    const LineCase& c = GetParam();
    Bitmap b(10, 10, kWhite);
    Painter p(b);
    p.DrawLine(c.from, c.to, c.width, kBlack);
    EXPECT_EQ(Picture(b), c.picture) << c.name;
}

// An even width has no middle row, and the extra one lies above or to the left: width 2 at y 5
// covers rows 4 and 5, width 3 covers 4 to 6. On the shallow slope y is x / 4, which gives 0,
// 0.25, 0.5 and 0.75; the half stays in row 0 and just the last pixel steps down.
INSTANTIATE_TEST_SUITE_P(
    Cases, PainterLine,
    testing::Values(LineCase{"horizontal, end point excluded",
                             {1, 2},
                             {6, 2},
                             1,
                             "..........\n..........\n.#####....\n..........\n..........\n"
                             "..........\n..........\n..........\n..........\n..........\n"},
                    LineCase{"horizontal right to left, end point excluded",
                             {6, 2},
                             {1, 2},
                             1,
                             "..........\n..........\n..#####...\n..........\n..........\n"
                             "..........\n..........\n..........\n..........\n..........\n"},
                    LineCase{"2-pixel rule covers the row above and the row itself",
                             {1, 5},
                             {9, 5},
                             2,
                             "..........\n..........\n..........\n..........\n.########.\n"
                             ".########.\n..........\n..........\n..........\n..........\n"},
                    LineCase{"3-pixel rule is centred",
                             {0, 5},
                             {3, 5},
                             3,
                             "..........\n..........\n..........\n..........\n###.......\n"
                             "###.......\n###.......\n..........\n..........\n..........\n"},
                    LineCase{"vertical 2-pixel line covers the column left of it and its own",
                             {5, 1},
                             {5, 4},
                             2,
                             "..........\n....##....\n....##....\n....##....\n..........\n"
                             "..........\n..........\n..........\n..........\n..........\n"},
                    LineCase{"diagonal",
                             {0, 0},
                             {4, 4},
                             1,
                             "#.........\n.#........\n..#.......\n...#......\n..........\n"
                             "..........\n..........\n..........\n..........\n..........\n"},
                    LineCase{"shallow slope steps once",
                             {0, 0},
                             {4, 1},
                             1,
                             "###.......\n...#......\n..........\n..........\n..........\n"
                             "..........\n..........\n..........\n..........\n..........\n"},
                    LineCase{"a line to its own start draws nothing",
                             {3, 3},
                             {3, 3},
                             1,
                             "..........\n..........\n..........\n..........\n..........\n"
                             "..........\n..........\n..........\n..........\n..........\n"}),
    [](const testing::TestParamInfo<LineCase>& info) {
        // Test names may hold only letters, digits and underscores, which the descriptive names do
        // not keep to, so the index makes the name: case0, case1 and so on.
        return "case" + std::to_string(info.index);
    });

TEST(Painter, FocusRectIsDottedAndUndoesItself) {
    Bitmap b(10, 10, kWhite);
    Painter p(b);
    // The frame covers x 1 to 6 and y 1 to 4, with a dot where x + y is even: row 1 has 1, 3 and
    // 5, row 2 has 6 alone (6 + 2 = 8), row 4 has 2, 4 and 6.
    p.DrawFocusRect({1, 1, 7, 5});
    EXPECT_EQ(Picture(b),
              "..........\n"
              ".#.#.#....\n"
              "......#...\n"
              ".#........\n"
              "..#.#.#...\n"
              "..........\n"
              "..........\n"
              "..........\n"
              "..........\n"
              "..........\n");
    // The dots invert what lies under them instead of painting black, so a second call with the
    // same rectangle and origin turns them white again.
    p.DrawFocusRect({1, 1, 7, 5});
    EXPECT_EQ(Picture(b), Picture(Bitmap(10, 10, kWhite)))
        << "drawing it twice restores the background";
}

TEST(Painter, FocusRectFollowsTheLogicalCheckerboard) {
    // The dots sit on logical (x + y) even, so a window moved by one pixel shows the same dots
    // relative to itself.
    Bitmap b(10, 10, kWhite);
    Painter p(b);
    // Logical x 0 and 2 land on bitmap x 1 and 3. Counted in bitmap coordinates, the dots would
    // fall on 2 and 4 instead.
    p.SetOrigin({1, 0});
    p.DrawFocusRect({0, 0, 4, 1});
    EXPECT_EQ(b.Pixel(1, 0), kBlack);
    EXPECT_EQ(b.Pixel(2, 0), kWhite);
    EXPECT_EQ(b.Pixel(3, 0), kBlack);
}

TEST(Painter, InvertRectFlipsColoursAndKeepsAlpha) {
    Bitmap b(10, 10, 0xFF123456u);
    Painter p(b);
    // Each colour byte becomes 255 minus itself, in hexadecimal 12 to ED, 34 to CB and 56 to A9,
    // while the top byte stays FF.
    p.InvertRect({0, 0, 2, 1});
    EXPECT_EQ(b.Pixel(0, 0), 0xFFEDCBA9u);
    EXPECT_EQ(b.Pixel(1, 0), 0xFFEDCBA9u);
    EXPECT_EQ(b.Pixel(2, 0), 0xFF123456u);
}

TEST(Painter, DrawImageBlendsByAlpha) {
    Bitmap b(10, 10, kWhite);
    Bitmap image(3, 1);
    image.SetPixel(0, 0, 0x00FF0000u);  // transparent
    image.SetPixel(1, 0, 0xFF000000u);  // opaque black
    image.SetPixel(2, 0, 0x80000000u);  // half black
    Painter p(b);
    p.SetOrigin({1, 1});
    p.DrawImage({2, 2}, image);
    EXPECT_EQ(b.Pixel(3, 3), kWhite);
    EXPECT_EQ(b.Pixel(4, 3), kBlack);
    Color half = b.Pixel(5, 3);
    EXPECT_EQ(half >> 24, 0xFFu);
    // Alpha 0x80 is 128 of 255, so the white below keeps 127 of 255 and the result is 127. The
    // tolerance of one allows for the rounding of the blend.
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 127, 1);
}

TEST(Painter, DrawImageIsClipped) {
    Bitmap b(10, 10, kWhite);
    Bitmap image(4, 4, 0xFF000000u);
    Painter p(b);
    p.SetClip({0, 0, 9, 9});
    // The image would cover x and y 7 to 10. The clip leaves 7 and 8, although row and column 9
    // exist in the bitmap.
    p.DrawImage({7, 7}, image);
    EXPECT_EQ(b.Pixel(8, 8), kBlack);
    EXPECT_EQ(b.Pixel(9, 9), kWhite);
    EXPECT_EQ(b.Pixel(9, 7), kWhite);
    // The image's first three rows and columns are cut away and its pixel (3, 3) lands on (0, 0).
    // A black (1, 1) would mean that the image had been shifted inside instead.
    p.DrawImage({-3, -3}, image);
    EXPECT_EQ(b.Pixel(0, 0), kBlack);
    EXPECT_EQ(b.Pixel(1, 1), kWhite);
}

}  // namespace
}  // namespace platform::gfx
