// Input: the screen's events, kept raw in arrival order and turned into window messages one at
// a time when the queue reaches them.
//
//  keys        WM_KEYDOWN/WM_KEYUP to the focus window, or to the active window when nothing
//              has the focus; WM_SYSKEYDOWN/WM_SYSKEYUP while Alt is held without Ctrl and for
//              F10. AltGr counts as Ctrl and Alt held together, as Windows reports it: its keys
//              are no system keys.
//  text        one WM_CHAR per character to the same window; ignored with Alt held without
//              Ctrl or AltGr (then TranslateMessage makes WM_SYSCHAR from the key): the text of
//              AltGr and of Ctrl+Alt (\ @ { [ on a German keyboard) is typed.
//  mouse       to the capture window (client messages) or to the window under the pointer,
//              which answers WM_NCHITTEST first: HTCLIENT gives client messages, other codes
//              the WM_NC... messages with screen coordinates. WM_SETCURSOR precedes moves.
//              A press in a top-level window that is not active asks WM_MOUSEACTIVATE and
//              activates it. WM_LBUTTONDBLCLK only for classes with CS_DBLCLKS; non-client
//              double clicks always. A disabled window gets nothing; a press on one beeps.
//  wheel       WM_MOUSEWHEEL to the enabled window under the pointer (so a read-only text
//              scrolls without being clicked first), else to the focus window; wParam the
//              signed delta (120 a notch), lParam the pointer in screen coordinates;
//              DefWindowProc hands it to the parent.
//  quit        (the host closed the screen's window) WM_SYSCOMMAND SC_CLOSE to the active window.
#include <deque>

#include "platform/user/compositor.h"
#include "platform/user/virtual_keys.h"
#include "platform/user/window.h"

