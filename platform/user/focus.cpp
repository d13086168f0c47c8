// The active window, the keyboard focus, mouse capture and enabling.
//
// Activation, as Windows sends it: the window losing activation gets WM_NCACTIVATE(FALSE) and
// WM_ACTIVATE(WA_INACTIVE), the new one is brought to the top and gets WM_NCACTIVATE(TRUE) and
// WM_ACTIVATE(WA_ACTIVE or WA_CLICKACTIVE); DefWindowProc's WM_ACTIVATE gives the window the
// focus. A focus change sends WM_KILLFOCUS to the old window before WM_SETFOCUS to the new one.
// Handles travel in 16-bit message parameters: window handles are 16-bit values.
#include <algorithm>

#include "platform/user/compositor.h"
#include "platform/user/window.h"

namespace platform::user {
namespace {

struct FocusState {
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
};

FocusState& TheFocusState() {
    static FocusState instance;
    return instance;
}

WPARAM HandleWord(HWND hwnd) {
    return static_cast<WPARAM>(reinterpret_cast<uintptr_t>(hwnd));
}

bool Usable(const Window* w) {
    return w && !w->dead && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Who becomes active when window gives activation up: its owner if that can take it, else the
// topmost usable top-level window.
Window* Successor(Window* leaving) {
    if (leaving->owner && Usable(leaving->owner)) return leaving->owner;
    for (Window* w : TopLevelWindows()) {
        if (w != leaving && Usable(w)) return w;
    }
    return nullptr;
}

void RaiseOwned(Window* owner, std::vector<Window*>& done) {
    // Owned windows stay above their owner: raise them after it, keeping their order.
    std::vector<Window*> owned;
    for (Window* w : TopLevelWindows()) {
        if (w->owner == owner && std::find(done.begin(), done.end(), w) == done.end())
            owned.push_back(w);
    }
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        done.push_back(*it);
        ReorderWindow(*it, HWND_TOP);
        RaiseOwned(*it, done);
    }
}

}  // namespace

void ResetFocus() {
    TheFocusState() = FocusState{};
}

Window* ActiveWindowPtr() {
    return FindWindowByHandle(TheFocusState().active);
}
Window* FocusWindowPtr() {
    return FindWindowByHandle(TheFocusState().focus);
}
Window* CaptureWindowPtr() {
    return FindWindowByHandle(TheFocusState().capture);
}

void BringToTop(Window* window) {
    if (!window) return;
    if (window->parent) {
        ReorderWindow(window, HWND_TOP);
        return;
    }
    ReorderWindow(window, HWND_TOP);
    std::vector<Window*> done{window};
    RaiseOwned(window, done);
    Compositor::The().MarkDirty(window->rect);
}

void ActivateWindow(Window* window, WPARAM how) {
    FocusState& s = TheFocusState();
    window = TopLevelOf(window);
    HWND hwnd = window ? window->handle : nullptr;
    HWND old = s.active;
    if (old == hwnd) return;
    s.active = hwnd;
    if (Window* o = FindWindowByHandle(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE,
                    MAKELPARAM(static_cast<WORD>(HandleWord(hwnd)), 0));
        (void)o;
    }
    if (s.active != hwnd) return;  // the old window's procedure activated another one
    window = FindWindowByHandle(hwnd);
    if (!window) {
        // Activation went nowhere: the focus cannot stay in a window that is not active.
        if (s.focus) SetFocus(nullptr);
        return;
    }
    BringToTop(window);
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, how, MAKELPARAM(static_cast<WORD>(HandleWord(old)), 0));
    if (s.active != hwnd || !FindWindowByHandle(hwnd)) return;
    // The focus belongs inside the active window; a procedure that took care of it is left alone.
    Window* focus = FindWindowByHandle(s.focus);
    if (!focus || TopLevelOf(focus) != window) SetFocus(hwnd);
}

void WindowGoingAway(Window* window) {
    FocusState& s = TheFocusState();
    HWND hwnd = window->handle;
    if (Window* c = FindWindowByHandle(s.capture); c && IsDescendant(window, c))
        s.capture = nullptr;
    if (Window* f = FindWindowByHandle(s.focus); f && IsDescendant(window, f)) {
        if (window->parent && !window->parent->destroying) {
            SetFocus(window->parent->handle);
        } else {
            SetFocus(nullptr);
        }
    }
    if (!FindWindowByHandle(hwnd)) return;
    if (!window->parent && s.active == hwnd) ActivateWindow(Successor(window), WA_ACTIVE);
}

void WindowHidden(Window* window) {
    WindowGoingAway(window);
}

}  // namespace platform::user

using namespace platform::user;

HWND SetActiveWindow(HWND hwnd) {
    HWND old = TheFocusState().active;
    Window* w = FindWindowByHandle(hwnd);
    if (hwnd && !w) return nullptr;
    if (w && (w->style & WS_DISABLED)) return nullptr;
    ActivateWindow(w, WA_ACTIVE);
    return FindWindowByHandle(old) ? old : nullptr;
}

HWND GetActiveWindow(void) {
    return FindWindowByHandle(TheFocusState().active) ? TheFocusState().active : nullptr;
}

HWND SetFocus(HWND hwnd) {
    FocusState& s = TheFocusState();
    HWND old = FindWindowByHandle(s.focus) ? s.focus : nullptr;
    if (hwnd == nullptr) {
        s.focus = nullptr;
        if (old) SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Window* w = FindWindowByHandle(hwnd);
    if (!w || w->destroying) return nullptr;
    Window* top = TopLevelOf(w);
    if (s.active != top->handle) {
        ActivateWindow(top, WA_ACTIVE);
        w = FindWindowByHandle(hwnd);
        if (!w || s.active != top->handle) return nullptr;
        old = FindWindowByHandle(s.focus) ? s.focus : nullptr;
    }
    if (s.focus == hwnd) return old;
    s.focus = hwnd;
    if (old) SendMessage(old, WM_KILLFOCUS, HandleWord(hwnd), 0);
    if (s.focus == hwnd && FindWindowByHandle(hwnd))
        SendMessage(hwnd, WM_SETFOCUS, HandleWord(old), 0);
    return old;
}

HWND GetFocus(void) {
    return FindWindowByHandle(TheFocusState().focus) ? TheFocusState().focus : nullptr;
}

HWND SetCapture(HWND hwnd) {
    HWND old = GetCapture();
    TheFocusState().capture = FindWindowByHandle(hwnd) ? hwnd : nullptr;
    return old;
}

void ReleaseCapture(void) {
    TheFocusState().capture = nullptr;
}

HWND GetCapture(void) {
    return FindWindowByHandle(TheFocusState().capture) ? TheFocusState().capture : nullptr;
}

// A disabled window gets no input: it loses the focus and the capture it holds.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        FocusState& s = TheFocusState();
        if (Window* f = FindWindowByHandle(s.focus); f && IsDescendant(w, f)) SetFocus(nullptr);
        if (Window* c = FindWindowByHandle(s.capture); c && IsDescendant(w, c)) s.capture = nullptr;
        if (FindWindowByHandle(hwnd)) SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
