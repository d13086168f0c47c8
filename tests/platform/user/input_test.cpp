// Input turned into messages: hit testing, activation and focus, keys and characters, double
// clicks, capture, disabled windows, caption dragging, sizing, Alt+F4 and the system menu.
#include <algorithm>
#include <filesystem>

#include <gmock/gmock.h>

#include "platform/gfx/png.h"
#include "platform/user/idle_hook.h"
#include "platform/user/inspect.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

using Kind = platform::screen::InputEvent::Kind;

// Packs a point as mouse messages carry it, x in the low word and y in the high word. The casts
// keep the low 16 bits, so a negative coordinate survives if the reader sign-extends it.
LPARAM ScreenPoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The helpers inject raw screen events; the tests then call Pump to have them turned into window
// messages. Tests that compare the log call Clear once their windows are set up, so that it holds
// what the input caused and not what creation and activation sent.
class Input : public UserTest {
protected:
    // The wizard's style: a thick frame, caption and system menu.
    HWND MakeFramed(int x = 20, int y = 20, int width = 200, int height = 150) {
        return Make(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, x, y, width,
                    height);
    }
    void Move(int x, int y) {
        platform::screen::InputEvent e;
        e.kind = Kind::MouseMove;
        e.position = {x, y};
        Inject(e);
    }
    // A press or release of button 1, the left one. The count in clicks comes from the host, as in
    // a real event: 2 marks the second press of a double click.
    void Button(Kind kind, int x, int y, int clicks = 1) {
        platform::screen::InputEvent e;
        e.kind = kind;
        e.position = {x, y};
        e.button = 1;
        e.clicks = clicks;
        Inject(e);
    }
    // Sends text without any key event around it. The character is one code page 1252 byte, such
    // as 0xE4 for ä.
    void Type(unsigned char c) {
        platform::screen::InputEvent e;
        e.kind = Kind::Text;
        e.character = c;
        Inject(e);
    }
    // Picks the wanted messages out of the log of all windows and keeps their order and repeats.
    // This shows the order between two windows, which Messages, asked for one window, cannot.
    std::vector<std::pair<HWND, UINT>> Sequence(std::initializer_list<UINT> wanted) const {
        std::vector<std::pair<HWND, UINT>> out;
        for (const Logged& l : Log()) {
            if (std::find(wanted.begin(), wanted.end(), l.message) != wanted.end())
                out.emplace_back(l.hwnd, l.message);
        }
        return out;
    }
};

TEST_F(Input, HitTestOfAThickFrameCaptionWindow) {
    HWND hwnd = MakeFramed(20, 20, 200, 150);
    struct Case {
        int x, y;  // window coordinates
        LRESULT expected;
    };
    // The frame is 4 pixels thick and a corner reaches 22 pixels along both its sides: in the top
    // row x = 21 is still HTTOPLEFT and 22 is HTTOP, and 200 - 22 = 178 begins HTTOPRIGHT. The
    // system menu box covers 4 to 21 both ways, the caption goes down to row 22 and the client
    // area starts at row 23.
    const Case cases[] = {
        {0, 0, HTTOPLEFT},
        {10, 2, HTTOPLEFT},
        {2, 20, HTTOPLEFT},
        {21, 1, HTTOPLEFT},
        {22, 1, HTTOP},
        {100, 1, HTTOP},
        {177, 3, HTTOP},
        {178, 3, HTTOPRIGHT},
        {199, 0, HTTOPRIGHT},
        {198, 21, HTTOPRIGHT},
        {198, 22, HTRIGHT},
        {197, 80, HTRIGHT},
        {198, 128, HTBOTTOMRIGHT},
        {199, 149, HTBOTTOMRIGHT},
        {150, 148, HTBOTTOM},
        {21, 147, HTBOTTOMLEFT},
        {0, 149, HTBOTTOMLEFT},
        {1, 127, HTLEFT},
        {3, 60, HTLEFT},
        {4, 4, HTSYSMENU},
        {21, 21, HTSYSMENU},
        {22, 10, HTCAPTION},
        {195, 10, HTCAPTION},
        {100, 22, HTCAPTION},
        {100, 23, HTCLIENT},
        {4, 145, HTCLIENT},
        {195, 145, HTCLIENT},
        {200, 10, HTNOWHERE},
        {-1, 10, HTNOWHERE},
    };
    for (const Case& c : cases) {
        // WM_NCHITTEST takes screen coordinates and the window stands at 20,20, so the case 4,4 is
        // asked as 24,24.
        LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, ScreenPoint(20 + c.x, 20 + c.y));
        EXPECT_EQ(hit, c.expected) << "at " << c.x << "," << c.y;
    }
}

