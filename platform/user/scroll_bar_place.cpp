// The frame's part of WS_VSCROLL: the window manager reserves the bar's place (non_client.cpp)
// and hands its painting and the presses on it to the scroll bar (scroll_bar.cpp).
#include "platform/user/scroll_bar.h"
#include "platform/user/window.h"

namespace platform::user {

void PaintScrollBarOf(HWND hwnd, const gfx::Rect& bar) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return;
    HDC dc = AcquireFrameDC(w);
    if (!dc) return;
    PaintScrollBar(hwnd, dc, RECT{bar.left, bar.top, bar.right, bar.bottom});
    if (Window* still = FindWindowByHandle(hwnd)) ReleaseFrameDC(still, dc);
}

void TrackScrollBarOf(HWND hwnd, const gfx::Rect& bar, gfx::Point point) {
    TrackScrollBar(hwnd, RECT{bar.left, bar.top, bar.right, bar.bottom}, POINT{point.x, point.y});
}

}  // namespace platform::user
