// Pixel checks of GDI's drawing calls through surface DCs over small bitmaps.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/surface.h"

namespace {

// These are the pixel values of the bitmap, not COLORREFs. Tests that pass RGB values or raw
// numbers to GDI compare the outcome with these, so they also check the conversion between the
// two.
constexpr platform::gfx::Color kWhite = platform::gfx::Rgb(255, 255, 255);
constexpr platform::gfx::Color kBlack = platform::gfx::Rgb(0, 0, 0);
constexpr platform::gfx::Color kBlue = platform::gfx::Rgb(0, 0, 255);

// Each test gets a fresh white bitmap of 10 by 10 pixels and a DC that draws straight into it. A
// test draws through the DC and then reads the bitmap itself, mostly row by row as text, so no
// drawing call is checked by means of another one.
class GdiDrawing : public testing::Test {
protected:
    void SetUp() override {
        dc_ = platform::gdi::CreateSurfaceDC(&store_, {0, 0}, store_.Bounds(), nullptr);
    }
    void TearDown() override { platform::gdi::DestroySurfaceDC(dc_); }

    // One row of the store: '.' white, '#' black, 'b' blue, '?' other.
    std::string Row(int y) const {
        std::string out;
        for (int x = 0; x < store_.Width(); ++x) {
            platform::gfx::Color c = store_.Pixel(x, y);
            // A colour outside the three known ones becomes a question mark, so a blended or
            // wrongly converted pixel fails the comparison of the row.
            out += c == kWhite ? '.' : c == kBlack ? '#' : c == kBlue ? 'b' : '?';
        }
        return out;
    }