TEST_F(Input, HitTestOfOtherFrames) {
    // A frame without WS_THICKFRAME cannot be sized, so its edge and even its corner answer
    // HTBORDER and none of the sizing codes.
    HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, kClassName, "D",
                                 WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 10, 10, 150, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND child = Make(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 10, 10, 100, 50, dialog, 5);
    struct Case {
        const char* name;
        HWND hwnd;
        int x, y;  // screen
        LRESULT expected;
    };
    // The child's client origin on the screen lies just inside its one-pixel border, so c.x - 1 is
    // on the border. The child is 100 wide, which puts c.x + 90 in the scroll bar at its right.
    POINT c{0, 0};
    ClientToScreen(child, &c);
    const Case cases[] = {
        {"dialog frame", dialog, 11, 50, HTBORDER},
        {"dialog frame corner: no sizing", dialog, 10, 10, HTBORDER},
        {"dialog caption", dialog, 80, 16, HTCAPTION},
        {"dialog system menu", dialog, 15, 15, HTSYSMENU},
        {"child border", child, c.x - 1, c.y + 5, HTBORDER},
        {"child client", child, c.x + 5, c.y + 5, HTCLIENT},
        {"child scroll bar", child, c.x + 90, c.y + 20, HTVSCROLL},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(SendMessage(k.hwnd, WM_NCHITTEST, 0, ScreenPoint(k.x, k.y)), k.expected)
            << k.name;
    }
}

