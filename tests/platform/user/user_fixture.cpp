#include "tests/platform/user/user_fixture.h"

#include <cstdio>

#include "platform/user/idle_hook.h"
#include "platform/user/virtual_keys.h"
#include "platform/user/window_manager.h"

namespace user_test {
namespace {

std::vector<Logged> logged;
Handler handler;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    logged.push_back({hwnd, message, wParam, lParam});
    LRESULT result = 0;
    if (handler) {
        Handler h = handler;
        if (h(hwnd, message, wParam, lParam, &result)) return result;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

const char* const kClassName = "UserTestProbe";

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

void SetHandler(Handler h) { handler = std::move(h); }

void UserTest::SetUp() {
    logged.clear();
    handler = nullptr;
    platform::user::StartWindowManager(platform::screen::MakeHeadlessScreen(kWidth, kHeight));
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = 8;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kClassName;
    ASSERT_NE(RegisterClass(&wc), 0);
}

void UserTest::TearDown() {
    handler = nullptr;
    platform::user::SetIdleHook(nullptr);
}

HWND UserTest::Make(DWORD style, int x, int y, int width, int height, HWND parent, int id, DWORD exStyle,
                    const char* title) {
    return CreateWindowEx(exStyle, kClassName, title, style, x, y, width, height, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

std::vector<UINT> UserTest::Messages(HWND hwnd, bool all) const {
    std::vector<UINT> out;
    for (const Logged& l : logged) {
        if (hwnd && l.hwnd != hwnd) continue;
        if (!all && IsNoise(l.message)) continue;
        out.push_back(l.message);
    }
    return out;
}

std::vector<Logged> UserTest::Log() const { return logged; }

void UserTest::Clear() { logged.clear(); }

void UserTest::Pump() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void UserTest::Inject(const platform::screen::InputEvent& event) { platform::user::CurrentScreen().Inject(event); }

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
    switch (message) {
#define NAME(m) \
    case m:     \
        return #m;
        NAME(WM_CREATE) NAME(WM_DESTROY) NAME(WM_MOVE) NAME(WM_SIZE) NAME(WM_ACTIVATE) NAME(WM_SETFOCUS)
        NAME(WM_KILLFOCUS) NAME(WM_ENABLE) NAME(WM_PAINT) NAME(WM_CLOSE) NAME(WM_QUIT) NAME(WM_ERASEBKGND)
        NAME(WM_SHOWWINDOW) NAME(WM_MOUSEACTIVATE) NAME(WM_NCCREATE) NAME(WM_NCDESTROY) NAME(WM_NCCALCSIZE)
        NAME(WM_NCHITTEST) NAME(WM_NCPAINT) NAME(WM_NCACTIVATE) NAME(WM_NCLBUTTONDOWN) NAME(WM_NCLBUTTONDBLCLK)
        NAME(WM_KEYDOWN) NAME(WM_KEYUP) NAME(WM_CHAR) NAME(WM_SYSKEYDOWN) NAME(WM_SYSKEYUP) NAME(WM_SYSCHAR)
        NAME(WM_SYSCOMMAND) NAME(WM_LBUTTONDOWN) NAME(WM_LBUTTONUP) NAME(WM_LBUTTONDBLCLK) NAME(WM_USER)
        NAME(WM_SETTEXT) NAME(WM_NCLBUTTONUP) NAME(WM_MOUSEWHEEL)
#undef NAME
    default: {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%04X", message);
        return buffer;
    }
    }
}

}  // namespace user_test
