// Showing, moving and sizing windows, and their place in the z order.
#include <algorithm>

#include "platform/user/compositor.h"
#include "platform/user/window_tree.h"

namespace platform::user {

// The procedure edits r in place through the LPARAM. An inverted answer is cut to an empty one:
// left 10 and right 4 become left 10 and right 10. The procedure may also destroy the window, so
// callers look the handle up again before using the result.
gfx::Rect AskClientRect(Window* window, const gfx::Rect& outer) {
    RECT r{outer.left, outer.top, outer.right, outer.bottom};
    SendTo(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    gfx::Rect client{r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)};
    return client;
}

}  // namespace platform::user

using namespace platform::user;

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    return w && IsVisibleOnScreen(w) ? TRUE : FALSE;
}

// The result is whether the window was visible before, not whether the call worked. Each message
// sent may destroy the window, hence the repeated lookups by handle.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || IsDesktop(w)) return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        SendTo(w, WM_SHOWWINDOW, FALSE, 0);
        if (!FindWindowByHandle(hwnd)) return wasVisible;
        // Asked while WS_VISIBLE is still set; once the bit is cleared, the answer could no longer
        // tell whether there is an area to redraw.
        bool onScreen = IsVisibleOnScreen(w);
        w->style &= ~WS_VISIBLE;
        ForgetPaintOfTree(w);
        if (onScreen) {
            if (w->parent) {
                ExposeParentArea(w, w->rect);
            } else {
                Compositor::The().MarkDirty(w->rect);
            }
        }
        WindowHidden(w);
        return wasVisible;
    }
    // A window already visible gets no second WM_SHOWWINDOW and no repaint, but still goes on to
    // the activation below.
    if (!wasVisible) {
        SendTo(w, WM_SHOWWINDOW, TRUE, 0);
        if (!FindWindowByHandle(hwnd)) return wasVisible;
        w->style |= WS_VISIBLE;
        if (IsVisibleOnScreen(w)) {
            InvalidateWholeWindow(w);
            if (!w->parent) Compositor::The().MarkDirty(w->rect);
            PaintNonClient(w);
        }
    }
    if (!FindWindowByHandle(hwnd)) return wasVisible;
    bool activate =
        command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
    // Children are shown without being raised or activated, whatever the command.
    if (!w->parent && activate) {
        BringToTop(w);
        SetActiveWindow(hwnd);
    }
    return wasVisible;
}

void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    SetWindowPos(hwnd, nullptr, x, y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// WM_MOVE and WM_SIZE are sent here directly when the client area moved or changed size (in
// Windows DefWindowProc derives them from WM_WINDOWPOSCHANGED; the program sees the same).
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || IsDesktop(w)) return FALSE;
    platform::gfx::Rect old = w->rect;
    // Kept for the end of the function, where the client area is compared with this one to decide
    // on WM_MOVE and WM_SIZE.
    platform::gfx::Rect oldClient = w->client;
    platform::gfx::Rect r = old;
    if (!(flags & SWP_NOMOVE)) r = r.Translated(x - r.left, y - r.top);
    // Measured from the left and top already moved above, so a move and a resize combine. Negative
    // sizes become 0.
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, width);
        r.bottom = r.top + std::max(0, height);
    }
    bool sized = r.Width() != old.Width() || r.Height() != old.Height();
    bool moved = r.left != old.left || r.top != old.top;
    bool onScreen = IsVisibleOnScreen(w);

    if (sized || moved || (flags & SWP_FRAMECHANGED)) {
        // A pure move does not ask the procedure: if the window goes from left 100 to 130, a
        // client left of 104 becomes 134. A new size or SWP_FRAMECHANGED needs a fresh
        // WM_NCCALCSIZE.
        platform::gfx::Rect client = (sized || (flags & SWP_FRAMECHANGED))
                                         ? AskClientRect(w, r)
                                         : w->client.Translated(r.left - old.left, r.top - old.top);
        if (!FindWindowByHandle(hwnd)) return FALSE;
        w->rect = r;
        w->client = client;
        if (!w->parent) {
            if (sized) TopLevelSizeChanged(w);
            // The old place must be composed again as well as the new one, or the window's picture
            // would stay behind where it was.
            if (onScreen) {
                Compositor::The().MarkDirty(old);
                Compositor::The().MarkDirty(r);
            }
        } else if (onScreen && !(flags & SWP_NOREDRAW)) {
            ExposeParentArea(w, old);
        }
        if (onScreen && (sized || w->parent || (flags & SWP_FRAMECHANGED))) {
            // A top-level window that only moved keeps its pixels: its backing store goes along.
            if (!(flags & SWP_NOREDRAW) || !w->parent) InvalidateWholeWindow(w);
            PaintNonClient(w);
        }
    }

    if (!(flags & SWP_NOZORDER)) {
        // The two band values become a style bit plus HWND_TOP. The bit is set before the window
        // is placed, because placing reads it to choose the band.
        if (!w->parent && insertAfter == HWND_TOPMOST) {
            w->exStyle |= WS_EX_TOPMOST;
            insertAfter = HWND_TOP;
        } else if (!w->parent && insertAfter == HWND_NOTOPMOST) {
            w->exStyle &= ~WS_EX_TOPMOST;
            insertAfter = HWND_TOP;
        }
        if (insertAfter == HWND_TOP && !w->parent) {
            BringToTop(w);
        } else {
            ReorderWindow(w, insertAfter);
        }
        if (onScreen) {
            if (w->parent) {
                InvalidateWholeWindow(w);
            } else {
                Compositor::The().MarkDirty(w->rect);
            }
        }
    }

    // SW_SHOWNA keeps ShowWindow from activating; SWP_NOACTIVATE decides that further down.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (!FindWindowByHandle(hwnd)) return TRUE;
    if (!(flags & SWP_NOACTIVATE) && !w->parent && IsVisibleOnScreen(w)) SetActiveWindow(hwnd);
    if (!FindWindowByHandle(hwnd)) return TRUE;

    // The client area is compared, not the outer rectangle, so a change of z order alone sends
    // neither message, and a move without a new size sends WM_MOVE only.
    if (w->client.left != oldClient.left || w->client.top != oldClient.top) {
        SendTo(w, WM_MOVE, 0,
               MAKELPARAM(static_cast<WORD>(w->client.left), static_cast<WORD>(w->client.top)));
        if (!FindWindowByHandle(hwnd)) return TRUE;
    }
    if (w->client.Width() != oldClient.Width() || w->client.Height() != oldClient.Height()) {
        SendTo(w, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(w->client.Width()),
                          static_cast<WORD>(w->client.Height())));
    }
    return TRUE;
}
