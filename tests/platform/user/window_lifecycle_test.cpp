// Making and destroying windows: the order of their messages, failed creation, owned windows,
// destruction from inside a handler and when destroyed windows are freed.
#include <gmock/gmock.h>

#include "platform/user/dead_windows.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using ::testing::ElementsAre;

// Turns a message list into readable text for failure output, as gmock would print bare numbers.
std::string Names(const std::vector<UINT>& messages) {
    std::string out;
    for (UINT m : messages) out += Name(m) + " ";
    return out;
}

class WindowLifecycle : public UserTest {};

TEST_F(WindowLifecycle, CreateWindowSendsNcCreateNcCalcSizeCreateSizeMoveInOrder) {
    // Created hidden, so the list ends after WM_MOVE, with no show or activation message. Nothing
    // is pumped, so these messages are sent directly during creation.
    HWND hwnd = Make(WS_POPUP | WS_CAPTION, 10, 20, 100, 80);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_THAT(Messages(hwnd),
                ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE))
        << Names(Messages(hwnd));
    // WM_SIZE carries the client size, WM_MOVE the client area's origin on the screen.
    RECT client;
    GetClientRect(hwnd, &client);
    for (const Logged& l : Log()) {
        if (l.message == WM_SIZE) {
            EXPECT_EQ(LOWORD(l.lParam), client.right);
            EXPECT_EQ(HIWORD(l.lParam), client.bottom);
        }
        if (l.message == WM_MOVE) {
            POINT p{0, 0};
            ClientToScreen(hwnd, &p);
            // The halves of lParam are read as signed 16-bit values, since a client origin left of
            // or above the screen is negative: -5 would otherwise read as 65531.
            EXPECT_EQ(static_cast<int16_t>(LOWORD(l.lParam)), p.x);
            EXPECT_EQ(static_cast<int16_t>(HIWORD(l.lParam)), p.y);
        }
    }
}

TEST_F(WindowLifecycle, VisibleTopLevelWindowIsShownActivatedAndFocusedAfterCreate) {
    HWND hwnd = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 20, 100, 80);
    // The first five messages are those of a hidden window. Showing follows, then activation, and
    // the focus comes last.
    EXPECT_THAT(Messages(hwnd), ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                            WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS))
        << Names(Messages(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_TRUE(IsWindowVisible(hwnd));
}

// The wizard's WM_CREATE sizes, centres and shows its window while CreateWindow runs.
TEST_F(WindowLifecycle, WindowCanBeMovedSizedAndShownFromItsCreateHandler) {
    SetHandler([](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
        // WM_NCCREATE and WM_NCCALCSIZE arrive before this one. Returning false hands them to
        // DefWindowProc, so creation gets as far as WM_CREATE.
        if (message != WM_CREATE) return false;
        RECT outer, client;
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &client);
        // Outer size minus client size is what the frame takes. Adding it to the wanted client
        // size gives the outer size to ask for: a frame 8 wide in total makes 208 for a client
        // width of 200.
        int width = 200 + (outer.right - outer.left) - client.right;
        int height = 100 + (outer.bottom - outer.top) - client.bottom;
        MoveWindow(hwnd, 0, 0, width, height, FALSE);
        // Centres the outer rectangle: with a width of 208 on a screen of 320 the left edge is at
        // 56. The zero size is ignored because of SWP_NOSIZE.
        SetWindowPos(hwnd, nullptr, (kWidth - width) / 2, (kHeight - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The style has no WS_VISIBLE, so this call is what makes the window visible and active by
        // the time creation returns.
        ShowWindow(hwnd, SW_SHOW);
        *result = 1;
        // True makes the procedure return the 1 set above. Only -1 from WM_CREATE would make
        // creation fail.
        return true;
    });
    HWND hwnd = Make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 10, 10);
    ASSERT_NE(hwnd, nullptr);
    RECT client, outer;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(outer.left, (kWidth - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (kHeight - (outer.bottom - outer.top)) / 2);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(WindowLifecycle, FailedCreationDestroysTheWindowAndReturnsNull) {
    struct Case {
        const char* name;
        UINT refused;
        LRESULT answer;
        std::vector<UINT> expected;
    };
    // A window refused at WM_NCCREATE never saw WM_CREATE, so it gets WM_NCDESTROY but no
    // WM_DESTROY. One refused at WM_CREATE goes through both steps.
    const Case cases[] = {
        {"WM_NCCREATE 0", WM_NCCREATE, 0, {WM_NCCREATE, WM_NCDESTROY}},
        {"WM_CREATE -1",
         WM_CREATE,
         -1,
         {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        // Needed so that the first log entry below belongs to the window of this case and not to
        // the one before.
        Clear();
        SetHandler([&](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != c.refused) return false;
            *result = c.answer;
            return true;
        });
        HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
        EXPECT_EQ(hwnd, nullptr) << c.name;
        ASSERT_FALSE(Log().empty()) << c.name;
        // Creation returns null, so the log is the only place to learn the handle the window had
        // while it existed.
        HWND made = Log().front().hwnd;
        EXPECT_FALSE(IsWindow(made)) << c.name;
        EXPECT_EQ(Messages(made), c.expected) << c.name << ": " << Names(Messages(made));
    }
}

TEST_F(WindowLifecycle, DestroyWindowSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
    HWND parent = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND first = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, 1);
    HWND grandchild = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first, 3);
    HWND second = Make(WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, parent, 2);
    Clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : Log()) {
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY)
            order.emplace_back(l.hwnd, l.message);
    }
    // WM_DESTROY goes down the tree depth first, which puts the grandchild before its parent's
    // sibling. WM_NCDESTROY follows in a second pass from the leaves up, so a window still has its
    // children during WM_DESTROY and has lost them by its own WM_NCDESTROY.
    std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY},   {first, WM_DESTROY},        {grandchild, WM_DESTROY},
        {second, WM_DESTROY},   {grandchild, WM_NCDESTROY}, {first, WM_NCDESTROY},
        {second, WM_NCDESTROY}, {parent, WM_NCDESTROY},
    };
    EXPECT_EQ(order, expected);
    for (HWND h : {parent, first, grandchild, second}) EXPECT_FALSE(IsWindow(h));
    // No other top-level window is left that could take over activation or focus.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowLifecycle, DestroyingAWindowDestroysTheWindowsItOwnsFirst) {
    HWND owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    // Without WS_CHILD the parent argument names an owner. The window stays top-level, yet
    // GetParent still answers the owner.
    HWND owned = Make(WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, owner);
    EXPECT_EQ(GetParent(owned), owner);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    Clear();
    DestroyWindow(owner);
    std::vector<HWND> destroyed;
    for (const Logged& l : Log()) {
        if (l.message == WM_DESTROY) destroyed.push_back(l.hwnd);
    }
    // The owner was the one asked to go, but the owned window gets its WM_DESTROY before the
    // owner's.
    EXPECT_EQ(destroyed, (std::vector<HWND>{owned, owner}));
}

