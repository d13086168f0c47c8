// Update regions, BeginPaint/EndPaint, GetDC and the composed framebuffer.
#include <filesystem>

#include <gmock/gmock.h>

#include "platform/gfx/png.h"
#include "platform/user/inspect.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using ::testing::ElementsAre;

// COLORREF keeps red in its low byte, so the channels are taken apart and put together again
// through Rgb before a pixel is compared. The comparisons with ScreenPixel also need Rgb to give a
// top byte of 0xFF.
platform::gfx::Color ToColor(COLORREF c) {
    return platform::gfx::Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Composes the screen anew on each call, so a test sees whatever was drawn just before. The top
// byte is forced to 0xFF to match ToColor, so only red, green and blue decide a comparison.
platform::gfx::Color ScreenPixel(int x, int y) {
    return platform::user::ComposeScreen().Pixel(x, y) | 0xFF000000u;
}

// Pixels are read in screen coordinates while windows draw in client coordinates. Going through
// ClientToScreen spares the tests from adding up the parent's frame, its caption and the child's
// border by hand.
POINT ClientOnScreen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

class Painting : public UserTest {};

TEST_F(Painting, UpdateRegionIsTheUnionAndEraseHappensOnce) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // Creating a visible window leaves it with an update region of its own. Pumping paints that
    // away, so the checks below start from an empty region.
    Pump();
    RECT r;
    EXPECT_FALSE(GetUpdateRect(hwnd, &r, FALSE));
    // r has not been set before, so this also shows that the call writes an empty rectangle when
    // there is nothing to update.
    EXPECT_TRUE(IsRectEmpty(&r));

    RECT a{10, 10, 20, 20}, b{50, 40, 60, 70};
    InvalidateRect(hwnd, &a, FALSE);
    // The region is kept as one bounding rectangle: left min(10, 50) = 10, top min(10, 40) = 10,
    // right max(20, 60) = 60, bottom max(20, 70) = 70. The TRUE here is enough to ask for an
    // erase, although the first call passed FALSE.
    InvalidateRect(hwnd, &b, TRUE);
    EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE)) << "the program asks without a rectangle";
    ASSERT_TRUE(GetUpdateRect(hwnd, &r, FALSE));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 70);

    Clear();
    // Asking with TRUE sends WM_ERASEBKGND at once and drops the pending erase, but the region
    // itself stays, so the second call still answers TRUE without erasing again.
    EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, TRUE));
    EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, TRUE));
    // WM_ERASEBKGND counts as noise, so the log has to be asked for in full.
    EXPECT_THAT(Messages(hwnd, true), ElementsAre(WM_ERASEBKGND))
        << "erased once, by the first call";

    Clear();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(Messages(hwnd, true).empty()) << "already erased";
    EXPECT_FALSE(ps.fErase);
    EXPECT_EQ(ps.rcPaint.left, 10);
    EXPECT_EQ(ps.rcPaint.bottom, 70);
    // The region is empty from BeginPaint on, not from EndPaint. That is also why the PeekMessage
    // at the end finds no further WM_PAINT.
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE)) << "BeginPaint validates";
    EndPaint(hwnd, &ps);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Painting, ValidateRectRemovesWholeStripsOfTheUnion) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    struct Case {
        const char* name;
        RECT validated;
        bool left;
        RECT remaining;
    };
    // Invalid before each case is {10, 10, 90, 90}. As one rectangle it can only shrink by a strip
    // that spans a whole side: {0, 0, 100, 30} covers x from 10 to 90, so the top moves from 10 to
    // 30. {40, 40, 60, 60} spans no side, and cutting it out would leave a shape that one
    // rectangle cannot hold.
    const Case cases[] = {
        {"top strip", {0, 0, 100, 30}, true, {10, 30, 90, 90}},
        {"right strip", {50, 0, 100, 100}, true, {10, 10, 50, 90}},
        {"all of it", {0, 0, 100, 100}, false, {0, 0, 0, 0}},
        {"a hole: the union stays", {40, 40, 60, 60}, true, {10, 10, 90, 90}},
    };
    for (const Case& c : cases) {
        // A null rectangle validates the whole window. Without this, what the previous case left
        // would join the union of the next one.
        ValidateRect(hwnd, nullptr);
        RECT all{10, 10, 90, 90};
        InvalidateRect(hwnd, &all, FALSE);
        ValidateRect(hwnd, &c.validated);
        RECT r;
        EXPECT_EQ(GetUpdateRect(hwnd, &r, FALSE) != 0, c.left) << c.name;
        // When nothing is left the return value alone is checked, so the zero rectangle in that
        // case's row is not compared.
        if (c.left) {
            EXPECT_TRUE(EqualRect(&r, &c.remaining))
                << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        }
    }
}