namespace platform::user {

using screen::InputEvent;

namespace {

constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

struct InputState {
    std::deque<InputEvent> events;
    uint8_t keys[256] = {};  // 0x80 down, 0x01 toggled
    gfx::Point cursor;
    bool leftDown = false;
    bool rightDown = false;
};

InputState& TheInputState() {
    static InputState instance;
    return instance;
}

LPARAM Coordinates(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

void Queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    QueueInputMessage(StampedMessage(hwnd, message, wParam, lParam));
}

void SetKey(int key, bool down) {
    uint8_t& k = TheInputState().keys[key & 0xFF];
    if (down) {
        if (!(k & 0x80)) k ^= 0x01;
        k |= 0x80;
    } else {
        k &= static_cast<uint8_t>(~0x80);
    }
}

void TrackModifiers(const InputEvent& e) {
    SetKey(VK_SHIFT, e.shift);
    SetKey(VK_CONTROL, e.control || e.altGr);
    SetKey(VK_MENU, e.alt || e.altGr);
}

// Alt alone: the menu and mnemonic key. With Ctrl, or as AltGr, it types the third level.
bool CommandAlt(const InputEvent& e) {
    return e.alt && !e.control && !e.altGr;
}

bool Enabled(const Window* w) {
    for (; w; w = w->parent) {
        if (w->style & WS_DISABLED) return false;
    }
    return true;
}

Window* KeyboardTarget() {
    if (Window* f = FocusWindowPtr()) return f;
    return ActiveWindowPtr();
}

WPARAM MouseKeys() {
    InputState& s = TheInputState();
    WPARAM keys = 0;
    if (s.leftDown) keys |= MK_LBUTTON;
    if (s.rightDown) keys |= MK_RBUTTON;
    if (s.keys[VK_SHIFT] & 0x80) keys |= MK_SHIFT;
    if (s.keys[VK_CONTROL] & 0x80) keys |= MK_CONTROL;
    return keys;
}

// The key message's lParam: repeat count 1, Alt in bit 29, previous state and release in 30, 31.
LPARAM KeyData(const InputEvent& e, bool up) {
    uint32_t data = 1;
    if (CommandAlt(e)) data |= 1u << 29;
    if (up) data |= (1u << 30) | (1u << 31);
    return static_cast<LPARAM>(static_cast<int32_t>(data));
}

void TranslateKey(const InputEvent& e, bool up) {
    const int virtualKey = VirtualKeyOf(e.key);
    if (virtualKey == 0) return;
    SetKey(virtualKey, !up);
    Window* target = KeyboardTarget();
    if (!target) return;
    const bool altAlone = e.key == screen::Key::Alt && !e.control && !e.altGr;
    bool system = CommandAlt(e) || altAlone || e.key == screen::Key::F10;
    UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    Queue(target->handle, message, static_cast<WPARAM>(virtualKey), KeyData(e, up));
}

// With Alt held alone the character comes from TranslateMessage of the key (WM_SYSCHAR).
void TranslateText(const InputEvent& e) {
    Window* target = KeyboardTarget();
    if (!target || e.character == 0 || CommandAlt(e)) return;
    Queue(target->handle, WM_CHAR, static_cast<WPARAM>(e.character), KeyData(e, false));
}

UINT ClientMessage(InputEvent::Kind kind, int button, bool doubleClick) {
    bool left = button != 2;
    if (kind == InputEvent::Kind::MouseMove) return WM_MOUSEMOVE;
    if (kind == InputEvent::Kind::MouseUp) return left ? WM_LBUTTONUP : WM_RBUTTONUP;
    if (doubleClick && left) return WM_LBUTTONDBLCLK;
    return left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
}

UINT NonClientMessage(InputEvent::Kind kind, int button, bool doubleClick) {
    // Only the left button has non-client messages of its own here; the right one moves nothing.
    if (button == 2 && kind != InputEvent::Kind::MouseMove) return 0;
    if (kind == InputEvent::Kind::MouseMove) return WM_NCMOUSEMOVE;
    if (kind == InputEvent::Kind::MouseUp) return WM_NCLBUTTONUP;
    return doubleClick ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN;
}

void TranslateMouse(const InputEvent& e) {
    InputState& s = TheInputState();
    s.cursor = e.position;
    bool press = e.kind == InputEvent::Kind::MouseDown;
    bool release = e.kind == InputEvent::Kind::MouseUp;
    if (press || release) {
        (e.button == 2 ? s.rightDown : s.leftDown) = press;
        SetKey(e.button == 2 ? 0x02 : VK_LBUTTON, press);
    }
    bool doubleClick = press && e.clicks >= 2;

    if (Window* capture = CaptureWindowPtr()) {
        gfx::Point o = ClientOriginOnScreen(capture);
        bool dbl = doubleClick && (capture->windowClass->style & CS_DBLCLKS);
        Queue(capture->handle, ClientMessage(e.kind, e.button, dbl), MouseKeys(),
              Coordinates(e.position.x - o.x, e.position.y - o.y));
        return;
    }

    HWND hwnd = WindowFromPoint(POINT{e.position.x, e.position.y});
    Window* target = FindWindowByHandle(hwnd);
    if (!target) return;
    if (!Enabled(target)) {
        if (press) MessageBeep(0);
        return;
    }
    LPARAM screen = Coordinates(e.position.x, e.position.y);
    LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, screen);
    // A transparent part hands the point to the window below within the same parent.
    while (hit == HTTRANSPARENT && target->parent) {
        target = target->parent;
        hwnd = target->handle;
        hit = SendMessage(hwnd, WM_NCHITTEST, 0, screen);
    }
    if (!FindWindowByHandle(hwnd)) return;
    UINT mouseMessage = ClientMessage(e.kind, e.button, false);
    SendMessage(hwnd, WM_SETCURSOR, static_cast<WPARAM>(reinterpret_cast<uintptr_t>(hwnd)),
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(mouseMessage)));
    target = FindWindowByHandle(hwnd);
    if (!target) return;
    if (hit == HTERROR) {
        if (press) MessageBeep(0);
        return;
    }

    if (press) {
        Window* top = TopLevelOf(target);
        if (top != ActiveWindowPtr()) {
            LRESULT how =
                SendMessage(hwnd, WM_MOUSEACTIVATE,
                            static_cast<WPARAM>(reinterpret_cast<uintptr_t>(top->handle)),
                            MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(mouseMessage)));
            if ((how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) &&
                FindWindowByHandle(top->handle)) {
                ActivateWindow(top, WA_CLICKACTIVE);
            }
            if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
            target = FindWindowByHandle(hwnd);
            if (!target) return;
        }
    }

    if (hit == HTCLIENT) {
        gfx::Point o = ClientOriginOnScreen(target);
        bool dbl = doubleClick && (target->windowClass->style & CS_DBLCLKS);
        Queue(hwnd, ClientMessage(e.kind, e.button, dbl), MouseKeys(),
              Coordinates(e.position.x - o.x, e.position.y - o.y));
        return;
    }
    if (UINT message = NonClientMessage(e.kind, e.button, doubleClick)) {
        Queue(hwnd, message, static_cast<WPARAM>(hit), screen);
    }
}

