// The window API around the tree: classes, window longs and extra bytes, relations, dialog
// items, texts, positions and visibility, metrics, colours and the drawn-text record.
#include <gmock/gmock.h>

#include "platform/user/inspect.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using ::testing::ElementsAre;

// COLORREF has red in its low byte, so the colour is rebuilt channel by channel. Pixels compared
// with it get their top byte set to 0xFF first.
platform::gfx::Color ToColor(COLORREF c) {
    return platform::gfx::Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class WindowApi : public UserTest {};

TEST_F(WindowApi, ClassesAreFoundByNameWithoutCaseAndRegisteredOnce) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Kalvero Selbstentpackendes Archiv";
    wc.cbWndExtra = 4;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    ATOM atom = RegisterClass(&wc);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(RegisterClass(&wc), 0) << "a second class of the same name";
    // The name changes along with the procedure, so the refusal can only come from the missing
    // procedure and not from a duplicate name.
    wc.lpfnWndProc = nullptr;
    wc.lpszClassName = "Other";
    EXPECT_EQ(RegisterClass(&wc), 0) << "no procedure";

    WNDCLASS info{};
    // Spelled with other capitals than at registration, so this succeeds only if the lookup
    // ignores case.
    ASSERT_TRUE(GetClassInfo(nullptr, "KALVERO selbstentpackendes archiv", &info));
    EXPECT_EQ(info.cbWndExtra, 4);
    EXPECT_EQ(info.hbrBackground, GetStockObject(GRAY_BRUSH));
    // The atom from RegisterClass, wrapped by MAKEINTRESOURCE, takes the place of the class name.
    HWND hwnd = CreateWindow(MAKEINTRESOURCE(atom), "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr) << "by atom";
    char name[64];
    // The length leaves out the terminator: 7 + 1 + 18 + 1 + 6 = 33. The name comes back as it was
    // registered.
    EXPECT_EQ(GetClassName(hwnd, name, sizeof name), 33);
    EXPECT_STREQ(name, "Kalvero Selbstentpackendes Archiv");
    EXPECT_FALSE(UnregisterClass("Kalvero Selbstentpackendes Archiv", nullptr))
        << "a window still uses it";
    DestroyWindow(hwnd);
    // Works straight after DestroyWindow without pumping, so a destroyed window no longer counts
    // as a user of its class.
    EXPECT_TRUE(UnregisterClass("Kalvero Selbstentpackendes Archiv", nullptr));
    EXPECT_EQ(CreateWindow("Nothing", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(
        CreateWindow(kClassName, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr)
        << "a child needs a parent";
}

TEST_F(WindowApi, WindowLongsAndExtraBytes) {
    HWND hwnd = Make(WS_POPUP | WS_CAPTION, 0, 0, 100, 100);  // the class has 8 extra bytes
    EXPECT_EQ(GetWindowLong(hwnd, 0), 0) << "extra bytes start zeroed";
    EXPECT_EQ(SetWindowLong(hwnd, 0, 0x12345678), 0);
    EXPECT_EQ(GetWindowLong(hwnd, 0), 0x12345678);
    // The extra bytes are little-endian, so the word at offset 0 is the low half of 0x12345678 and
    // the word at offset 2 the high half.
    EXPECT_EQ(GetWindowWord(hwnd, 0), 0x5678);
    EXPECT_EQ(GetWindowWord(hwnd, 2), 0x1234);
    EXPECT_EQ(SetWindowWord(hwnd, 6, 0xBEEF), 0);
    // The word written at offset 6 is the upper half of the long at offset 4. The cast is needed
    // because the value is negative as a LONG.
    EXPECT_EQ(GetWindowLong(hwnd, 4), static_cast<LONG>(0xBEEF0000u));
    // The valid bytes are 0 to 7. A long at 5 would need bytes 5 to 8 and a word at 7 would need 7
    // and 8, so both read as 0 instead of returning part of the data.
    EXPECT_EQ(GetWindowLong(hwnd, 5), 0) << "past the end";
    EXPECT_EQ(SetWindowLong(hwnd, 8, 1), 0);
    EXPECT_EQ(GetWindowWord(hwnd, 7), 0);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)), WS_POPUP | WS_CAPTION);

    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd, 103);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 103);
    EXPECT_EQ(GetDlgCtrlID(child), 103);
    // GetWindowWord can only return the low 16 bits of the parent handle. That is enough to
    // identify the window because handles fit in 16 bits, as checked two lines below.
    EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT),
              static_cast<WORD>(reinterpret_cast<uintptr_t>(hwnd)));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(hwnd) >> 16, 0u) << "window handles fit in 16 bits";
}

