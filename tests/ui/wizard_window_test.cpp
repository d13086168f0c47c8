// The wizard window's frame and keys, with real input: the sizing borders do not size it, the
// caption moves it, and keys other than Enter and Escape do nothing.
#include <gtest/gtest.h>

#include <string>

#include "common/globals.h"
#include "ui/wizard_run.h"

namespace {

using wizardtest::IdleSteps;
using wizardtest::WizardRun;

// Plays one session of the wizard against the real window and compares outer rectangles before and
// after each drag. The steps are queued first and run only inside RunSteps, at idle moments, so
// the locals they capture by reference must live until it returns. The rectangle taken in the
// first steps is the yardstick for the later ones, which makes their order matter.
class WizardWindow : public WizardRun {};

RECT Outer() {
    RECT outer;
    GetWindowRect(hwndMain, &outer);
    return outer;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WizardWindow, FrameKeepsItsSizeAndTheCaptionMovesIt) {
    RECT start{};
    // Points on the eight sizing borders and corners, 1 pixel inside the outer rectangle.
    struct Grip {
        const char* name;
        int x, y;  // 0 left/top edge, 1 middle, 2 right/bottom edge
    } grips[] = {{"left", 0, 1},        {"right", 2, 1},       {"top", 1, 0},
                 {"bottom", 1, 2},      {"top left", 0, 0},    {"top right", 2, 0},
                 {"bottom left", 0, 2}, {"bottom right", 2, 2}};
    // The right and bottom of a RECT lie just outside the window, hence 2 there and 1 on the low
    // side: edges 100 and 500 give 101, 300 and 498.
    auto at = [](const RECT& r, int where, bool horizontal) {
        const int low = horizontal ? r.left : r.top;
        const int high = horizontal ? r.right : r.bottom;
        return where == 0 ? low + 1 : where == 2 ? high - 2 : (low + high) / 2;
    };
    IdleSteps steps;
    steps.Then([] { return page == 0 && wizardtest::Settled(hwndMain); }).Do([&] {
        start = Outer();
    });
    // Each grip is captured by value, because the loop variable is gone when the steps run.
    for (const Grip& grip : grips) {
        steps
            .Do([&, grip] {
                // Dragging and checking are separate steps, so the program gets back to idle
                // between them.
                const RECT r = Outer();
                const int x = at(r, grip.x, true);
                const int y = at(r, grip.y, false);
                wizardtest::Drag(x, y, x + 25, y + 25);
            })
            .Do([&, grip] { EXPECT_TRUE(SameRect(Outer(), start)) << grip.name << " border"; });
    }
    steps
        .Do([&] {
            wizardtest::Drag((start.left + start.right) / 2, start.top + 8,
                             (start.left + start.right) / 2 - 30, start.top + 8 + 20);
        })
        .Do([&] {
            const RECT moved = Outer();
            EXPECT_EQ(moved.left, start.left - 30) << "the caption moves the window";
            EXPECT_EQ(moved.top, start.top + 20) << "the caption moves the window";
            EXPECT_EQ(moved.right - moved.left, start.right - start.left);
        })
        .Do([] {
            for (platform::screen::Key key :
                 {platform::screen::Key::Space, platform::screen::Key::A,
                  platform::screen::Key::Tab, platform::screen::Key::F1,
                  platform::screen::Key::Down})
                wizardtest::PressKey(key);
        })
        .Do([] { EXPECT_EQ(page, 0) << "other keys do nothing"; })
        .Do([] { wizardtest::PressKey(platform::screen::Key::Escape); });
    // Escape in the last step ends the program, and WinMain's result is then expected to be 1.
    EXPECT_EQ(RunSteps(SmallArchive(), steps), 1);
}

}  // namespace