TEST_F(Input, ActivationAndFocusMessagesComeInWindowsOrder) {
    HWND a = MakeFramed(0, 0, 120, 100);
    HWND b = MakeFramed(150, 0, 120, 100);
    EXPECT_EQ(GetActiveWindow(), b);
    // Creating b made it active. Going back to a first gives the logged switch a known start, from
    // a to b.
    SetActiveWindow(a);
    Clear();
    SetActiveWindow(b);
    // The old window is told of its deactivation before the new one hears of its activation, and
    // the focus moves after both.
    EXPECT_EQ(Sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
              (std::vector<std::pair<HWND, UINT>>{{a, WM_NCACTIVATE},
                                                  {a, WM_ACTIVATE},
                                                  {b, WM_NCACTIVATE},
                                                  {b, WM_ACTIVATE},
                                                  {a, WM_KILLFOCUS},
                                                  {b, WM_SETFOCUS}}));
    for (const Logged& l : Log()) {
        if (l.message == WM_ACTIVATE) {
            // The whole wParam is compared, so its high word, the minimized flag, has to be zero
            // as well.
            EXPECT_EQ(l.wParam, l.hwnd == a ? WA_INACTIVE : WA_ACTIVE);
        }
    }

    // Focus to a child of the other window activates that window first.
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, a, 7);
    Clear();
    EXPECT_EQ(SetFocus(child), a) << "the activation gave the focus to the window first";
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), child);
    // The activation of a sends focus messages of its own, so only the last one is checked: the
    // child ends up with the focus.
    auto seq = Sequence({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq.back(), std::make_pair(child, WM_SETFOCUS));

    // A focused child that goes away hands the focus to its parent.
    DestroyWindow(child);
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(Input, ClickActivatesAnInactiveWindowBeforeTheButtonMessage) {
    HWND a = MakeFramed(0, 0, 120, 100);
    HWND b = MakeFramed(150, 0, 120, 100);
    // Handles what the creation left waiting, so that Clear then leaves an empty log for the
    // click.
    Pump();
    ASSERT_EQ(GetActiveWindow(), b);
    Clear();
    Click(60, 60);
    Pump();
    EXPECT_EQ(GetActiveWindow(), a);
    auto seq = Sequence({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    // WM_MOUSEACTIVATE goes to the clicked window while b is still active; the press is delivered
    // after both activation messages.
    EXPECT_EQ(seq, (std::vector<std::pair<HWND, UINT>>{{a, WM_MOUSEACTIVATE},
                                                       {b, WM_ACTIVATE},
                                                       {a, WM_ACTIVATE},
                                                       {a, WM_LBUTTONDOWN},
                                                       {a, WM_LBUTTONUP}}));
    for (const Logged& l : Log()) {
        if (l.message == WM_ACTIVATE && l.hwnd == a) {
            // WA_CLICKACTIVE tells the window that the mouse activated it; SetActiveWindow gives
            // WA_ACTIVE instead.
            EXPECT_EQ(l.wParam, WA_CLICKACTIVE);
        }
        if (l.message == WM_LBUTTONDOWN) {
            // The click is made in screen coordinates, but the button message carries client
            // coordinates of the window that gets it.
            POINT p{60, 60};
            ScreenToClient(a, &p);
            EXPECT_EQ(LOWORD(l.lParam), p.x);
            EXPECT_EQ(HIWORD(l.lParam), p.y);
            EXPECT_EQ(l.wParam & MK_LBUTTON, MK_LBUTTON);
        }
    }
}

TEST_F(Input, KeysGoToTheFocusAndEachTypedCharacterGivesOneChar) {
    HWND main = MakeFramed();
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, main, 7);
    SetFocus(child);
    Pump();
    Clear();
    // As a keyboard delivers it: the key, then its text, then the release.
    platform::screen::InputEvent e;
    e.kind = Kind::KeyDown;
    e.key = platform::screen::Key::A;
    Inject(e);
    Type('a');
    e.kind = Kind::KeyUp;
    Inject(e);
    Key(VK_RETURN);
    Type(0xE4);  // ä
    Pump();
    std::vector<WPARAM> chars;
    for (const Logged& l : Log()) {
        EXPECT_EQ(l.hwnd, child) << Name(l.message);
        if (l.message == WM_CHAR) chars.push_back(l.wParam);
    }
    // The A key and its text event together give one 'a', not two. Return gives 13 without any
    // text event, and 0xE4 arrives from text alone, without a key message before it.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 13, 0xE4}));
    EXPECT_THAT(Messages(child),
                ElementsAre(WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_CHAR));

    // Without a focus window the active window gets the keys.
    SetFocus(nullptr);
    Clear();
    Key(VK_ESCAPE);
    Pump();
    EXPECT_THAT(Messages(main), ElementsAre(WM_KEYDOWN, WM_CHAR, WM_KEYUP));
}

// Ctrl with a letter types its control character, as TranslateMessage makes it from the key (a
// host sends no text for it).
TEST_F(Input, CtrlWithALetterGivesItsControlCharacter) {
    HWND main = MakeFramed();
    Pump();
    Clear();
    platform::screen::InputEvent e;
    e.control = true;
    for (const platform::screen::Key key :
         {platform::screen::Key::C, platform::screen::Key::Z, platform::screen::Key::Digit1}) {
        e.key = key;
        e.kind = Kind::KeyDown;
        Inject(e);
        e.kind = Kind::KeyUp;
        Inject(e);
    }
    Key('C');  // the letter without Ctrl: no text event, no character
    Pump();
    std::vector<WPARAM> chars;
    for (const Logged& l : Log()) {
        if (l.hwnd == main && l.message == WM_CHAR) chars.push_back(l.wParam);
    }
    // A control character is the letter's code with its low five bits kept: C is 0x43 and gives 3,
    // Z is 0x5A and gives 26.
    EXPECT_EQ(chars, (std::vector<WPARAM>{3, 26}))
        << "Ctrl+C, Ctrl+Z; Ctrl+1 and C alone type nothing";
}

TEST_F(Input, KeyStateFollowsTheKeys) {
    MakeFramed();
    platform::screen::InputEvent e;
    e.kind = Kind::KeyDown;
    e.key = platform::screen::Key::Shift;
    e.shift = true;
    Inject(e);
    // The state is read after Pump because GetKeyState follows the messages a program has taken
    // from its queue, not the keyboard at this moment.
    Pump();
    // The top bit of the result means the key is down, which makes the value negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    e.kind = Kind::KeyUp;
    e.shift = false;
    Inject(e);
    Pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// Presses seen by PlainProc. A window procedure is a plain function and can capture nothing, so
// the list stands outside the test, which empties it before use.
std::vector<UINT> plainPresses;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) plainPresses.push_back(message);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
    HWND with = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    Clear();
    Click(50, 50);
    Click(50, 50, 2);
    Pump();
    // The second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, not in addition to
    // it.
    EXPECT_THAT(Messages(with),
                ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP));
    // The next window takes the same place on the screen, so this one must be gone before the
    // clicks are repeated.
    DestroyWindow(with);

    // The style stays zero, without CS_DBLCLKS, so the same two clicks have to arrive as two
    // ordinary presses.
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "NoDoubleClicks";
    ASSERT_NE(RegisterClass(&wc), 0);
    plainPresses.clear();
    CreateWindow("NoDoubleClicks", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                 nullptr, nullptr);
    Click(50, 50);
    Click(50, 50, 2);
    Pump();
    EXPECT_EQ(plainPresses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(Input, CaptureGetsTheMouseEverywhere) {
    HWND main = MakeFramed(20, 20, 200, 150);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, main, 7);
    Pump();
    SetCapture(child);
    EXPECT_EQ(GetCapture(), child);
    Clear();
    // The point 300,200 lies outside the window, which ends at 220,170. Without the capture the
    // child would not hear of this release.
    Button(Kind::MouseUp, 300, 200);
    Pump();
    ASSERT_THAT(Messages(child), ElementsAre(WM_LBUTTONUP));
    POINT p{300, 200};
    ScreenToClient(child, &p);
    const Logged l = Log().back();
    // Capture can deliver points left of or above the client area, so the halves are read as
    // signed 16-bit numbers.
    EXPECT_EQ(static_cast<int16_t>(LOWORD(l.lParam)), p.x);
    EXPECT_EQ(static_cast<int16_t>(HIWORD(l.lParam)), p.y);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

// The wheel goes to the window under the pointer, so a text scrolls without a click into it;
// with nothing of the program's under the pointer it goes to the focus. Unhandled, it climbs
// to the parent.
TEST_F(Input, WheelGoesToTheWindowUnderThePointerElseTheFocus) {
    HWND main = MakeFramed();
    HWND focused = Make(WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, main, 7);
    HWND other = Make(WS_CHILD | WS_VISIBLE, 50, 10, 30, 20, main, 8);
    SetFocus(focused);
    Pump();
    // In main's client area the point 60,15 is inside the second child, which covers 50 to 80
    // across and 10 to 30 down, and outside the focused one.
    POINT overOther{60, 15};
    ClientToScreen(main, &overOther);
    RECT outer;
    GetWindowRect(main, &outer);
    const struct {
        const char* name;
        platform::gfx::Point position;
        HWND first;
    } cases[] = {
        {"over another child", {overOther.x, overOther.y}, other},
        {"outside every window", {outer.right + 5, outer.bottom + 5}, focused},
    };
    for (const auto& c : cases) {
        Clear();
        platform::screen::InputEvent e;
        e.kind = Kind::Wheel;
        e.wheel = -2;
        e.position = c.position;
        Inject(e);
        Pump();
        auto seq = Sequence({WM_MOUSEWHEEL});
        // Both cases end at main, because the child that gets the wheel first does not handle it
        // and it is passed to the parent.
        EXPECT_EQ(seq, (std::vector<std::pair<HWND, UINT>>{{c.first, WM_MOUSEWHEEL},
                                                           {main, WM_MOUSEWHEEL}}))
            << c.name;
        ASSERT_FALSE(Log().empty()) << c.name;
        // One notch counts 120, so -2 notches arrive as -240, read here from the low 16 bits of
        // wParam.
        EXPECT_EQ(static_cast<int16_t>(Log().back().wParam), -240) << c.name;
    }
}

// A modal dialog disables its owner: the owner gets no clicks, nothing is activated, it beeps.
TEST_F(Input, DisabledOwnerGetsNoInput) {
    HWND owner = MakeFramed(0, 0, 200, 150);
    HWND button = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, owner, 1);
    HWND dialog = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, 220, 20, 90, 80, owner);
    // The button itself is not disabled. It has to stay silent because its parent is.
    EnableWindow(owner, FALSE);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), dialog);
    Pump();
    Clear();
    int beeps = platform::user::BeepCount();
    POINT p{15, 15};
    ClientToScreen(button, &p);
    Click(p.x, p.y);
    Click(100, 100);
    Click(100, 5);  // caption
    Pump();
    EXPECT_TRUE(Messages(owner).empty()) << Name(Messages(owner).empty() ? 0 : Messages(owner)[0]);
    EXPECT_TRUE(Messages(button).empty());
    EXPECT_EQ(GetActiveWindow(), dialog);
    // One beep for each of the three clicks: on the button, on the client area and on the caption.
    EXPECT_EQ(platform::user::BeepCount(), beeps + 3);
    RECT r;
    GetWindowRect(owner, &r);
    EXPECT_EQ(r.left, 0) << "no dragging either";

    Click(260, 60);
    Pump();
    EXPECT_THAT(Messages(dialog), Contains(WM_LBUTTONDOWN));
    EnableWindow(owner, TRUE);
    // Enabling the owner again is enough to bring its clicks back. The log is emptied so that the
    // press found is a new one.
    Clear();
    Click(100, 100);
    Pump();
    EXPECT_THAT(Messages(owner), Contains(WM_LBUTTONDOWN));
}