TEST_F(WindowApi, RelationsAndDialogItems) {
    HWND main = Make(WS_POPUP, 0, 0, 200, 100);
    HWND a = Make(WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, main, 101);
    HWND b = Make(WS_CHILD | WS_VISIBLE, 30, 0, 20, 20, main, 102);
    HWND c = Make(WS_CHILD | WS_VISIBLE, 60, 0, 20, 20, main, 103, 0, "Anfang");
    // Children are linked with the newest last, unlike top-level windows, where a new one goes to
    // the front of its band.
    EXPECT_EQ(GetWindow(main, GW_CHILD), a) << "creation order";
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetParent(b), main);
    EXPECT_EQ(GetParent(main), nullptr);
    EXPECT_EQ(GetDlgItem(main, 102), b);
    EXPECT_EQ(GetDlgItem(main, 999), nullptr);

    char text[16];
    EXPECT_EQ(GetDlgItemText(main, 103, text, sizeof text), 6);
    EXPECT_STREQ(text, "Anfang");
    SetDlgItemText(main, 103, "C:\\TEMP\\Ordner");
    // The C++ literal doubles its backslashes; the text itself has 2 + 1 + 4 + 1 + 6 = 14
    // characters.
    EXPECT_EQ(GetWindowTextLength(c), 14);
    // A buffer of 8 leaves room for 7 characters and the terminator, which here cuts exactly after
    // the directory name.
    EXPECT_EQ(GetWindowText(c, text, 8), 7) << "cut to the buffer";
    EXPECT_STREQ(text, "C:\\TEMP");
    EXPECT_EQ(SendDlgItemMessage(main, 103, WM_GETTEXTLENGTH, 0, 0), 14);
    EXPECT_EQ(SendDlgItemMessage(main, 999, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(GetDlgItemText(main, 999, text, sizeof text), 0);
    // The buffer still held the path from before, so a missing item must write an empty string and
    // not merely return 0.
    EXPECT_STREQ(text, "");

    // The main window sits at (0, 0) without a frame, so client and screen coordinates agree. x =
    // 35 falls into the second child, which spans 30 to 50.
    POINT p{35, 5};
    ClientToScreen(main, &p);
    EXPECT_EQ(WindowFromPoint(p), nullptr) << "the parent is hidden";
    ShowWindow(main, SW_SHOWNA);
    EXPECT_EQ(WindowFromPoint(p), b);
    EnableWindow(b, FALSE);
    EXPECT_EQ(WindowFromPoint(p), main) << "a disabled child leaves the point to its parent";
    // ChildWindowFromPoint takes client coordinates of the parent and, unlike WindowFromPoint,
    // does not pass over a disabled child.
    POINT q{35, 5};
    EXPECT_EQ(ChildWindowFromPoint(main, q), b);
}

TEST_F(WindowApi, SetWindowPosHonoursItsFlags) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 10, 100, 80);
    HWND other = Make(WS_POPUP | WS_VISIBLE, 200, 10, 50, 50);
    // Creating the second visible window activated it and put it in front. Each case below relies
    // on that to show that SWP_NOACTIVATE and SWP_NOZORDER change neither.
    ASSERT_EQ(GetActiveWindow(), other);
    struct Case {
        const char* name;
        int x, y, cx, cy;
        UINT flags;
        RECT expected;
    };
    // The cases build on each other, so their order matters. The first keeps the size 100 by 80
    // and ignores the 1, 1 passed in; the second keeps the position (20, 30) left by the first,
    // giving 20 + 60 = 80 and 30 + 40 = 70.
    const Case cases[] = {
        {"move only", 20, 30, 1, 1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, {20, 30, 120, 110}},
        {"size only", 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, {20, 30, 80, 70}},
        {"both", 5, 6, 70, 50, SWP_NOZORDER | SWP_NOACTIVATE, {5, 6, 75, 56}},
    };
    for (const Case& c : cases) {
        Clear();
        SetWindowPos(hwnd, nullptr, c.x, c.y, c.cx, c.cy, c.flags);
        RECT r;
        GetWindowRect(hwnd, &r);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(GetActiveWindow(), other) << c.name;
        EXPECT_EQ(GetWindow(hwnd, GW_HWNDFIRST), other) << c.name << ": z order kept";
    }
    Clear();
    // With neither SWP_NOZORDER nor SWP_NOACTIVATE, a null second argument means HWND_TOP, so the
    // window is raised and activated although it neither moves nor changes size.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetActiveWindow(), hwnd) << "without SWP_NOACTIVATE";
    EXPECT_EQ(GetWindow(hwnd, GW_HWNDFIRST), hwnd);
    EXPECT_TRUE(Messages(hwnd).size() > 0);

    // MoveWindow sends WM_SIZE and WM_MOVE with the client area's size and place.
    Clear();
    MoveWindow(hwnd, 40, 50, 102, 82, FALSE);
    // Here WM_MOVE comes before WM_SIZE, the reverse of the order during creation.
    EXPECT_THAT(Messages(hwnd), ElementsAre(WM_NCCALCSIZE, WM_MOVE, WM_SIZE));
    for (const Logged& l : Log()) {
        if (l.message == WM_SIZE) {
            // The border takes one pixel on each side, so 102 by 82 leaves 100 by 80, and the
            // client origin is (41, 51) for a window at (40, 50).
            EXPECT_EQ(l.lParam, MAKELPARAM(100, 80));
        } else if (l.message == WM_MOVE) {
            EXPECT_EQ(l.lParam, MAKELPARAM(41, 51));
        }
    }
}