TEST_F(Painting, ThePaintDcIsClippedToTheUpdateRectangle) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
    // The first paint fills the window with the class brush, COLOR_WINDOW. The pixels checked
    // outside the clip below rely on that colour being there already.
    Pump();
    RECT part{20, 20, 40, 30};
    InvalidateRect(hwnd, &part, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Larger than the invalid part on each side, so that only the clip of the paint DC can limit
    // the fill.
    RECT everything{0, 0, 100, 100};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRect(dc, &everything, black);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(ScreenPixel(10 + 20, 10 + 20), ToColor(RGB(0, 0, 0)));
    // Right and bottom are exclusive: for {20, 20, 40, 30} the last painted client pixel is (39,
    // 29). The window sits at (10, 10) without a frame, hence the 10 added to each coordinate.
    EXPECT_EQ(ScreenPixel(10 + 39, 10 + 29), ToColor(RGB(0, 0, 0)));
    EXPECT_EQ(ScreenPixel(10 + 40, 10 + 29), ToColor(GetSysColor(COLOR_WINDOW)))
        << "right edge excluded";
    EXPECT_EQ(ScreenPixel(10 + 19, 10 + 25), ToColor(GetSysColor(COLOR_WINDOW)));
}

// The progress bar draws through GetDC on a child control.
TEST_F(Painting, GetDcDrawingOnAChildLandsOnTheScreenWithinTheChild) {
    HWND main = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, 20, 20, 200, 150);
    HWND child = Make(WS_CHILD | WS_VISIBLE | WS_BORDER, 30, 40, 60, 20, main, 104);
    Pump();
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Reaches past the child on all four sides, so the clip of the DC decides where the blue ends.
    RECT all{-50, -50, 500, 500};
    FillRect(dc, &all, blue);
    // The brush was handed to FillRect and never selected into the DC, so it can be deleted before
    // the DC is released.
    DeleteObject(blue);
    ReleaseDC(child, dc);
    POINT inside = ClientOnScreen(child, 0, 0);
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 58) << "WS_BORDER takes a pixel on each side";
    EXPECT_EQ(ScreenPixel(inside.x, inside.y), ToColor(RGB(0, 0, 255)));
    // The child is 60 by 20 outside and 58 by 18 inside its border, which makes (57, 17) its last
    // client pixel.
    EXPECT_EQ(ScreenPixel(inside.x + 57, inside.y + 17), ToColor(RGB(0, 0, 255)));
    EXPECT_EQ(ScreenPixel(inside.x - 1, inside.y), ToColor(RGB(0, 0, 0)))
        << "the child's border is not drawn over";
    // Client column 58 is outer column 59, the right border line. Column 60 in the next check is
    // already beyond the child and shows the parent.
    EXPECT_EQ(ScreenPixel(inside.x + 58, inside.y), ToColor(RGB(0, 0, 0)));
    EXPECT_EQ(ScreenPixel(inside.x + 60, inside.y), ToColor(GetSysColor(COLOR_WINDOW)))
        << "the parent is untouched";
}

TEST_F(Painting, ParentInvalidationRepaintsTheChildrenItCovers) {
    HWND main = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 150);
    HWND inside = Make(WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 20, main, 1);
    HWND outside = Make(WS_CHILD | WS_VISIBLE, 120, 100, 50, 20, main, 2);
    Pump();
    Clear();
    // Covers the first child, which spans 10 to 60 across and 10 to 30 down, and stays clear of
    // the second, which starts at (120, 100).
    RECT part{0, 0, 100, 50};
    InvalidateRect(main, &part, TRUE);
    Pump();
    std::vector<std::pair<HWND, UINT>> paints;
    // Messages gives the messages without their windows, so the raw log is read here to check the
    // order across windows.
    for (const Logged& l : Log()) {
        if (l.message == WM_PAINT || l.message == WM_NCPAINT)
            paints.emplace_back(l.hwnd, l.message);
    }
    std::vector<std::pair<HWND, UINT>> expected = {
        {main, WM_PAINT}, {inside, WM_NCPAINT}, {inside, WM_PAINT}};
    EXPECT_EQ(paints, expected)
        << "the parent paints first; the child it covered after it; the other not";
    (void)outside;
}

