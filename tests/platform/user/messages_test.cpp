// The message core: creation and destruction order, SendMessage re-entrancy, the queue's order,
// WM_QUIT and the generated WM_PAINT.
#include <gmock/gmock.h>

#include "platform/user/dead_windows.h"
#include "platform/user/window.h"
#include "platform/user/inspect.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using ::testing::ElementsAre;

// The tests drive windows through creation, showing, nested calls, queueing and destruction, and
// check the messages that the fixture logs on the way. Log() keeps the messages of all windows in
// order of arrival, Messages() picks out those of one window, and Clear() cuts off the set-up so
// that a comparison covers just the step under test. A handler set with SetHandler can answer a
// message itself by returning true with a result, or pass it on by returning false. The function
// here turns a message list into readable text for failure output.
std::string Names(const std::vector<UINT>& messages) {
    std::string out;
    for (UINT m : messages) out += Name(m) + " ";
    return out;
}

class MessageCore : public UserTest {};

TEST_F(MessageCore, CreateWindowSendsNcCreateNcCalcSizeCreateSizeMoveInOrder) {
    // The caption makes the client area smaller than the window and moves its origin away from
    // 10,20, so client and window values cannot be confused in the checks below.
    HWND hwnd = Make(WS_POPUP | WS_CAPTION, 10, 20, 100, 80);
    ASSERT_NE(hwnd, nullptr);
    // The list must match exactly. Without WS_VISIBLE no show, activation or focus message may
    // follow WM_MOVE.
    EXPECT_THAT(Messages(hwnd), ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE))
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
            // The halves of lParam are unsigned words, but screen positions can be negative: -5 is
            // packed as 65531, and the cast turns it back into -5.
            EXPECT_EQ(static_cast<int16_t>(LOWORD(l.lParam)), p.x);
            EXPECT_EQ(static_cast<int16_t>(HIWORD(l.lParam)), p.y);
        }
    }
}