TEST_F(Input, DraggingTheCaptionMovesTheWindow) {
    HWND hwnd = MakeFramed(20, 20, 200, 150);
    Pump();
    Move(120, 30);
    // The press is at 100,10 inside the window, which is caption. Moves and release are injected
    // before Pump, so the whole drag is waiting when the window starts to follow the mouse.
    Button(Kind::MouseDown, 120, 30);
    Move(130, 40);
    Move(150, 65);
    Button(Kind::MouseUp, 150, 65);
    Pump();
    RECT r;
    GetWindowRect(hwnd, &r);
    // The pointer went from 120,30 to 150,65, that is 30 right and 35 down, so the corner goes
    // from 20,20 to 50,55 and the size stays.
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 55);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_THAT(Messages(hwnd), Contains(WM_NCLBUTTONDOWN));
    EXPECT_THAT(Messages(hwnd), Contains(WM_MOVE));
    // The screen shows it at the new place.
    const platform::gfx::Bitmap& fb = platform::user::ComposeScreen();
    // Setting the top byte on the pixel leaves the colour alone to be compared. The point 50,55 is
    // the window's new corner, with its black outline, and 25,25 is inside the old place but
    // outside the new one.
    EXPECT_EQ(fb.Pixel(50, 55) | 0xFF000000u, platform::gfx::Rgb(0, 0, 0));
    EXPECT_EQ(fb.Pixel(25, 25) | 0xFF000000u, platform::gfx::Rgb(192, 192, 192))
        << "the desktop where it was";
}