TEST_F(WindowApi, HidingMovesFocusAndActivationOn) {
    HWND first = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 100, 80);
    HWND second = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, 120, 0, 100, 80);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, second, 1);
    SetFocus(child);
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(GetFocus(), second) << "the parent takes the focus";
    EXPECT_FALSE(IsWindowVisible(child));
    // The hidden window held both activation and focus, so both pass to the remaining visible
    // top-level window.
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_TRUE(ShowWindow(first, SW_SHOW)) << "ShowWindow answers whether it was visible";
    // Answers FALSE because the window was hidden before the call, not because showing it failed.
    EXPECT_FALSE(ShowWindow(second, SW_SHOWNA));
    EXPECT_EQ(GetActiveWindow(), first) << "SW_SHOWNA does not activate";
}

TEST_F(WindowApi, EnableWindowSendsEnableAndTakesTheFocusAway) {
    HWND main = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, main, 1);
    SetFocus(child);
    Clear();
    EXPECT_FALSE(EnableWindow(main, FALSE)) << "it was enabled";
    // The focus was in a child of the disabled window. It is taken away from there and given to
    // nobody, so GetFocus answers null.
    EXPECT_THAT(Messages(child), ElementsAre(WM_KILLFOCUS));
    EXPECT_THAT(Messages(main), ElementsAre(WM_ENABLE));
    EXPECT_EQ(GetFocus(), nullptr);
    // EnableWindow returns whether the window was disabled before the call, so this one and the
    // next both answer TRUE.
    EXPECT_TRUE(EnableWindow(main, FALSE)) << "already disabled: no message";
    EXPECT_TRUE(EnableWindow(main, TRUE));
    EXPECT_TRUE(IsWindowEnabled(main));
    // SetActiveWindow returns the window that was active before. Getting main back shows that
    // disabling it did not end its activation.
    EXPECT_EQ(SetActiveWindow(main), main);
}

TEST_F(WindowApi, SetTextRepaintsTheCaptionAndGetTextIsBounded) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 160, 60, nullptr, 0, 0, "Alt");
    // Paints the new window and then drops those messages, so the log below holds only what the
    // text change causes.
    Pump();
    Clear();
    SetWindowText(hwnd, "Neu");
    Pump();
    // Noise is included so the list would show a client repaint. Only the frame is redrawn: no
    // WM_ERASEBKGND and no WM_PAINT.
    EXPECT_THAT(Messages(hwnd, true), ElementsAre(WM_SETTEXT, WM_NCPAINT));
    char buffer[2] = {'x', 'x'};
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], 'x') << "a zero-sized buffer is not touched";
    // The size counts the terminator, so 2 leaves room for a single character and the answer is 1.
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 1);
    EXPECT_STREQ(buffer, "N");
}

TEST_F(WindowApi, EraseUsesTheClassBrushOrASystemColourIndex) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "FaceBrush";
    // Same convention as in the fixture: a colour index plus one in place of a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    RegisterClass(&wc);
    // The structure is registered again with a new name, as a second class with the old name would
    // be refused.
    wc.lpszClassName = "RealBrush";
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    wc.hbrBackground = red;
    RegisterClass(&wc);
    CreateWindow("FaceBrush", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                 nullptr);
    CreateWindow("RealBrush", "", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, nullptr, nullptr, nullptr,
                 nullptr);
    // The backgrounds are filled when the windows are painted, so the messages have to be
    // dispatched before the screen is looked at.
    Pump();
    const platform::gfx::Bitmap& fb = platform::user::ComposeScreen();
    EXPECT_EQ(fb.Pixel(25, 25) | 0xFF000000u, ToColor(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(fb.Pixel(85, 25) | 0xFF000000u, ToColor(RGB(255, 0, 0)));
    EXPECT_EQ(fb.Pixel(60, 0) | 0xFF000000u, ToColor(RGB(255, 0, 0)))
        << "no frame: the corner is client";
    // x = 55 lies in the gap between the first window, which ends at 50, and the second, which
    // starts at 60.
    EXPECT_EQ(fb.Pixel(55, 25) | 0xFF000000u, ToColor(GetSysColor(COLOR_BACKGROUND)));
    // The class refers to this brush when its window is erased, so it must live until painting is
    // done.
    DeleteObject(red);
}

TEST_F(WindowApi, MetricsColoursAndDialogBaseUnits) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), kHeight);
    // One more than the 19 lines a caption takes from the client area, as ClientAreasOfTheFrames
    // shows.
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, kWidth);
    EXPECT_EQ(desktop.bottom, kHeight);
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
    // WS_CHILD with a null parent is refused, but the desktop as parent is accepted and gives a
    // top-level window, for which GetParent answers null.
    HWND top = CreateWindow(kClassName, "", WS_CHILD, 0, 0, 10, 10, GetDesktopWindow(), nullptr,
                            nullptr, nullptr);
    ASSERT_NE(top, nullptr) << "a window of the desktop is a top-level window";
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), top);

    // The low word is the average character width and the high word the height of the system font.
    // They are compared with the metrics read through a memory DC instead of fixed numbers, so the
    // test follows the font in use.
    LONG units = GetDialogBaseUnits();
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    DeleteDC(dc);
    EXPECT_EQ(LOWORD(units), tm.tmAveCharWidth);
    EXPECT_EQ(HIWORD(units), tm.tmHeight);
    EXPECT_GT(LOWORD(units), 4);
    EXPECT_GT(HIWORD(units), 10);
}