TEST_F(MessageCore, VisibleTopLevelWindowIsShownActivatedAndFocusedAfterCreate) {
    HWND hwnd = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 20, 100, 80);
    // The first five messages are the same as for a hidden window. Showing starts after them, and
    // focus comes last, once the window is active.
    EXPECT_THAT(Messages(hwnd), ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                            WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS))
        << Names(Messages(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_TRUE(IsWindowVisible(hwnd));
}

// The wizard's WM_CREATE sizes, centres and shows its window while CreateWindow runs.
TEST_F(MessageCore, WindowCanBeMovedSizedAndShownFromItsCreateHandler) {
    SetHandler([](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_CREATE) return false;
        RECT outer, client;
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &client);
        // The client rectangle starts at 0,0, so client.right is its width, and outer width minus
        // client width is what the frame takes. With a frame of 6 in total the window becomes 206
        // wide, which leaves a client area of exactly 200.
        int width = 200 + (outer.right - outer.left) - client.right;
        int height = 100 + (outer.bottom - outer.top) - client.bottom;
        MoveWindow(hwnd, 0, 0, width, height, FALSE);
        // SWP_NOSIZE makes the call ignore the two zeros given as size, and SWP_NOZORDER the null
        // window before the position. The size set by MoveWindow is therefore kept.
        SetWindowPos(hwnd, nullptr, (kWidth - width) / 2, (kHeight - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The window is made without WS_VISIBLE, so the visibility and activation checked at the
        // end come from this call.
        ShowWindow(hwnd, SW_SHOW);
        *result = 1;
        return true;
    });
    HWND hwnd = Make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 10, 10);
    ASSERT_NE(hwnd, nullptr);
    RECT client, outer;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &outer);
    // The 10 by 10 passed to Make must not come back after WM_CREATE returns: what the handler set
    // during creation wins.
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(outer.left, (kWidth - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (kHeight - (outer.bottom - outer.top)) / 2);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(MessageCore, FailedCreationDestroysTheWindowAndReturnsNull) {
    // One way to refuse creation: the message to answer, the answer that refuses it, and the full
    // list of messages the window should then have received.
    struct Case {
        const char* name;
        UINT refused;
        LRESULT answer;
        std::vector<UINT> expected;
    };
    // A window refused at WM_NCCREATE gets no WM_DESTROY, just WM_NCDESTROY. One refused at
    // WM_CREATE gets both. Neither reaches WM_SHOWWINDOW, although WS_VISIBLE is asked for.
    const Case cases[] = {
        {"WM_NCCREATE 0", WM_NCCREATE, 0, {WM_NCCREATE, WM_NCDESTROY}},
        {"WM_CREATE -1", WM_CREATE, -1, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        // Needed in each round, because the log's first entry is taken below as belonging to the
        // window just made.
        Clear();
        SetHandler([&](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != c.refused) return false;
            *result = c.answer;
            return true;
        });
        HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
        EXPECT_EQ(hwnd, nullptr) << c.name;
        ASSERT_FALSE(Log().empty()) << c.name;
        // Make returned null, so the log is the one place where the handle of the failed window
        // can still be found. The assertion above it guards front() against an empty log.
        HWND made = Log().front().hwnd;
        EXPECT_FALSE(IsWindow(made)) << c.name;
        EXPECT_EQ(Messages(made), c.expected) << c.name << ": " << Names(Messages(made));
    }
}

TEST_F(MessageCore, DestroyWindowSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
    HWND parent = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND first = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, 1);
    // Made before the second child, so that the order can tell a depth-first walk from one that
    // goes level by level.
    HWND grandchild = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first, 3);
    HWND second = Make(WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, parent, 2);
    Clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : Log()) {
        // Other messages that destruction may cause, such as those for activation and focus, are
        // left out, so the comparison is about these two alone.
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) order.emplace_back(l.hwnd, l.message);
    }
    // WM_DESTROY goes down the tree, each window before its children, and the whole tree has had
    // it before the first WM_NCDESTROY. That one goes up, each window after its children, so a
    // parent outlives its children.
    std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY},       {first, WM_DESTROY},        {grandchild, WM_DESTROY},
        {second, WM_DESTROY},       {grandchild, WM_NCDESTROY}, {first, WM_NCDESTROY},
        {second, WM_NCDESTROY},     {parent, WM_NCDESTROY},
    };
    EXPECT_EQ(order, expected);
    for (HWND h : {parent, first, grandchild, second}) EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(MessageCore, DestroyingAWindowDestroysTheWindowsItOwnsFirst) {
    HWND owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    // A popup that is given a parent becomes an owned window and not a child, and GetParent then
    // returns the owner.
    HWND owned = Make(WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, owner);
    EXPECT_EQ(GetParent(owned), owner);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    Clear();
    DestroyWindow(owner);
    std::vector<HWND> destroyed;
    for (const Logged& l : Log()) {
        if (l.message == WM_DESTROY) destroyed.push_back(l.hwnd);
    }
    // The reverse of the order for children: an owned window gets its WM_DESTROY before its owner
    // does.
    EXPECT_EQ(destroyed, (std::vector<HWND>{owned, owner}));
}

TEST_F(MessageCore, SendMessageRunsTheProcedureAtOnceAndReentrantly) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 50, 50);
    std::vector<std::string> trace;
    SetHandler([&](HWND h, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
        if (message != WM_USER) return false;
        trace.push_back("enter " + std::to_string(wParam));
        // The nested answers add up on the way out: 1 for wParam 3, then 11, then 21. A call that
        // was queued instead of run at once could not supply them.
        if (wParam < 3) *result = SendMessage(h, WM_USER, static_cast<WPARAM>(wParam + 1), 0) + 10;
        else *result = 1;
        trace.push_back("leave " + std::to_string(wParam));
        return true;
    });
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 1, 0), 21);
    EXPECT_EQ(trace, (std::vector<std::string>{"enter 1", "enter 2", "enter 3", "leave 3", "leave 2", "leave 1"}));
    EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x7FFE), WM_USER, 0, 0), 0) << "no such window";
}