TEST_F(Painting, TopmostWindowsStayAboveAndActivationRaisesWithinTheBand) {
    // Made first, yet it must stay in front of the two ordinary windows made and activated after
    // it.
    HWND topmost = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, WS_EX_TOPMOST);
    HWND first = Make(WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
    HWND second = Make(WS_POPUP | WS_VISIBLE, 60, 60, 100, 100);
    Pump();
    EXPECT_EQ(GetWindow(second, GW_HWNDFIRST), topmost);
    // A new window goes to the top of its own band, so the later of the two ordinary windows comes
    // first.
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
    SetActiveWindow(first);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), first)
        << "activation raises, below the topmost band";
    // (70, 70) lies in all three windows, so the topmost one answers. (120, 120) lies only in the
    // two ordinary ones, where the window just activated wins.
    POINT p{70, 70};
    EXPECT_EQ(WindowFromPoint(p), topmost);
    p = {120, 120};
    EXPECT_EQ(WindowFromPoint(p), first);

    // Moves the window to the head of the topmost band and sets WS_EX_TOPMOST on it. The order is
    // now second, topmost, first.
    SetWindowPos(second, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(second, GW_HWNDFIRST), second);
    EXPECT_TRUE(GetWindowLong(second, GWL_EXSTYLE) & WS_EX_TOPMOST);
    p = {70, 70};
    EXPECT_EQ(WindowFromPoint(p), second);

    // The composed screen shows the same order: paint each window a colour of its own.
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    const HWND windows[] = {topmost, first, second};
    for (int i = 0; i < 3; ++i) {
        HDC dc = GetDC(windows[i]);
        HBRUSH brush = CreateSolidBrush(colors[i]);
        RECT all{0, 0, 100, 100};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(windows[i], dc);
    }
    // The second window starts at 60, so (55, 55) shows topmost, although first was filled after
    // it: the z order decides, not the order of drawing. (55, 105) lies below topmost, which ends
    // at 100, and left of second, so first shows through.
    EXPECT_EQ(ScreenPixel(70, 70), ToColor(colors[2]));
    EXPECT_EQ(ScreenPixel(55, 55), ToColor(colors[0]));
    EXPECT_EQ(ScreenPixel(55, 105), ToColor(colors[1]));
    EXPECT_EQ(ScreenPixel(300, 200), ToColor(GetSysColor(COLOR_BACKGROUND))) << "desktop";
}

// A window like the wizard, with the frame pieces a person checks by eye in the picture.
TEST_F(Painting, SampleWindowFrameAndPicture) {
    HWND main = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 20, 20, 260,
                     180, nullptr, 0, 0, "Kalvero Selbstentpackendes Archiv");
    // No pixel of these two children is checked below. They put a scroll bar and a dialog frame
    // into the saved picture.
    Make(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 10, 10, 120, 60, main, 103);
    Make(WS_CHILD | WS_VISIBLE | WS_DLGFRAME, 10, 90, 200, 18, main, 104);
    HWND other = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 200, 150, 110, 80, nullptr,
                      0, 0, "Andere");
    SetActiveWindow(main);
    Pump();
    const platform::gfx::Bitmap& fb = platform::user::ComposeScreen();
    // Does nothing when the directory is already there.
    std::filesystem::create_directories(SFX_TEST_OUTPUT);
    EXPECT_TRUE(
        platform::gfx::WritePng(fb, std::string(SFX_TEST_OUTPUT) + "/user_sample_window.png"));

    // Reads the bitmap composed above without composing again, so the checks see the same picture
    // that was saved.
    auto at = [&](int x, int y) { return fb.Pixel(x, y) | 0xFF000000u; };
    // The sizing frame is 4 pixels wide: a black line at 20, the frame colour inside it and a
    // black line at 23. The caption therefore starts at 20 + 4, its menu box fills 18 columns, and
    // the line after the box is at offset 18.
    EXPECT_EQ(at(20, 20), ToColor(RGB(0, 0, 0))) << "outer frame line";
    EXPECT_EQ(at(22, 100), ToColor(GetSysColor(COLOR_ACTIVEBORDER))) << "sizing frame";
    EXPECT_EQ(at(23, 100), ToColor(RGB(0, 0, 0))) << "inner frame line";
    EXPECT_EQ(at(20 + 4 + 1, 20 + 4 + 1), ToColor(GetSysColor(COLOR_BTNFACE))) << "system-menu box";
    EXPECT_EQ(at(20 + 4 + 18, 20 + 4 + 5), ToColor(RGB(0, 0, 0))) << "line after the box";
    EXPECT_EQ(at(20 + 4 + 20, 20 + 4 + 1), ToColor(GetSysColor(COLOR_ACTIVECAPTION)))
        << "active caption";
    // The caption takes 19 lines: 18 in its own colour, offsets 0 to 17, then this black one at
    // offset 18.
    EXPECT_EQ(at(20 + 4 + 20, 20 + 4 + 18), ToColor(RGB(0, 0, 0))) << "line under the caption";
    EXPECT_EQ(at(200 + 30, 150 + 3), ToColor(GetSysColor(COLOR_INACTIVECAPTION)))
        << "inactive caption";
    // The title is white on the active caption somewhere in its middle.
    int white = 0;
    // Starts right of the menu box, and the rows end at 41, just above the line under the caption
    // at 42. Only a lower bound is checked afterwards, so the test does not depend on the exact
    // glyph shapes.
    for (int x = 60; x < 260; ++x) {
        for (int y = 25; y < 42; ++y) white += at(x, y) == ToColor(RGB(255, 255, 255));
    }
    EXPECT_GT(white, 50) << "title text";
    (void)other;
}

}  // namespace
}  // namespace user_test