void TranslateWheel(const InputEvent& e) {
    TheInputState().cursor = e.position;
    HWND under = WindowFromPoint(POINT{e.position.x, e.position.y});
    Window* target = under == GetDesktopWindow() ? nullptr : FindWindowByHandle(under);
    if (!target || !Enabled(target) || !Enabled(TopLevelOf(target))) target = KeyboardTarget();
    if (!target || !Enabled(target)) return;
    int delta = e.wheel * 120;
    Queue(target->handle, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<int16_t>(delta)),
          Coordinates(e.position.x, e.position.y));
}

}  // namespace

void ResetInput() {
    TheInputState() = InputState{};
}

void DrainScreenInput() {
    screen::Screen* screen = ScreenIfStarted();
    if (!screen) return;
    InputEvent e;
    while (screen->PollEvent(e)) TheInputState().events.push_back(e);
}

bool HasPendingInput() {
    return !TheInputState().events.empty();
}

bool TranslateNextInput() {
    InputState& s = TheInputState();
    if (s.events.empty()) return false;
    InputEvent e = s.events.front();
    s.events.pop_front();
    switch (e.kind) {
        case InputEvent::Kind::KeyDown:
            TrackModifiers(e);
            TranslateKey(e, false);
            break;
        case InputEvent::Kind::KeyUp:
            TrackModifiers(e);
            TranslateKey(e, true);
            break;
        case InputEvent::Kind::Text:
            TranslateText(e);
            break;
        case InputEvent::Kind::MouseMove:
        case InputEvent::Kind::MouseDown:
        case InputEvent::Kind::MouseUp:
            TrackModifiers(e);
            TranslateMouse(e);
            break;
        case InputEvent::Kind::Wheel:
            TranslateWheel(e);
            break;
        case InputEvent::Kind::Quit:
            if (Window* active = ActiveWindowPtr())
                PostMessage(active->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case InputEvent::Kind::None:
            break;
    }
    return true;
}

// Modal loops (caption dragging, the system menu, scroll bars) read raw input themselves. They
// keep the key and mouse state up to date as the message path would.
bool WaitForInput(InputEvent& event) {
    InputState& s = TheInputState();
    for (;;) {
        DrainScreenInput();
        if (!s.events.empty()) break;
        RunIdleHook(true);
        DrainScreenInput();
        if (!s.events.empty()) break;
        screen::Screen* screen = ScreenIfStarted();
        if (!screen) return false;
        Compositor::The().ComposeIfDue(true);
        screen->WaitEvent(20);
    }
    event = s.events.front();
    s.events.pop_front();
    switch (event.kind) {
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            TrackModifiers(event);
            SetKey(VirtualKeyOf(event.key), event.kind == InputEvent::Kind::KeyDown);
            break;
        case InputEvent::Kind::MouseMove:
        case InputEvent::Kind::MouseDown:
        case InputEvent::Kind::MouseUp:
        case InputEvent::Kind::Wheel:
            s.cursor = event.position;
            if (event.kind != InputEvent::Kind::MouseMove &&
                event.kind != InputEvent::Kind::Wheel) {
                bool press = event.kind == InputEvent::Kind::MouseDown;
                (event.button == 2 ? s.rightDown : s.leftDown) = press;
                SetKey(event.button == 2 ? 0x02 : VK_LBUTTON, press);
            }
            break;
        default:
            break;
    }
    return true;
}

void PushBackInput(const InputEvent& event) {
    TheInputState().events.push_front(event);
}

POINT CursorPosition() {
    return POINT{TheInputState().cursor.x, TheInputState().cursor.y};
}

}  // namespace platform::user

int GetKeyState(int virtualKey) {
    uint8_t k = platform::user::TheInputState().keys[virtualKey & 0xFF];
    int16_t result = static_cast<int16_t>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
    return result;
}