TEST_F(MessageCore, DestroyWindowInsideItsOwnHandlerIsSafe) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    // The window is gone before its procedure returns. The text length and the nested SendMessage
    // each give 0, so the result is 0 + 0 + 5, and that 5 must still reach the outer caller.
    SetHandler([](HWND h, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_COMMAND) return false;
        DestroyWindow(h);
        // The procedure may still use its handle: every call on it fails quietly.
        SetWindowText(h, "gone");
        *result = GetWindowTextLength(h) + SendMessage(h, WM_USER, 0, 0) + 5;
        return true;
    });
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 1, 0), 5);
    EXPECT_FALSE(IsWindow(hwnd));
}

// A destroyed window is freed once no caller can hold it: one made inside a procedure call when
// that call returns, one made before only when the message loop runs with nothing running.
TEST_F(MessageCore, DestroyedWindowsAreFreedWhenTheCallTheyWereMadeInEnds) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    // Made outside any procedure call, so the test code still holds this handle after the command
    // returns. That is why it is kept longer than the windows made inside.
    HWND before = Make(WS_POPUP | WS_VISIBLE, 60, 0, 50, 50);
    size_t deadInside = 0;
    SetHandler([&](HWND h, UINT message, WPARAM, LPARAM, LRESULT*) {
        // The handler is also called for the windows made below, so it has to check the handle and
        // let their creation messages through.
        if (h != hwnd || message != WM_COMMAND) return false;
        HWND inside = Make(WS_POPUP | WS_VISIBLE, 0, 60, 50, 50);
        Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, inside, 1);
        DestroyWindow(inside);
        DestroyWindow(before);
        // Three dead windows at this point: the inner window, its child, which died with it, and
        // the one made before the call.
        deadInside = platform::user::DeadWindowCount();
        return true;
    });
    // Sent directly, without a message loop, so the drop from 3 to 1 is due to the return of the
    // call alone. Pump() then takes care of the last one.
    SendMessage(hwnd, WM_COMMAND, 1, 0);
    EXPECT_EQ(deadInside, 3u) << "kept while the procedure runs";
    EXPECT_EQ(platform::user::DeadWindowCount(), 1u) << "the window made before the call waits";
    Pump();
    EXPECT_EQ(platform::user::DeadWindowCount(), 0u) << "the message loop with nothing running frees it";
}

TEST_F(MessageCore, PeekMessageOnAnEmptyQueueReturnsAtOnce) {
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    HWND hwnd = Make(WS_POPUP, 0, 0, 50, 50);  // invisible: nothing to paint
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(MessageCore, PostedMessagesComeInOrderAndNoRemoveLeavesThem) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 50, 50);
    for (WPARAM i = 0; i < 3; ++i) ASSERT_TRUE(PostMessage(hwnd, WM_USER, i, static_cast<LPARAM>(i * 10)));
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x7FFE), WM_USER, 0, 0));
    MSG msg{};
    // Looks at the first message without taking it, so the loop below must start again at 0.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 0);
    for (WPARAM i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << i;
        EXPECT_EQ(msg.hwnd, hwnd);
        EXPECT_EQ(msg.message, WM_USER);
        EXPECT_EQ(msg.wParam, i);
        EXPECT_EQ(msg.lParam, static_cast<LPARAM>(i * 10));
    }
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // A message for a window that is destroyed meanwhile is dropped with it.
    PostMessage(hwnd, WM_USER, 9, 0);
    // Destroying the window has to purge its waiting messages, or the next peek would return one
    // with a dead handle.
    DestroyWindow(hwnd);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageCore, GetMessageReturnsZeroOnQuitAfterThePostedMessages) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 50, 50);
    PostMessage(hwnd, WM_USER, 1, 0);
    PostQuitMessage(7);
    // Posted after the quit and still delivered before it, because WM_QUIT is held back until the
    // posted messages are used up.
    PostMessage(hwnd, WM_USER, 2, 0);
    MSG msg{};
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit is used up";
}