TEST_F(Input, TheSizingFrameSizesUnlessTheProcedureTurnsItOff) {
    HWND hwnd = MakeFramed(20, 20, 200, 150);
    Pump();
    // Bottom-right corner, dragged 30 right and 20 down.
    Move(218, 168);
    // The point 218,168 is 198,148 inside the window, in the bottom-right corner zone. Thirty
    // right and twenty down make 200 x 150 into 230 x 170.
    Button(Kind::MouseDown, 218, 168);
    Move(248, 188);
    Button(Kind::MouseUp, 248, 188);
    Pump();
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 230);
    EXPECT_EQ(r.bottom - r.top, 170);

    // The wizard turns the sizing codes into HTNOWHERE: the frame then does nothing, while the
    // caption still moves the window.
    SetHandler([](HWND h, UINT message, WPARAM w, LPARAM l, LRESULT* result) {
        // Returning false leaves a message to its usual handling, so this procedure changes
        // nothing but the hit test.
        if (message != WM_NCHITTEST) return false;
        // The default answer is worked out first and then altered. The eight sizing codes are
        // consecutive numbers from HTLEFT to HTBOTTOMRIGHT, so one range check covers them, and
        // caption, menu box and client area pass unchanged.
        LRESULT hit = DefWindowProc(h, message, w, l);
        *result = (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) ? HTNOWHERE : hit;
        return true;
    });
    // The window now covers 20 to 250 across and 20 to 190 down. These points lie one pixel inside
    // it: the four sides, then the four corners.
    const POINT edges[] = {{21, 100}, {249, 100}, {100, 21}, {100, 189},
                           {21, 21},  {249, 189}, {249, 21}, {21, 189}};
    for (POINT p : edges) {
        Move(p.x, p.y);
        Button(Kind::MouseDown, p.x, p.y);
        Move(p.x + 15, p.y + 15);
        Button(Kind::MouseUp, p.x + 15, p.y + 15);
        Pump();
        RECT now;
        GetWindowRect(hwnd, &now);
        EXPECT_TRUE(EqualRect(&now, &r)) << "edge at " << p.x << "," << p.y;
    }
    Move(120, 30);
    Button(Kind::MouseDown, 120, 30);
    Move(130, 30);
    Button(Kind::MouseUp, 130, 30);
    Pump();
    RECT moved;
    GetWindowRect(hwnd, &moved);
    EXPECT_EQ(moved.left, r.left + 10);
}