    // The DC works on this bitmap without owning it. TearDown destroys the DC first, while the
    // bitmap still exists.
    platform::gfx::Bitmap store_{10, 10, kWhite};
    HDC dc_ = nullptr;
};

TEST_F(GdiDrawing, FillRectLeavesRightAndBottomEdgesOut) {
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    // Right and bottom are not part of the rectangle: it covers x 2 to 4 and y 2 to 3, which is
    // three pixels by two.
    RECT r{2, 2, 5, 4};
    EXPECT_EQ(FillRect(dc_, &r, black), 1);
    EXPECT_EQ(Row(1), "..........");
    EXPECT_EQ(Row(2), "..###.....");
    EXPECT_EQ(Row(3), "..###.....");
    EXPECT_EQ(Row(4), "..........");
    RECT backwards{8, 8, 6, 6};
    FillRect(dc_, &backwards, black);
    EXPECT_EQ(Row(7), "..........") << "a reversed rectangle is empty";
    // The small number stands where a handle is expected. It must be recognised as no brush and
    // refused with 0.
    EXPECT_EQ(FillRect(dc_, &r, reinterpret_cast<HBRUSH>(uintptr_t{COLOR_BTNFACE + 1})), 0)
        << "a system colour number is no brush";
    EXPECT_EQ(FillRect(dc_, &r, GetStockObject(BLACK_PEN)), 0) << "nor is a pen";
    // The null brush is a valid brush that paints nothing, so the call succeeds and the black
    // pixels from before stay.
    EXPECT_EQ(FillRect(dc_, &r, GetStockObject(NULL_BRUSH)), 1);
    EXPECT_EQ(Row(2), "..###.....");
    DeleteObject(black);
}

TEST_F(GdiDrawing, ColorrefIsBlueGreenRed) {
    // A COLORREF keeps red in its lowest byte and blue in its third, so 0x00FF0000 is full blue
    // here although it would be red in the usual RGB order.
    HBRUSH brush = CreateSolidBrush(0x00FF0000);  // the program's progress blue
    RECT r{0, 0, 1, 1};
    FillRect(dc_, &r, brush);
    EXPECT_EQ(store_.Pixel(0, 0), kBlue);
    EXPECT_EQ(GetPixel(dc_, 0, 0), 0x00FF0000u);
    DeleteObject(brush);
}

// The progress bar: control 104's inner rectangle, a blue part from the per mille and the white
// rest, both filled with FillRect.
TEST_F(GdiDrawing, ProgressBarSplitsBlueAndWhite) {
    struct Case {
        int32_t permille;
        const char* row;
    };
    // The frame's band (x 0 and 9) stays black: the bar never paints it.
    const Case cases[] = {
        {0, "#........#"}, {500, "#bbbb....#"}, {1000, "#bbbbbbbb#"}, {1, "#........#"}};
    for (const Case& c : cases) {
        // Start from black so that both fills show.
        platform::gfx::Bitmap bar(10, 3, kBlack);
        // This DC belongs to the bitmap of the current case and must be destroyed before that
        // bitmap goes out of scope at the end of the round.
        HDC dc = platform::gdi::CreateSurfaceDC(&bar, {0, 0}, bar.Bounds(), nullptr);
        RECT inner{1, 1, 9, 2};
        RECT filled = inner;
        // The inner width is 8. At 500 the product 4000 / 1000 gives 4, so the blue part runs from
        // x 1 to 4; at 1 the division gives 0 and no blue shows. Multiplying first matters, since
        // 500 / 1000 alone would already be 0.
        filled.right =
            inner.left + static_cast<int>(c.permille * (inner.right - inner.left) / 1000);
        HBRUSH blue = CreateSolidBrush(0x00FF0000);
        FillRect(dc, &filled, blue);
        DeleteObject(blue);
        RECT rest = inner;
        // The white part starts exactly where the blue one ends, so there is neither a gap nor an
        // overlap. At 0 or 1000 one of the two rectangles is empty and paints nothing.
        rest.left = filled.right;
        HBRUSH white = CreateSolidBrush(0x00FFFFFF);
        FillRect(dc, &rest, white);
        DeleteObject(white);
        std::string row;
        for (int x = 0; x < 10; ++x) {
            platform::gfx::Color p = bar.Pixel(x, 1);
            row += p == kWhite ? '.' : p == kBlue ? 'b' : '#';
        }
        EXPECT_EQ(row, c.row) << "per mille " << c.permille;
        // The inner rectangle covers row 1 only, so the rows above and below must still be black.
        EXPECT_EQ(bar.Pixel(5, 0), kBlack) << "per mille " << c.permille;
        EXPECT_EQ(bar.Pixel(5, 2), kBlack) << "per mille " << c.permille;
        platform::gdi::DestroySurfaceDC(dc);
    }
}

TEST_F(GdiDrawing, TwoPixelRuleWithMoveToLineTo) {
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc_, pen);
    EXPECT_EQ(MoveTo(dc_, 1, 5), 0u) << "the previous position: the origin";
    // A pen two pixels wide at y 5 covers rows 4 and 5. The end point is left out, so the line
    // runs from x 1 to 7.
    EXPECT_TRUE(LineTo(dc_, 8, 5));
    EXPECT_EQ(Row(3), "..........");
    EXPECT_EQ(Row(4), ".#######..");
    EXPECT_EQ(Row(5), ".#######..");
    EXPECT_EQ(Row(6), "..........");
    EXPECT_EQ(MoveTo(dc_, 0, 0), MAKELONG(8, 5)) << "LineTo moved the current position to its end";
    // The old pen goes back into the DC first, because a pen must not be deleted while it is
    // selected.
    SelectObject(dc_, old);
    DeleteObject(pen);
}

TEST_F(GdiDrawing, NullPenDrawsNoLineButMoves) {
    SelectObject(dc_, GetStockObject(NULL_PEN));
    MoveTo(dc_, 0, 0);
    LineTo(dc_, 9, 0);
    EXPECT_EQ(Row(0), "..........");
    // The position is returned with x in the low word and y in the high word. It has moved to (9,
    // 0) although nothing was drawn.
    EXPECT_EQ(MoveTo(dc_, 0, 0), MAKELONG(9, 0));
}