// A pump during a long operation may take the quit out of the queue; the main loop still ends.
TEST_F(MessageCore, QuitTakenByPeekMessageStillEndsGetMessage) {
    PostQuitMessage(0);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "a pump loop ends: the quit comes once";
    // The quit was already taken by the first peek, and a second peek no longer sees it.
    // GetMessage reports it all the same, so the outermost loop ends too.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(MessageCore, PaintComesWhenTheQueueIsEmptyAndStopsAfterValidation) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    Pump();
    MSG msg{};
    ASSERT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "shown and painted";

    // Makes a paint due before WM_USER is posted. That WM_USER is still returned first shows that
    // a paint waits for posted messages even when it is older.
    InvalidateRect(hwnd, nullptr, TRUE);
    PostMessage(hwnd, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER) << "posted messages before WM_PAINT";
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, hwnd);
    // Not dispatched, not validated: it comes again.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    Clear();
    DispatchMessage(&msg);  // DefWindowProc: BeginPaint and EndPaint validate
    // The erase is logged second because it is sent from within BeginPaint, after the procedure
    // has received WM_PAINT.
    EXPECT_THAT(Messages(hwnd, true), ElementsAre(WM_PAINT, WM_ERASEBKGND));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageCore, TranslateMessageAddsCharactersOfControlKeysAndAltKeys) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    Pump();
    MSG key{};
    key.hwnd = hwnd;
    key.message = WM_KEYDOWN;
    key.wParam = VK_RETURN;
    EXPECT_TRUE(TranslateMessage(&key));
    // No character may be queued for this key. The peeks at the end would otherwise find a message
    // between the 13 of Return and the 'w' of the Alt key.
    key.wParam = 'A';
    EXPECT_FALSE(TranslateMessage(&key)) << "printable characters come from the screen's text events";
    key.message = WM_SYSKEYDOWN;
    key.wParam = 'W';
    EXPECT_TRUE(TranslateMessage(&key)) << "with Alt the key itself gives the character";
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, 13);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_SYSCHAR);
    EXPECT_EQ(msg.wParam, 'w');
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The extraction runs inside a WM_COMMAND handler and pumps with PeekMessage: input that waits
// is dispatched there, re-entering the procedure, and the paint of the new page comes too.
TEST_F(MessageCore, PumpingInsideAHandlerDispatchesPendingInputAndPaint) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 200, 150);
    Pump();
    std::vector<std::string> trace;
    int depth = 0;
    SetHandler([&](HWND h, UINT message, WPARAM, LPARAM, LRESULT* result) {
        // Clicks are recorded but not answered: control goes on to the WM_COMMAND test, which
        // returns false. The depth is 0 outside the command and 1 during it, so it shows which
        // loop delivered the click.
        if (message == WM_LBUTTONDOWN) trace.push_back("click at depth " + std::to_string(depth));
        if (message == WM_PAINT) {
            if (!GetUpdateRect(h, nullptr, TRUE)) return true;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            TextOut(dc, 10, 10, "Dateien werden entpackt", 23);
            // The pair of BeginPaint and EndPaint validates the window. The PeekMessage loop below
            // depends on it, as an unvalidated window would keep giving it WM_PAINT.
            EndPaint(h, &ps);
            trace.push_back("paint at depth " + std::to_string(depth));
            *result = 0;
            return true;
        }
        if (message != WM_COMMAND) return false;
        ++depth;
        InvalidateRect(h, nullptr, TRUE);
        for (int step = 0; step < 3; ++step) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        --depth;
        *result = 0;
        return true;
    });
    // Posted messages come before input, as in Windows: the command runs first and both clicks
    // arrive inside it.
    Click(100, 100);
    PostMessage(hwnd, WM_COMMAND, 101, 0);
    Click(100, 100);
    Pump();
    // The first click was made before the command was posted, yet it too has depth 1. The paint is
    // last, since it waits until the input is gone.
    EXPECT_EQ(trace, (std::vector<std::string>{"click at depth 1", "click at depth 1", "paint at depth 1"}));
    EXPECT_THAT(platform::user::DrawnTexts(hwnd), ElementsAre("Dateien werden entpackt"));
    const gfx::Bitmap& fb = platform::user::ComposeScreen();
    // A point inside the window but clear of the drawn text. The top byte is forced to FF so that
    // just the colour is compared.
    EXPECT_EQ(fb.pixel(150, 140) | 0xFF000000u, gfx::Rgb(255, 255, 255)) << "erased with the class brush";
}

}  // namespace
}  // namespace user_test
