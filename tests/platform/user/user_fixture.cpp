/*
 * Runs window tests without a display: the window manager is started on a headless screen, and a
 * window class is registered whose procedure logs each message before answering it. A message goes
 * to the handler a test has set, if there is one, and on to DefWindowProc when that handler
 * declines. The log and the handler are shared by the windows of this class, so they are reset
 * between tests. Input is only injected into the screen, and a test pumps the queue itself to have
 * waiting messages dispatched.
 */
#include "tests/platform/user/user_fixture.h"

#include <cstdio>

#include "platform/user/idle_hook.h"
#include "platform/user/virtual_keys.h"
#include "platform/user/window_manager.h"

namespace user_test {
namespace {

// At file level because the window procedure is a plain callback that gets no pointer to the
// fixture.
std::vector<Logged> logged;
Handler handler;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the handler runs, so refused messages are recorded too, and messages sent from
    // within a handler follow the one that caused them.
    logged.push_back({hwnd, message, wParam, lParam});
    LRESULT result = 0;
    if (handler) {
        // A copy is called, because the handler may call SetHandler and so replace the function
        // object while it is still running.
        Handler h = handler;
        if (h(hwnd, message, wParam, lParam, &result)) return result;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

const char* const kClassName = "UserTestProbe";

// Hit testing, cursor and mouse moves, text queries and painting, whose number and timing would
// make exact message lists brittle. Tests about painting pass all = true to Messages to see them.
bool IsNoise(UINT message) {
    switch (message) {
        case WM_NCHITTEST:
        case WM_SETCURSOR:
        case WM_NCMOUSEMOVE:
        case WM_MOUSEMOVE:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_CTLCOLOR:
        case WM_ERASEBKGND:
        case WM_NCPAINT:
        case WM_PAINT:
            return true;
        default:
            return false;
    }
}

void SetHandler(Handler h) {
    handler = std::move(h);
}

void UserTest::SetUp() {
    logged.clear();
    handler = nullptr;
    // Has to come before the class is registered. It must also discard the class of the previous
    // test: TearDown does not unregister it, and a second registration of the same name answers 0.
    platform::user::StartWindowManager(platform::screen::MakeHeadlessScreen(kWidth, kHeight));
    WNDCLASS wc{};
    // Without this style a second click would not arrive as WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = 8;
    // A system colour index plus one stands in for a brush handle. The one is added so that colour
    // index 0 does not look like a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kClassName;
    ASSERT_NE(RegisterClass(&wc), 0);
}

void UserTest::TearDown() {
    // Test handlers often capture locals by reference. Those are gone once the test body ends, so
    // no later message may reach them.
    handler = nullptr;
    platform::user::SetIdleHook(nullptr);
}

HWND UserTest::Make(DWORD style, int x, int y, int width, int height, HWND parent, int id,
                    DWORD exStyle, const char* title) {
    // The menu parameter carries the control id when the window is a child.
    return CreateWindowEx(exStyle, kClassName, title, style, x, y, width, height, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

std::vector<UINT> UserTest::Messages(HWND hwnd, bool all) const {
    std::vector<UINT> out;
    for (const Logged& l : logged) {
        // A null hwnd lets the messages of any window through.
        if (hwnd && l.hwnd != hwnd) continue;
        if (!all && IsNoise(l.message)) continue;
        out.push_back(l.message);
    }
    return out;
}

std::vector<Logged> UserTest::Log() const {
    return logged;
}

void UserTest::Clear() {
    logged.clear();
}

void UserTest::Pump() {
    MSG msg;
    // A window that never validates its update region would be given WM_PAINT again and again; the
    // bound ends the loop instead of hanging the test.
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        // Skipped rather than obeyed, so messages queued behind it are still dispatched.
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void UserTest::Inject(const platform::screen::InputEvent& event) {
    platform::user::CurrentScreen().Inject(event);
}

// The move comes first so that the pointer is at the spot before the button goes down. One event
// object is reused, so position and button carry over to the release, while the click count goes
// back to 1.
void UserTest::Click(int x, int y, int clicks) {
    platform::screen::InputEvent e;
    e.kind = platform::screen::InputEvent::Kind::MouseMove;
    e.position = {x, y};
    Inject(e);
    e.kind = platform::screen::InputEvent::Kind::MouseDown;
    e.button = 1;
    e.clicks = clicks;
    Inject(e);
    e.kind = platform::screen::InputEvent::Kind::MouseUp;
    e.clicks = 1;
    Inject(e);
}

// The same event is sent again as the release, so Alt counts as held for both halves of the key
// press.
void UserTest::Key(int virtualKey, bool alt) {
    platform::screen::InputEvent e;
    e.kind = platform::screen::InputEvent::Kind::KeyDown;
    e.key = platform::user::KeyOfVirtualKey(virtualKey);
    e.alt = alt;
    Inject(e);
    e.kind = platform::screen::InputEvent::Kind::KeyUp;
    Inject(e);
}

std::string Name(UINT message) {
    static const std::pair<UINT, const char*> kNames[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_USER, "WM_USER"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
    };
    for (const auto& [number, name] : kNames) {
        if (number == message) return name;
    }
    // Numbers not in the table are shown in hex, for example WM_COMMAND as 0x0111. Sixteen bytes
    // are enough for the prefix, eight digits and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", message);
    return buffer;
}

}  // namespace user_test