TEST_F(WindowLifecycle, DestroyWindowInsideItsOwnHandlerIsSafe) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    SetHandler([](HWND h, UINT message, WPARAM, LPARAM, LRESULT* result) {
        // WM_COMMAND only serves as a trigger, because nothing else in the test sends it.
        if (message != WM_COMMAND) return false;
        DestroyWindow(h);
        // The procedure may still use its handle: every call on it fails quietly.
        SetWindowText(h, "gone");
        *result = GetWindowTextLength(h) + SendMessage(h, WM_USER, 0, 0) + 5;
        return true;
    });
    // The text length and the nested SendMessage both answer 0 for the destroyed window, leaving 0
    // + 0 + 5. The 5 shows that the handler ran to its end and that its result still came back.
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 1, 0), 5);
    EXPECT_FALSE(IsWindow(hwnd));
}

// A destroyed window is freed once no caller can hold it: one made inside a procedure call when
// that call returns, one made before only when the message loop runs with nothing running.
TEST_F(WindowLifecycle, DestroyedWindowsAreFreedWhenTheCallTheyWereMadeInEnds) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    HWND before = Make(WS_POPUP | WS_VISIBLE, 60, 0, 50, 50);
    size_t deadInside = 0;
    SetHandler([&](HWND h, UINT message, WPARAM, LPARAM, LRESULT*) {
        // Windows made inside the handler use the same procedure, so their messages come through
        // here as well and must fall through to the default.
        if (h != hwnd || message != WM_COMMAND) return false;
        HWND inside = Make(WS_POPUP | WS_VISIBLE, 0, 60, 50, 50);
        Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, inside, 1);
        DestroyWindow(inside);
        DestroyWindow(before);
        // Counted while the procedure still runs, because part of the dead windows are freed by
        // the time SendMessage returns. The three are inside, its child and before.
        deadInside = platform::user::DeadWindowCount();
        return true;
    });
    SendMessage(hwnd, WM_COMMAND, 1, 0);
    EXPECT_EQ(deadInside, 3u) << "kept while the procedure runs";
    // The two windows made during the call are gone now. The remaining one was created earlier, so
    // code outside the call could still be holding its handle.
    EXPECT_EQ(platform::user::DeadWindowCount(), 1u) << "the window made before the call waits";
    // Called with no window procedure on the stack, which is the condition for freeing the last
    // one.
    Pump();
    EXPECT_EQ(platform::user::DeadWindowCount(), 0u)
        << "the message loop with nothing running frees it";
}

}  // namespace
}  // namespace user_test