// Each frame takes its lines from the outer size; a caption takes 19 lines below the frame.
TEST_F(WindowApi, ClientAreasOfTheFrames) {
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        int dx, dy;  // outer minus client
    };
    // A border takes 1 pixel per side, the thick and dialog frames 4 per side. A caption adds 19
    // to the height: 2 + 19 = 21 with the border, 8 + 19 = 27 with the thick frame. The scroll bar
    // is 17 wide but shares a line with the border, so together they take 18 and not 19.
    const Case cases[] = {
        {"plain popup", WS_POPUP, 0, 0, 0},
        {"border", WS_POPUP | WS_BORDER, 0, 2, 2},
        {"caption", WS_POPUP | WS_CAPTION, 0, 2, 21},
        {"thick frame and caption", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 8, 27},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, 8, 8},
        {"modal frame and caption", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, 8, 27},
        {"border and scroll bar", WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 18, 2},
        {"scroll bar alone", WS_POPUP | WS_VSCROLL, 0, 17, 0},
    };
    for (const Case& c : cases) {
        // Large enough that each of these frames still leaves a client area to measure.
        HWND hwnd = Make(c.style, 0, 0, 200, 120, nullptr, 0, c.exStyle);
        RECT client, outer;
        GetClientRect(hwnd, &client);
        GetWindowRect(hwnd, &outer);
        EXPECT_EQ((outer.right - outer.left) - client.right, c.dx) << c.name;
        EXPECT_EQ((outer.bottom - outer.top) - client.bottom, c.dy) << c.name;
        DestroyWindow(hwnd);
    }
}

TEST_F(WindowApi, DrawnTextsStayUntilPaintedOver) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 100, 50, 80, 30, hwnd, 1);
    // The first paint has to be over before anything is drawn, because its erase would remove the
    // recorded texts.
    Pump();
    HDC dc = GetDC(hwnd);
    TextOut(dc, 10, 10, "Oben", 4);
    TextOut(dc, 10, 60, "Unten", 5);
    ReleaseDC(hwnd, dc);
    dc = GetDC(child);
    TextOut(dc, 2, 2, "Kind", 4);
    ReleaseDC(child, dc);
    EXPECT_THAT(platform::user::DrawnTexts(hwnd), ElementsAre("Oben", "Unten"))
        << "the child's text is its own";
    EXPECT_THAT(platform::user::DrawnTexts(child), ElementsAre("Kind"));

    dc = GetDC(hwnd);
    TextOut(dc, 10, 10, "Neu", 3);
    ReleaseDC(hwnd, dc);
    // The new text covers "Oben" at the same position and takes its place in the record, but at
    // the end, because the list follows the order of drawing.
    EXPECT_THAT(platform::user::DrawnTexts(hwnd), ElementsAre("Unten", "Neu"))
        << "a text drawn over another replaces it";

    // Holds the text at (10, 60) but not the one at (10, 10). The child starts at x = 100, and as
    // the right edge is exclusive the rectangle only touches it.
    RECT lower{0, 50, 100, 100};
    InvalidateRect(hwnd, &lower, TRUE);
    Pump();
    EXPECT_THAT(platform::user::DrawnTexts(hwnd), ElementsAre("Neu")) << "erased by the repaint";
    EXPECT_THAT(platform::user::DrawnTexts(child), ElementsAre("Kind"))
        << "the area did not reach the child";
    ShowWindow(child, SW_HIDE);
    EXPECT_TRUE(platform::user::DrawnTexts(child).empty()) << "a hidden window shows nothing";
}

}  // namespace
}  // namespace user_test