TEST_F(GdiDrawing, SurfaceOriginAndClip) {
    // A child window at (3, 2) of the store, 4 x 3, whose right column is covered.
    HDC child = platform::gdi::CreateSurfaceDC(&store_, {3, 2}, {3, 2, 6, 5}, nullptr);
    HBRUSH black = CreateSolidBrush(0);
    // The rectangle is larger than the window on every side, so the shape that appears is the clip
    // alone: x 3 to 5 and y 2 to 4 of the store.
    RECT all{-10, -10, 100, 100};
    FillRect(child, &all, black);
    EXPECT_EQ(Row(1), "..........");
    EXPECT_EQ(Row(2), "...###....");
    EXPECT_EQ(Row(4), "...###....");
    EXPECT_EQ(Row(5), "..........");
    EXPECT_EQ(GetPixel(child, 0, 0), 0u);
    // The point (3, 0) of the child is (6, 2) in the store, just past the right edge of the clip.
    EXPECT_EQ(GetPixel(child, 3, 0), 0xFFFFFFFFu) << "outside the clip reads as invalid";

    // The same DC now starts at (0, 7). The point (1, 1) lands on (1, 8), while (1, 5) would be
    // row 12, below both the clip and the bitmap.
    platform::gdi::RetargetSurfaceDC(child, &store_, {0, 7}, {0, 7, 10, 10});
    EXPECT_EQ(SetPixel(child, 1, 1, RGB(0, 0, 255)), RGB(0, 0, 255));
    EXPECT_EQ(store_.Pixel(1, 8), kBlue);
    EXPECT_EQ(SetPixel(child, 1, 5, RGB(0, 0, 255)), 0xFFFFFFFFu) << "clipped";
    DeleteObject(black);
    platform::gdi::DestroySurfaceDC(child);
}

TEST_F(GdiDrawing, ViewportOriginAndIntersectClipRect) {
    EXPECT_EQ(SetViewportOrg(dc_, 2, 1), 0u);
    // The result is the kind of region that is left: 2 for a single rectangle and 1, as in the
    // last check, for an empty one.
    EXPECT_EQ(IntersectClipRect(dc_, 0, 0, 3, 3), 2) << "logical, so bitmap (2, 1)..(5, 4)";
    HBRUSH black = CreateSolidBrush(0);
    RECT all{-5, -5, 20, 20};
    FillRect(dc_, &all, black);
    EXPECT_EQ(Row(0), "..........");
    EXPECT_EQ(Row(1), "..###.....");
    EXPECT_EQ(Row(3), "..###.....");
    EXPECT_EQ(Row(4), "..........");
    // The clip stays where it was set when the viewport moves on.
    EXPECT_EQ(SetViewportOrg(dc_, 0, 0), MAKELONG(2, 1));
    // The point (6, 2) lies outside the clip of x 2 to 4. Had the clip moved or been dropped with
    // the viewport, the pixel could have turned blue.
    SetPixel(dc_, 6, 2, RGB(0, 0, 255));
    EXPECT_EQ(store_.Pixel(6, 2), kWhite);
    EXPECT_EQ(IntersectClipRect(dc_, 8, 8, 9, 9), 1) << "nothing left";
    DeleteObject(black);
}

TEST_F(GdiDrawing, RectangleFramesWithThePenAndFillsWithTheBrush) {
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc_, blue);
    // No pen was selected, so the frame comes from the black default pen. It covers x 1 to 5 and y
    // 1 to 4, and the brush fills the inside.
    EXPECT_TRUE(Rectangle(dc_, 1, 1, 6, 5));
    EXPECT_EQ(Row(0), "..........");
    EXPECT_EQ(Row(1), ".#####....");
    EXPECT_EQ(Row(2), ".#bbb#....");
    EXPECT_EQ(Row(3), ".#bbb#....");
    EXPECT_EQ(Row(4), ".#####....");
    EXPECT_EQ(Row(5), "..........");
    SelectObject(dc_, GetStockObject(NULL_PEN));
    Rectangle(dc_, 6, 6, 9, 9);
    // The corners (6, 6) and (9, 9) would give three pixels each way with a pen; without one the
    // fill covers only x 6 to 7 and y 6 to 7.
    EXPECT_EQ(Row(6), "......bb..") << "without a pen one pixel smaller";
    EXPECT_EQ(Row(8), "..........");
    // A stock brush takes the place of the blue one, so that it is no longer selected when it is
    // deleted.
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

