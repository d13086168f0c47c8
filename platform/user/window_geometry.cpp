// Where windows are: their rectangles on the screen and in their top-level window's backing
// store, what of them is visible, and the program's coordinate conversions.
#include "platform/user/window.h"

namespace platform::user {

// Converts between the coordinate systems of the window tree. A window's rectangles are stored
// relative to its parent's client area, so screen positions come from adding up the client origins
// along the parent chain, and backing-store positions from subtracting the top-level window's
// outer corner. The visible parts are clipped to each ancestor in turn, and the API calls at the
// end are built on the same sums.
gfx::Point ClientOriginOnScreen(const Window* window) {
    gfx::Point p{window->client.left, window->client.top};
    // A child whose client area starts at (10, 20) in a parent whose client area starts at (100,
    // 150) on the screen gives (110, 170).
    for (const Window* w = window->parent; w; w = w->parent) {
        p.x += w->client.left;
        p.y += w->client.top;
    }
    return p;
}

gfx::Rect WindowRectOnScreen(const Window* window) {
    gfx::Rect r = window->rect;
    // A window without a parent, owned or not, already has its rectangle in screen coordinates.
    if (window->parent) {
        gfx::Point p = ClientOriginOnScreen(window->parent);
        r = r.Translated(p.x, p.y);
    }
    return r;
}

gfx::Point WindowOriginInTopLevel(const Window* window) {
    const Window* top = TopLevelOf(const_cast<Window*>(window));
    gfx::Rect r = WindowRectOnScreen(window);
    return {r.left - top->rect.left, r.top - top->rect.top};
}

// For a top-level window this is the offset of its client area inside its frame: client at (104,
// 123) and outer corner at (100, 100) give (4, 23).
gfx::Point ClientOriginInTopLevel(const Window* window) {
    const Window* top = TopLevelOf(const_cast<Window*>(window));
    gfx::Point p = ClientOriginOnScreen(window);
    return {p.x - top->rect.left, p.y - top->rect.top};
}

namespace {

// area (top-level coordinates) clipped to the client areas of window's ancestors and to the
// top-level window itself.
gfx::Rect ClipToAncestors(const Window* window, gfx::Rect area) {
    // Starts at the parent, not at the window itself, so that the window's own frame, which lies
    // outside its client area, is not cut away.
    for (const Window* w = window->parent; w; w = w->parent) {
        gfx::Point o = ClientOriginInTopLevel(w);
        area = area.Intersected({o.x, o.y, o.x + w->client.Width(), o.y + w->client.Height()});
    }
    const Window* top = TopLevelOf(const_cast<Window*>(window));
    // For a top-level window the loop does not run and this is the only limit; it keeps the area
    // within the backing store's bounds.
    return area.Intersected({0, 0, top->rect.Width(), top->rect.Height()});
}

}  // namespace

gfx::Rect VisibleClientInTopLevel(const Window* window) {
    gfx::Point origin = ClientOriginInTopLevel(window);
    return ClipToAncestors(window, {origin.x, origin.y, origin.x + window->client.Width(),
                                    origin.y + window->client.Height()});
}

// Like VisibleClientInTopLevel but for the outer rectangle, frame included. Neither takes off what
// siblings cover.
gfx::Rect VisibleWindowInTopLevel(const Window* window) {
    gfx::Point origin = WindowOriginInTopLevel(window);
    return ClipToAncestors(window, {origin.x, origin.y, origin.x + window->rect.Width(),
                                    origin.y + window->rect.Height()});
}

// Looks only at the style bits; a window that is covered or clipped away entirely still counts as
// visible.
bool IsVisibleOnScreen(const Window* window) {
    for (const Window* w = window; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return true;
}

}  // namespace platform::user

using namespace platform::user;

// An unknown handle gives an empty rectangle at the origin, so the caller's RECT is filled in
// either case.
void GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowByHandle(hwnd);
    if (!rect) return;
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    platform::gfx::Rect r = WindowRectOnScreen(w);
    *rect = RECT{r.left, r.top, r.right, r.bottom};
}

// The client rectangle starts at (0, 0), so right and bottom are its width and height.
void GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowByHandle(hwnd);
    if (!rect) return;
    *rect = w ? RECT{0, 0, w->client.Width(), w->client.Height()} : RECT{0, 0, 0, 0};
}

// Leaves the point as it was when the handle is unknown. ScreenToClient does the same and
// subtracts the same origin, so the two undo each other.
void ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !point) return;
    platform::gfx::Point o = ClientOriginOnScreen(w);
    point->x += o.x;
    point->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !point) return;
    platform::gfx::Point o = ClientOriginOnScreen(w);
    point->x -= o.x;
    point->y -= o.y;
}