TEST_F(Input, AltF4ClosesTheWindowThroughSysCommandAndClose) {
    HWND main = MakeFramed();
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, main, 7);
    SetFocus(child);
    Pump();
    Clear();
    // The second argument holds Alt down, which makes the key a WM_SYSKEYDOWN.
    Key(VK_F4, true);
    Pump();
    EXPECT_FALSE(IsWindow(main));
    // The key goes to the focused child, but the command it causes goes to the top-level window.
    // WM_DESTROY reaches the parent before its child.
    EXPECT_EQ(Sequence({WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              (std::vector<std::pair<HWND, UINT>>{{child, WM_SYSKEYDOWN},
                                                  {main, WM_SYSCOMMAND},
                                                  {main, WM_CLOSE},
                                                  {main, WM_DESTROY},
                                                  {child, WM_DESTROY}}));
    for (const Logged& l : Log()) {
        if (l.message == WM_SYSCOMMAND) {
            EXPECT_EQ(l.wParam, SC_CLOSE);
        }
    }
}

TEST_F(Input, ADoubleClickOnTheSystemMenuBoxCloses) {
    HWND hwnd = MakeFramed(20, 20, 200, 150);
    Pump();
    // The point 30,30 is 10,10 inside the window, in the system menu box. A single click opens the
    // menu, so the second one comes while the menu is open and still has to close the window.
    Click(30, 30);
    Click(30, 30, 2);
    Pump();
    EXPECT_FALSE(IsWindow(hwnd));
    // The log is kept by handle and can be read after the window is gone.
    EXPECT_THAT(Messages(hwnd), Contains(WM_CLOSE));
}

// Walks the top-level windows from the front of the Z order and returns the first visible one of
// class #32768, the system's class for menus, or null when no menu is open.
HWND FindPopupMenu() {
    for (HWND w = GetWindow(GetActiveWindow(), GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[32];
        GetClassName(w, name, sizeof name);
        if (std::string(name) == "#32768" && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

TEST_F(Input, TheSystemMenuShowsCloseAndClosesTheWindow) {
    HWND hwnd = MakeFramed(20, 20, 200, 150);
    Pump();
    // While the menu is open its loop waits for input and calls the idle hook: look, then leave.
    std::vector<std::string> texts;
    HWND popup = nullptr;
    platform::user::SetIdleHook([&] {
        // The hook can be called many times while the menu waits; once the popup has been found,
        // the later calls do nothing.
        if (popup) return;
        popup = FindPopupMenu();
        if (!popup) return;
        // The menu must have painted before its texts can be read.
        UpdateWindow(popup);
        texts = platform::user::DrawnTexts(popup);
        std::filesystem::create_directories(SFX_TEST_OUTPUT);
        platform::gfx::WritePng(platform::user::ComposeScreen(),
                                std::string(SFX_TEST_OUTPUT) + "/user_system_menu.png");
        Key(VK_ESCAPE);
    });
    // Pump runs the menu's own loop inside it and comes back once the hook's Escape has closed the
    // menu.
    Click(30, 30);
    Pump();
    ASSERT_NE(popup, nullptr) << "the box opens the menu";
    // Code page 1252 strings, split after \xDF because the letter e that follows would be read as
    // another hex digit. Separators draw no text and so have no entry.
    const std::vector<std::string> items = {"Wiederherstellen",
                                            "Verschieben",
                                            "Gr\xF6\xDF"
                                            "e \xE4ndern",
                                            "Symbol",
                                            "Vollbild",
                                            "Schlie\xDF"
                                            "en  Alt+F4",
                                            "Wechseln zu...  Strg+Esc"};
    EXPECT_EQ(texts, items) << "the German Windows 3.1 words, in their order";
    EXPECT_FALSE(IsWindow(popup)) << "Escape closed the menu";
    EXPECT_TRUE(IsWindow(hwnd)) << "and nothing else";

    // Open it again and click the item.
    popup = nullptr;
    platform::user::SetIdleHook([&] {
        if (popup) return;
        popup = FindPopupMenu();
        if (!popup) return;
        RECT r;
        GetWindowRect(popup, &r);
        // This repeats the menu's layout, so it has to change along with it: one pixel of border,
        // items at least 18 high, a separator of 8. With 18 the click lands 1 + 90 + 8 + 9 = 108
        // pixels below the top, in the middle of the sixth item.
        int itemHeight = std::max(18, static_cast<int>(HIWORD(GetDialogBaseUnits())) + 2);
        int y =
            r.top + 1 + 5 * itemHeight + 8 + itemHeight / 2;  // five items, a separator, then it
        Click(r.left + 20, y);
    });
    Click(30, 30);
    Pump();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(IsWindow(hwnd)) << "Schließen closed the window";
}

TEST_F(Input, TheSystemMenuOpensFromTheKeyboardToo) {
    HWND hwnd = MakeFramed(20, 20, 200, 150);
    Pump();
    bool seen = false;
    platform::user::SetIdleHook([&] {
        // Waits for the menu to be open, then types the letter once; typed earlier it would not
        // reach the menu.
        if (seen || !FindPopupMenu()) return;
        seen = true;
        Type('s');  // the mnemonic of Schließen
    });
    // Alt+Space, with the text event a host may or may not send along: one menu all the same.
    platform::screen::InputEvent e;
    e.kind = Kind::KeyDown;
    e.key = platform::screen::Key::Space;
    e.alt = true;
    Inject(e);
    e.kind = Kind::Text;
    e.character = ' ';
    Inject(e);
    e.kind = Kind::KeyUp;
    Inject(e);
    int menus = 0;
    // Set after the events are injected but in time, since they become messages in Pump. It counts
    // and returns false, so the command still opens the menu.
    SetHandler([&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        // The low four bits of a system command's wParam are used by the system itself, so they
        // are masked off before the comparison.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) ++menus;
        return false;
    });
    Pump();
    EXPECT_TRUE(seen);
    EXPECT_EQ(menus, 1);
    // The mnemonic chose the closing item, so the window is gone although no mouse was used.
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Input, ClosingTheHostWindowActsAsAltF4) {
    HWND hwnd = MakeFramed();
    Pump();
    platform::screen::InputEvent e;
    // The host reports its closed window as a Quit event with no key in it; the active window has
    // to close as if Alt+F4 had been pressed.
    e.kind = Kind::Quit;
    Inject(e);
    Pump();
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
}  // namespace user_test
