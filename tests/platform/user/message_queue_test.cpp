// The message queue: SendMessage re-entrancy, the order of posted messages, WM_QUIT, the
// generated WM_PAINT, TranslateMessage and pumping from inside a handler.
#include <gmock/gmock.h>

#include "platform/user/inspect.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using ::testing::ElementsAre;

// The tests make windows through the fixture, put messages in the queue with PostMessage, Click or
// TranslateMessage, and then take them out by hand or let Pump() deliver them. A handler given to
// SetHandler sees messages first: it returns true and fills in the result for those it handles,
// and returns false to leave the rest to normal handling. Tests with a visible window call Pump()
// before the real work, so that the paint caused by showing it is not mistaken for something the
// test queued. Clear() empties the message log for the same reason, just before the step whose
// messages are compared.
class MessageQueue : public UserTest {};

TEST_F(MessageQueue, SendMessageRunsTheProcedureAtOnceAndReentrantly) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 50, 50);
    std::vector<std::string> trace;
    SetHandler([&](HWND h, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
        if (message != WM_USER) return false;
        trace.push_back("enter " + std::to_string(wParam));
        // Each level sends the next number and adds 10 to the answer: 3 returns 1, 2 returns 11
        // and 1 returns 21. The sum comes out only if every nested call finishes and hands back
        // its own result.
        if (wParam < 3)
            *result = SendMessage(h, WM_USER, static_cast<WPARAM>(wParam + 1), 0) + 10;
        else
            *result = 1;
        trace.push_back("leave " + std::to_string(wParam));
        return true;
    });
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 1, 0), 21);
    EXPECT_EQ(trace, (std::vector<std::string>{"enter 1", "enter 2", "enter 3", "leave 3",
                                               "leave 2", "leave 1"}));
    EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x7FFE), WM_USER, 0, 0), 0) << "no such window";
}

TEST_F(MessageQueue, PeekMessageOnAnEmptyQueueReturnsAtOnce) {
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    HWND hwnd = Make(WS_POPUP, 0, 0, 50, 50);  // invisible: nothing to paint
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(MessageQueue, PostedMessagesComeInOrderAndNoRemoveLeavesThem) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 50, 50);
    // The two parameters differ (0/0, 1/10, 2/20), so a mix-up of wParam and lParam or of two
    // messages would show.
    for (WPARAM i = 0; i < 3; ++i)
        ASSERT_TRUE(PostMessage(hwnd, WM_USER, i, static_cast<LPARAM>(i * 10)));
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x7FFE), WM_USER, 0, 0));
    MSG msg{};
    // Still sees message 0, and the loop below must find the same message again, which proves that
    // PM_NOREMOVE took nothing out.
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
    DestroyWindow(hwnd);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, GetMessageReturnsZeroOnQuitAfterThePostedMessages) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 50, 50);
    PostMessage(hwnd, WM_USER, 1, 0);
    // The quit is requested between two posts, yet message 2 still comes before it: WM_QUIT waits
    // until no posted message is left, whatever the order of the calls.
    PostQuitMessage(7);
    PostMessage(hwnd, WM_USER, 2, 0);
    MSG msg{};
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2);
    // GetMessage returns zero here but still fills in msg, which is how the caller gets the exit
    // code 7 from wParam.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit is used up";
}

// A pump during a long operation may take the quit out of the queue; the main loop still ends.
TEST_F(MessageQueue, QuitTakenByPeekMessageStillEndsGetMessage) {
    PostQuitMessage(0);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        << "a pump loop ends: the quit comes once";
    // The peek has already removed WM_QUIT, so the queue itself holds nothing. GetMessage must
    // remember that a quit was taken, or an outer loop would never learn that it has to end.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(MessageQueue, PaintComesWhenTheQueueIsEmptyAndStopsAfterValidation) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    Pump();
    MSG msg{};
    ASSERT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "shown and painted";

    // The window is invalidated before the post, so the paint is already due when WM_USER arrives.
    // WM_USER still comes out first, which shows that rank decides here and not age.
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
    // WM_ERASEBKGND is logged after WM_PAINT because BeginPaint sends it while the paint is being
    // handled. Once the update region is validated, the next peek finds nothing.
    DispatchMessage(&msg);  // DefWindowProc: BeginPaint and EndPaint validate
    EXPECT_THAT(Messages(hwnd, true), ElementsAre(WM_PAINT, WM_ERASEBKGND));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, TranslateMessageAddsCharactersOfControlKeysAndAltKeys) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    Pump();
    MSG key{};
    key.hwnd = hwnd;
    key.message = WM_KEYDOWN;
    key.wParam = VK_RETURN;
    EXPECT_TRUE(TranslateMessage(&key));
    // Virtual key codes of letters equal their capitals, so 'A' here is the key and not a
    // character. The refusal must also leave no message behind: the peeks below find the Return
    // and Alt characters and nothing between them.
    key.wParam = 'A';
    EXPECT_FALSE(TranslateMessage(&key))
        << "printable characters come from the screen's text events";
    key.message = WM_SYSKEYDOWN;
    key.wParam = 'W';
    EXPECT_TRUE(TranslateMessage(&key)) << "with Alt the key itself gives the character";
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, 13);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_SYSCHAR);
    // The key code is 'W' but the character is lower case, since the test presses no Shift.
    EXPECT_EQ(msg.wParam, 'w');
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The extraction runs inside a WM_COMMAND handler and pumps with PeekMessage: input that waits
// is dispatched there, re-entering the procedure, and the paint of the new page comes too.
TEST_F(MessageQueue, PumpingInsideAHandlerDispatchesPendingInputAndPaint) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 200, 150);
    Pump();
    std::vector<std::string> trace;
    int depth = 0;
    SetHandler([&](HWND h, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message == WM_LBUTTONDOWN) trace.push_back("click at depth " + std::to_string(depth));
        if (message == WM_PAINT) {
            // With nothing to update, the message is swallowed without a trace entry, so the trace
            // counts real paints.
            if (!GetUpdateRect(h, nullptr, TRUE)) return true;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            TextOut(dc, 10, 10, "Dateien werden entpackt", 23);
            // EndPaint completes the validation. Without it WM_PAINT would be generated again and
            // again, and the inner PeekMessage loop would never end.
            EndPaint(h, &ps);
            trace.push_back("paint at depth " + std::to_string(depth));
            *result = 0;
            return true;
        }
        if (message != WM_COMMAND) return false;
        ++depth;
        InvalidateRect(h, nullptr, TRUE);
        // The first round already drains the clicks and the paint. The later rounds find an empty
        // queue, so the trace holds a single paint.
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
    EXPECT_EQ(trace, (std::vector<std::string>{"click at depth 1", "click at depth 1",
                                               "paint at depth 1"}));
    EXPECT_THAT(platform::user::DrawnTexts(hwnd), ElementsAre("Dateien werden entpackt"));
    const platform::gfx::Bitmap& fb = platform::user::ComposeScreen();
    // The point lies inside the window and away from the text at 10,10, so it shows the
    // background. The OR sets the top byte, which leaves the colour alone to decide the
    // comparison.
    EXPECT_EQ(fb.Pixel(150, 140) | 0xFF000000u, platform::gfx::Rgb(255, 255, 255))
        << "erased with the class brush";
}

}  // namespace
}  // namespace user_test
