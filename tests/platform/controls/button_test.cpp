/*
 * Drives a push button with simulated mouse and key input and checks both the click notifications
 * it sends to its parent and the pixels it draws. The fixture builds a new parent and button for
 * each test and keeps the button's rectangle, from which the tests work out where to press and
 * which pixels to read. Input is followed by Pump, so that the messages are handled before a
 * result is read. Clicks are running totals within one test, so each expected count includes the
 * earlier ones.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "ui_support.h"

namespace {

using namespace ui_test;

class ButtonTest : public ::testing::Test {
protected:
    // The order matters: the windows need the headless start, and the rectangle needs the finished
    // button. It is read once, so a test that moved the button would have to read it again.
    void SetUp() override {
        StartHeadless();
        parent = MakeParent();
        button =
            MakeChild(parent, "BUTTON", "&Weiter", BS_PUSHBUTTON | WS_TABSTOP, 101, 20, 20, 80, 28);
        rect = WindowRect(button);
    }
    int CenterX() const { return (rect.left + rect.right) / 2; }
    int CenterY() const { return (rect.top + rect.bottom) / 2; }
    // Counts only BN_CLICKED from id 101, so other notifications and other controls, such as the
    // second button with id 102, do not disturb the totals.
    size_t Clicks() const {
        size_t n = 0;
        for (const Command& c : Commands())
            if (c.id == 101 && c.code == BN_CLICKED) ++n;
        return n;
    }

    HWND parent = nullptr;
    HWND button = nullptr;
    RECT rect{};
};

TEST_F(ButtonTest, ClickHappensOnReleaseInsideOnly) {
    PressMouse(CenterX(), CenterY());
    Pump();
    EXPECT_EQ(Clicks(), 0u) << "a press alone does not click";
    EXPECT_EQ(GetFocus(), button) << "a press gives the button the focus";
    ReleaseMouse(CenterX() + 5, CenterY());
    Pump();
    EXPECT_EQ(Clicks(), 1u) << "released inside";

    PressMouse(CenterX(), CenterY());
    // 30 pixels past the right edge is clearly outside, and the total has to stay at 1.
    ReleaseMouse(rect.right + 30, CenterY());
    Pump();
    EXPECT_EQ(Clicks(), 1u) << "pressed inside, released outside";

    // Leaving and coming back before the release still clicks.
    PressMouse(CenterX(), CenterY());
    MoveMouse(rect.right + 30, CenterY());
    ReleaseMouse(CenterX(), CenterY());
    Pump();
    EXPECT_EQ(Clicks(), 2u) << "back inside before the release";
}

TEST_F(ButtonTest, PressedLookFollowsThePointer) {
    const platform::gfx::Color white = AsScreenColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    const platform::gfx::Color shadow = AsScreenColor(GetSysColor(COLOR_BTNSHADOW));
    const int x = rect.left + 1, y = rect.top + 1;  // just inside the frame
    EXPECT_EQ(ScreenPixel(x, y), white) << "raised: highlight at the top left";
    // `right` and `bottom` lie one past the last pixel: right - 1 is the frame, and right - 2 is
    // the first pixel inside it.
    EXPECT_EQ(ScreenPixel(rect.right - 2, rect.bottom - 2), shadow)
        << "raised: shadow at the bottom right";
    PressMouse(CenterX(), CenterY());
    Pump();
    EXPECT_EQ(ScreenPixel(x, y), shadow) << "pressed: shadow at the top left";
    // The mouse button is still held here, so the raised look comes from the pointer's position
    // alone and not from a release.
    MoveMouse(rect.right + 30, CenterY());
    Pump();
    EXPECT_EQ(ScreenPixel(x, y), white) << "pointer outside: raised again";
    ReleaseMouse(rect.right + 30, CenterY());
    Pump();
}

TEST_F(ButtonTest, FrameCornersAndDefaultFrame) {
    const platform::gfx::Color black = AsScreenColor(GetSysColor(COLOR_WINDOWFRAME));
    const platform::gfx::Color white = AsScreenColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_NE(ScreenPixel(rect.left, rect.top), black) << "corner pixel left out";
    EXPECT_EQ(ScreenPixel(rect.left + 1, rect.top), black) << "top edge";
    EXPECT_EQ(ScreenPixel(rect.left, rect.top + 1), black) << "left edge";
    EXPECT_EQ(ScreenPixel(rect.left + 1, rect.top + 1), white) << "push button: one-pixel frame";

    // Placed at x 120, clear of the first button, which covers 20 to 99. Its frame is one pixel
    // thicker, so the highlight begins at offset 2 instead of 1.
    HWND defaultButton = MakeChild(parent, "BUTTON", "OK", BS_DEFPUSHBUTTON, 102, 120, 20, 80, 28);
    const RECT d = WindowRect(defaultButton);
    EXPECT_EQ(ScreenPixel(d.left + 1, d.top + 1), black)
        << "default button: the frame is two pixels";
    EXPECT_EQ(ScreenPixel(d.left + 2, d.top + 2), white);
    // The reply is a set of flags, so it is masked before the comparison; a button may report
    // other bits beside this one.
    EXPECT_EQ(SendMessage(defaultButton, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
              DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON,
              DLGC_UNDEFPUSHBUTTON);
}

TEST_F(ButtonTest, FocusRectangleShowsWithTheFocus) {
    const platform::gfx::Color face = AsScreenColor(GetSysColor(COLOR_BTNFACE));
    // Counts the pixels that are not face-coloured, 4 pixels in from each edge to leave out frame
    // and relief: 72 by 20 of the button's 80 by 28. The alpha byte is set before comparing, so
    // only the colour decides. The label is counted too, which is why the tests compare with the
    // unfocused count and not with zero.
    auto marks = [&] {
        const platform::gfx::Bitmap& screen = ComposedScreen();
        int count = 0;
        for (int y = rect.top + 4; y < rect.bottom - 4; ++y)
            for (int x = rect.left + 4; x < rect.right - 4; ++x)
                if ((screen.Pixel(x, y) | 0xFF000000u) != face) ++count;
        return count;
    };
    const int unfocused = marks();
    SetFocus(button);
    Pump();
    EXPECT_GT(marks(), unfocused + 20) << "dotted rectangle around the label";
    SetFocus(parent);
    Pump();
    // Equality and not a limit: the rectangle must disappear completely, without leaving dots or
    // damaging the label.
    EXPECT_EQ(marks(), unfocused);
}

// Outside a dialog a push button answers Space alone: Enter belongs to the dialog manager or to
// the window procedure of the button's parent. A press released outside leaves the focus on the
// button, where Enter must not click it.
TEST_F(ButtonTest, SpaceClicksTheFocusedButtonAndEnterDoesNot) {
    PressMouse(CenterX(), CenterY());
    ReleaseMouse(rect.right + 30, CenterY());
    Pump();
    // Both preconditions stop the test if they fail, because without the focus the key checks
    // below would prove nothing.
    ASSERT_EQ(GetFocus(), button);
    ASSERT_EQ(Clicks(), 0u);
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Clicks(), 0u) << "Enter";
    Key(VK_SPACE);
    Pump();
    EXPECT_EQ(Clicks(), 1u) << "Space";
    Type("x");
    Pump();
    EXPECT_EQ(Clicks(), 1u) << "other characters do nothing";
}

TEST_F(ButtonTest, DisabledButtonIgnoresTheMouse) {
    // The button is disabled after its creation, so the style it was made with plays no part.
    EnableWindow(button, FALSE);
    Click(CenterX(), CenterY());
    Pump();
    EXPECT_EQ(Clicks(), 0u);
}

}  // namespace
