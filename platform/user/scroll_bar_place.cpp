// The place WS_VSCROLL reserves in the frame; the bar itself (painting, tracking) is the
// scroll bar's own code.
#include "platform/user/window.h"

namespace platform::user {

void PaintScrollBarOf(HWND hwnd, const gfx::Rect& bar) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return;
    HDC dc = AcquireFrameDC(w);
    if (!dc) return;
    RECT r{bar.left, bar.top, bar.right, bar.bottom};
    FillRect(dc, &r, SysColorBrush(COLOR_SCROLLBAR));
    ReleaseFrameDC(w, dc);
}

void TrackScrollBarOf(HWND, const gfx::Rect&, gfx::Point) {}

}  // namespace platform::user
