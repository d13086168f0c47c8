// Which window lies at a point of the screen or of a parent's client area.
#include "platform/user/window.h"

using namespace platform::user;

namespace {

// The deepest visible window at a point inside parent's client area; a disabled child ends the
// search at its parent (it gets no input of its own).
Window* ChildAt(Window* window, platform::gfx::Point screen) {
    for (;;) {
        platform::gfx::Point origin = ClientOriginOnScreen(window);
        platform::gfx::Rect client{origin.x, origin.y, origin.x + window->client.Width(),
                                   origin.y + window->client.Height()};
        if (!client.Contains(screen)) return window;
        Window* hit = nullptr;
        for (Window* child : window->children) {
            if (!(child->style & WS_VISIBLE)) continue;
            if (WindowRectOnScreen(child).Contains(screen)) {
                hit = child;
                break;
            }
        }
        if (!hit || (hit->style & WS_DISABLED)) return window;
        window = hit;
    }
}

}  // namespace

HWND WindowFromPoint(POINT point) {
    platform::gfx::Point p{point.x, point.y};
    for (Window* top : TopLevelWindows()) {
        if (!(top->style & WS_VISIBLE) || !top->rect.Contains(p)) continue;
        return ChildAt(top, p)->handle;
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* w = FindWindowByHandle(parent);
    if (!w) return nullptr;
    platform::gfx::Point origin = ClientOriginOnScreen(w);
    platform::gfx::Point p{point.x + origin.x, point.y + origin.y};
    if (!WindowRectOnScreen(w).Contains(p)) return nullptr;
    for (Window* child : w->children) {
        if (WindowRectOnScreen(child).Contains(p)) return child->handle;
    }
    return parent;
}