TEST_F(GdiDrawing, FrameRectInvertRectAndFocusRect) {
    HBRUSH black = CreateSolidBrush(0);
    RECT frame{0, 0, 4, 3};
    EXPECT_EQ(FrameRect(dc_, &frame, black), 1);
    EXPECT_EQ(Row(0), "####......");
    EXPECT_EQ(Row(1), "#..#......");
    EXPECT_EQ(Row(2), "####......");
    // Inverting turns the black frame white and the white inside black. The second call below
    // restores the picture, as each pixel is inverted twice.
    InvertRect(dc_, &frame);
    EXPECT_EQ(Row(0), "..........");
    EXPECT_EQ(Row(1), ".##.......");
    InvertRect(dc_, &frame);
    RECT focus{5, 5, 9, 8};
    DrawFocusRect(dc_, &focus);
    // Of the border pixels, those with an even sum of x and y are inverted: (5, 5) and (7, 5) in
    // this row, (8, 6) in the next.
    EXPECT_EQ(Row(5), ".....#.#..");
    EXPECT_EQ(Row(6), "........#.");
    EXPECT_EQ(Row(7), ".....#.#..");
    DrawFocusRect(dc_, &focus);
    EXPECT_EQ(Row(5), "..........") << "XOR: the second call removes it";
    DeleteObject(black);
}

TEST_F(GdiDrawing, PatBltOperations) {
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc_, blue);
    EXPECT_TRUE(PatBlt(dc_, 0, 0, 3, 1, PATCOPY));
    // Starting at (4, 2), a width of -2 and a height of -1 cover x 2 to 3 in row 1. Row 2, where
    // the call starts, stays untouched.
    EXPECT_TRUE(PatBlt(dc_, 4, 2, -2, -1, BLACKNESS)) << "negative sizes extend left and up";
    EXPECT_TRUE(PatBlt(dc_, 0, 2, 2, 1, DSTINVERT));
    EXPECT_TRUE(PatBlt(dc_, 0, 3, 4, 1, BLACKNESS));
    EXPECT_TRUE(PatBlt(dc_, 1, 3, 2, 1, WHITENESS));
    // The refused call covers a pixel that is already blue, so the check of row 0 also shows that
    // nothing was painted.
    EXPECT_FALSE(PatBlt(dc_, 0, 0, 1, 1, SRCCOPY)) << "needs a source";
    EXPECT_EQ(Row(0), "bbb.......");
    EXPECT_EQ(Row(1), "..##......");
    EXPECT_EQ(Row(2), "##........");
    EXPECT_EQ(Row(3), "#..#......");
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

TEST_F(GdiDrawing, DrawImageWithAlpha) {
    platform::gfx::Bitmap image(2, 1);
    // The top byte is the alpha value. The first pixel is blue but fully transparent and must
    // leave the white alone; the second is the same blue, fully opaque.
    image.SetPixel(0, 0, 0x000000FFu);
    image.SetPixel(1, 0, 0xFF0000FFu);
    SetViewportOrg(dc_, 1, 1);
    // The viewport adds (1, 1), so the image starts at (3, 3) and its opaque second pixel falls on
    // x 4.
    platform::gdi::DrawImage(dc_, 2, 2, image);
    EXPECT_EQ(Row(3), "....b.....");
}

TEST(GdiMemoryDc, DrawsIntoItsOwnPixelOnly) {
    // A new memory DC holds a bitmap of one pixel until another is selected. The fill reaches far
    // beyond it, yet only (0, 0) can be read back.
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH black = CreateSolidBrush(0);
    RECT r{-5, -5, 5, 5};
    EXPECT_EQ(FillRect(dc, &r, black), 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), 0u);
    EXPECT_EQ(GetPixel(dc, 1, 0), 0xFFFFFFFFu);
    // Text that does not fit on the single pixel is clipped and still counts as success.
    EXPECT_TRUE(TextOut(dc, 0, 0, "Xj", 2));
    DeleteObject(black);
    DeleteDC(dc);
}

}  // namespace
