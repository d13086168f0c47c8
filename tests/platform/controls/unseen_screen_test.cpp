// The unseen screen: the same windows, answers and geometry as on a headless screen, without a
// pixel kept, composed or painted.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/inspect.h"
#include "ui_support.h"

namespace {

using namespace ui_test;

int paints = 0;  // WM_PAINT and WM_ERASEBKGND seen by the counting window

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT || message == WM_ERASEBKGND) ++paints;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct Seen {
    int answer = 0;
    std::vector<RECT> buttons;  // the message box's buttons, screen coordinates
    int paints = 0;             // asked of a window shown, invalidated and updated
    bool framebufferHasPixels = false;
};

// A message box answered by a click on its second button, and a window of its own asked to
// paint, on either screen.
Seen RunOn(bool unseen) {
    StartHeadless(640, 480, unseen);
    WNDCLASS counting{};
    counting.lpfnWndProc = CountingProc;
    counting.lpszClassName = "Counting";
    RegisterClass(&counting);
    HWND owner = MakeParent("Besitzer", 40, 40, 500, 380);
    Seen seen;
    IdleScript script;
    script.ThenDo([&] {
        HWND box = GetActiveWindow();
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassOf(child) != "BUTTON") continue;
            RECT r;
            GetWindowRect(child, &r);
            seen.buttons.push_back(r);
        }
        if (seen.buttons.size() >= 2) Click(seen.buttons[1].left + 3, seen.buttons[1].top + 3);
    });
    seen.answer = MessageBox(owner, "Eine Frage, die umbrochen wird, weil sie lang genug ist?",
                             "Titel", MB_YESNOCANCEL);
    paints = 0;
    HWND window = CreateWindow("Counting", "Fenster", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80,
                               nullptr, nullptr, nullptr, nullptr);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    Pump();
    seen.paints = paints;
    seen.framebufferHasPixels = platform::user::ComposeScreen().HasPixels();
    DestroyWindow(window);
    DestroyWindow(owner);
    return seen;
}

TEST(UnseenScreenTest, AnswersAsTheHeadlessScreenWithoutPainting) {
    const Seen headless = RunOn(false);
    const Seen unseen = RunOn(true);
    EXPECT_EQ(headless.answer, IDNO);
    EXPECT_EQ(unseen.answer, IDNO);
    ASSERT_EQ(unseen.buttons.size(), 3u);
    ASSERT_EQ(headless.buttons.size(), unseen.buttons.size());
    for (size_t i = 0; i < unseen.buttons.size(); ++i) {
        EXPECT_EQ(unseen.buttons[i].left, headless.buttons[i].left) << i;
        EXPECT_EQ(unseen.buttons[i].top, headless.buttons[i].top) << i;
        EXPECT_EQ(unseen.buttons[i].right, headless.buttons[i].right) << i;
    }
    EXPECT_GE(headless.paints, 2);
    EXPECT_EQ(unseen.paints, 0);
    EXPECT_TRUE(headless.framebufferHasPixels);
    EXPECT_FALSE(unseen.framebufferHasPixels);
}

}  // namespace
