// The non-client area of Windows 3.1 windows: frames, caption, system-menu box, the reserved
// place of the vertical scroll bar; hit testing; caption dragging and frame sizing.
//
// Geometry (Windows 3.1 on VGA, all in pixels):
//   WS_THICKFRAME             4 on each side: a black line, 2 lines of the border colour, a
//                             black line; black marks across the frame where the corner zones
//                             (18 pixels from the inner edge) end.
//   dialog frame              4 on each side: a black line, 2 lines of the caption colour (the
//   (WS_DLGFRAME without       inactive one for windows that are not active, children always),
//    WS_BORDER, or             a black line.
//    WS_EX_DLGMODALFRAME)
//   WS_BORDER                 1 black line (also the frame of a captioned window without one
//                             of the frames above, as WS_CAPTION includes WS_BORDER).
//   WS_CAPTION                18 lines of caption colour and a black line below them: the
//                             client area starts 19 lines below the frame's inner edge.
//   WS_SYSMENU                the 18 x 18 box at the caption's left and a black line after it.
//   WS_VSCROLL                17 pixels at the client area's right; with a frame the bar lies
//                             over the frame's innermost line on three sides (16 taken from
//                             the client area), without one it takes 17.
#include <algorithm>

#include "platform/gdi/surface.h"
#include "platform/user/compositor.h"
#include "platform/user/scroll_bar.h"
#include "platform/user/window.h"

namespace platform::user {
namespace {

constexpr int kCaptionLines = 18;  // SM_CYCAPTION - 2 lines of frame
constexpr int kBoxSize = 18;       // SM_CXSIZE

enum class Frame { None, Thin, Dialog, Thick };

Frame FrameOf(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return Frame::Thick;
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
        return Frame::Dialog;
    if (style & WS_BORDER) return Frame::Thin;
    return Frame::None;
}

int FrameWidth(Frame frame) {
    switch (frame) {
        case Frame::Thick:
            return GetSystemMetrics(SM_CXFRAME);
        case Frame::Dialog:
            return GetSystemMetrics(SM_CXDLGFRAME);
        case Frame::Thin:
            return GetSystemMetrics(SM_CXBORDER);
        default:
            return 0;
    }
}

bool HasCaption(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

struct Layout {
    int frame = 0;
    gfx::Rect inner;    // inside the frame (window coordinates)
    gfx::Rect caption;  // the caption's colour lines; empty without WS_CAPTION
    gfx::Rect box;      // the system-menu box; empty without WS_SYSMENU
    gfx::Rect bar;      // the scroll bar; empty without WS_VSCROLL
    gfx::Rect client;
};

Layout LayoutFor(DWORD style, DWORD exStyle, int width, int height) {
    Layout l;
    Frame frame = FrameOf(style, exStyle);
    l.frame = FrameWidth(frame);
    l.inner = {l.frame, l.frame, std::max(l.frame, width - l.frame),
               std::max(l.frame, height - l.frame)};
    l.client = l.inner;
    if (HasCaption(style)) {
        l.caption = {l.inner.left, l.inner.top, l.inner.right, l.inner.top + kCaptionLines};
        l.client.top = std::min(l.client.bottom, l.inner.top + kCaptionLines + 1);
        if (style & WS_SYSMENU)
            l.box = {l.caption.left, l.caption.top, l.caption.left + kBoxSize, l.caption.bottom};
    }
    if (style & WS_VSCROLL) {
        int barWidth = GetSystemMetrics(SM_CXVSCROLL);
        int overlap = l.frame > 0 ? 1 : 0;
        int right = l.client.right + overlap;
        int left = std::max(l.client.left, right - barWidth);
        l.bar = {left, l.client.top - overlap, right, l.client.bottom + overlap};
        l.client.right = std::max(l.client.left, left);
    }
    return l;
}

Layout LayoutOf(const Window* w) {
    return LayoutFor(w->style, w->exStyle, w->rect.Width(), w->rect.Height());
}

}  // namespace

gfx::Rect ClientRectFor(DWORD style, DWORD exStyle, const gfx::Rect& rect) {
    Layout l = LayoutFor(style, exStyle, rect.Width(), rect.Height());
    return l.client.Translated(rect.left, rect.top);
}

gfx::Rect ScrollBarRectInWindow(const Window* window) {
    return LayoutOf(window).bar;
}

gfx::Rect SystemMenuBoxOnScreen(const Window* window) {
    gfx::Rect r = WindowRectOnScreen(window);
    return LayoutOf(window).box.Translated(r.left, r.top);
}

// The sizing frame is divided into eight zones: a point on the frame is on a corner when it
// lies within the corner length of the frame's inner edge on the other axis.
LRESULT NonClientHitTest(Window* w, gfx::Point screen) {
    gfx::Rect outer = WindowRectOnScreen(w);
    if (!outer.Contains(screen)) return HTNOWHERE;
    gfx::Point p{screen.x - outer.left, screen.y - outer.top};
    Layout l = LayoutOf(w);
    if (!l.inner.Contains(p)) {
        if (FrameOf(w->style, w->exStyle) != Frame::Thick) return HTBORDER;
        int cornerX = GetSystemMetrics(SM_CXSIZE);
        int cornerY = GetSystemMetrics(SM_CYSIZE);
        bool onLeft = p.x < l.inner.left, onRight = p.x >= l.inner.right;
        bool onTop = p.y < l.inner.top, onBottom = p.y >= l.inner.bottom;
        bool nearLeft = p.x < l.inner.left + cornerX, nearRight = p.x >= l.inner.right - cornerX;
        bool nearTop = p.y < l.inner.top + cornerY, nearBottom = p.y >= l.inner.bottom - cornerY;
        bool top = onTop || ((onLeft || onRight) && nearTop);
        bool bottom = !top && (onBottom || ((onLeft || onRight) && nearBottom));
        bool left = onLeft || ((onTop || onBottom) && nearLeft);
        bool right = !left && (onRight || ((onTop || onBottom) && nearRight));
        if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        return left ? HTLEFT : HTRIGHT;
    }
    if (!l.caption.Empty() && p.y < l.client.top) {
        if (l.box.Contains(p)) return HTSYSMENU;
        return HTCAPTION;
    }
    if (l.bar.Contains(p)) return HTVSCROLL;
    if (l.client.Contains(p)) return HTCLIENT;
    return HTNOWHERE;
}

// ---------------------------------------------------------------------------------------------
// Painting

namespace {

void Frame1(HDC dc, gfx::Rect r, int color) {
    if (r.Empty()) return;
    RECT rc{r.left, r.top, r.right, r.bottom};
    FrameRect(dc, &rc, SysColorBrush(color));
}

// A band of width lines just inside r, in one colour.
void Band(HDC dc, gfx::Rect r, int width, int color) {
    FillSysColor(dc, {r.left, r.top, r.right, r.top + width}, color);
    FillSysColor(dc, {r.left, r.bottom - width, r.right, r.bottom}, color);
    FillSysColor(dc, {r.left, r.top + width, r.left + width, r.bottom - width}, color);
    FillSysColor(dc, {r.right - width, r.top + width, r.right, r.bottom - width}, color);
}

void PaintFrame(HDC dc, const Window* w, const Layout& l, bool active) {
    int width = w->rect.Width(), height = w->rect.Height();
    gfx::Rect all{0, 0, width, height};
    switch (FrameOf(w->style, w->exStyle)) {
        case Frame::None:
            return;
        case Frame::Thin:
            Frame1(dc, all, COLOR_WINDOWFRAME);
            return;
        case Frame::Dialog:
            Frame1(dc, all, COLOR_WINDOWFRAME);
            Band(dc, {1, 1, width - 1, height - 1}, l.frame - 2,
                 active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            Frame1(dc, {l.frame - 1, l.frame - 1, width - l.frame + 1, height - l.frame + 1},
                   COLOR_WINDOWFRAME);
            return;
        case Frame::Thick: {
            Frame1(dc, all, COLOR_WINDOWFRAME);
            Band(dc, {1, 1, width - 1, height - 1}, l.frame - 2,
                 active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
            Frame1(dc, {l.frame - 1, l.frame - 1, width - l.frame + 1, height - l.frame + 1},
                   COLOR_WINDOWFRAME);
            // Corner marks where the corner zones end.
            int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
            int xs[2] = {l.inner.left + cx - 1, l.inner.right - cx};
            int ys[2] = {l.inner.top + cy - 1, l.inner.bottom - cy};
            for (int x : xs) {
                FillSysColor(dc, {x, 0, x + 1, l.frame}, COLOR_WINDOWFRAME);
                FillSysColor(dc, {x, height - l.frame, x + 1, height}, COLOR_WINDOWFRAME);
            }
            for (int y : ys) {
                FillSysColor(dc, {0, y, l.frame, y + 1}, COLOR_WINDOWFRAME);
                FillSysColor(dc, {width - l.frame, y, width, y + 1}, COLOR_WINDOWFRAME);
            }
            return;
        }
    }
}

// The Windows 3.1 system-menu box: a grey square with a white bar, outlined in black with a
// dark shadow, and a black line separating it from the caption.
void PaintSystemMenuBox(HDC dc, const gfx::Rect& box) {
    FillSysColor(dc, box, COLOR_BTNFACE);
    FillSysColor(dc, {box.right, box.top, box.right + 1, box.bottom}, COLOR_WINDOWFRAME);
    gfx::Rect bar{box.left + 3, box.top + 7, box.right - 4, box.top + 11};
    FillSysColor(dc, bar.Translated(1, 1), COLOR_BTNSHADOW);
    Frame1(dc, bar, COLOR_WINDOWFRAME);
    FillSysColor(dc, {bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1},
                 COLOR_BTNHIGHLIGHT);
}

void PaintCaption(HDC dc, const Window* w, const Layout& l, bool active) {
    FillSysColor(dc, l.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    FillSysColor(dc, {l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1},
                 COLOR_WINDOWFRAME);
    gfx::Rect textArea = l.caption;
    if (!l.box.Empty()) {
        PaintSystemMenuBox(dc, l.box);
        textArea.left = l.box.right + 1;
    }
    if (w->text.empty() || textArea.Empty()) return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    int length = static_cast<int>(std::min<size_t>(w->text.size(), 0x7FFF));
    DWORD extent = GetTextExtent(dc, w->text.c_str(), length);
    int x = textArea.left + std::max(0, (textArea.Width() - static_cast<int>(LOWORD(extent))) / 2);
    int y = textArea.top + (textArea.Height() - static_cast<int>(HIWORD(extent))) / 2;
    IntersectClipRect(dc, textArea.left, textArea.top, textArea.right, textArea.bottom);
    TextOut(dc, x, y, w->text.c_str(), length);
    SelectObject(dc, oldFont);
}

}  // namespace

void NonClientPaint(Window* w) {
    if (!IsVisibleOnScreen(w)) return;
    Layout l = LayoutOf(w);
    bool active = w->active && !w->parent;
    HDC dc = AcquireFrameDC(w);
    if (!dc) return;
    PaintFrame(dc, w, l, active);
    if (!l.caption.Empty()) PaintCaption(dc, w, l, active);
    if (!l.bar.Empty()) {
        HWND hwnd = w->handle;
        ReleaseFrameDC(w, dc);
        PaintScrollBar(hwnd, l.bar);
        return;
    }
    ReleaseFrameDC(w, dc);
}

// ---------------------------------------------------------------------------------------------
// Moving and sizing with the mouse

namespace {

// Follows the mouse until the left button is released (or Escape, which puts the window back),
// calling place with the pointer's offset from where the press was.
template <typename Place>
void TrackMouse(HWND hwnd, gfx::Point start, Place place) {
    for (;;) {
        screen::InputEvent e;
        if (!WaitForInput(e)) return;
        if (!FindWindowByHandle(hwnd)) return;
        switch (e.kind) {
            case screen::InputEvent::Kind::MouseMove:
                place(e.position.x - start.x, e.position.y - start.y);
                break;
            case screen::InputEvent::Kind::MouseUp:
                if (e.button == 1) {
                    place(e.position.x - start.x, e.position.y - start.y);
                    return;
                }
                break;
            case screen::InputEvent::Kind::KeyDown:
                if (e.key == screen::Key::Escape) {
                    place(0, 0);
                    return;
                }
                break;
            case screen::InputEvent::Kind::Quit:
                PushBackInput(e);
                return;
            default:
                break;
        }
        Compositor::The().ComposeIfDue(false);
    }
}

void DragCaption(Window* w, gfx::Point start) {
    HWND hwnd = w->handle;
    gfx::Rect from =
        w->rect;  // captions belong to top-level windows or children: parent coordinates
    TrackMouse(hwnd, start, [&](int dx, int dy) {
        SetWindowPos(hwnd, nullptr, from.left + dx, from.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

void SizeFrame(Window* w, LRESULT hit, gfx::Point start) {
    HWND hwnd = w->handle;
    gfx::Rect from = w->rect;
    int minWidth = GetSystemMetrics(SM_CXMIN), minHeight = GetSystemMetrics(SM_CYMIN);
    bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    TrackMouse(hwnd, start, [&](int dx, int dy) {
        gfx::Rect r = from;
        if (left) r.left = std::min(from.left + dx, from.right - minWidth);
        if (right) r.right = std::max(from.right + dx, from.left + minWidth);
        if (top) r.top = std::min(from.top + dy, from.bottom - minHeight);
        if (bottom) r.bottom = std::max(from.bottom + dy, from.top + minHeight);
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

}  // namespace

void MoveWithKeyboard(Window* w) {
    constexpr int kStep = 8;  // pixels per press of an arrow key
    const HWND hwnd = w->handle;
    const gfx::Rect from = w->rect;
    gfx::Point at{from.left, from.top};
    const auto place = [&](gfx::Point p) {
        at = p;
        SetWindowPos(hwnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (;;) {
        Compositor::The().ComposeIfDue(false);
        screen::InputEvent e;
        if (!WaitForInput(e) || !FindWindowByHandle(hwnd)) return;
        if (e.kind == screen::InputEvent::Kind::Quit) {
            PushBackInput(e);
            return;
        }
        if (e.kind == screen::InputEvent::Kind::MouseDown) return;  // a click puts it down
        if (e.kind != screen::InputEvent::Kind::KeyDown) continue;
        switch (e.key) {
            case screen::Key::Left:
                place({at.x - kStep, at.y});
                break;
            case screen::Key::Right:
                place({at.x + kStep, at.y});
                break;
            case screen::Key::Up:
                place({at.x, at.y - kStep});
                break;
            case screen::Key::Down:
                place({at.x, at.y + kStep});
                break;
            case screen::Key::Enter:
                return;
            case screen::Key::Escape:
                place({from.left, from.top});
                return;
            default:
                break;
        }
    }
}

LRESULT NonClientButtonDown(Window* w, WPARAM hit, gfx::Point screen, bool doubleClick) {
    HWND hwnd = w->handle;
    switch (static_cast<LRESULT>(hit)) {
        case HTCAPTION:
            if (!doubleClick) DragCaption(w, screen);
            return 0;
        case HTSYSMENU:
            if (doubleClick) {
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE,
                            MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
            } else {
                TrackSystemMenu(hwnd, false);
            }
            return 0;
        case HTVSCROLL: {
            gfx::Rect bar = LayoutOf(w).bar;
            gfx::Rect outer = WindowRectOnScreen(w);
            TrackScrollBar(hwnd, bar, {screen.x - outer.left, screen.y - outer.top});
            return 0;
        }
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            if (!doubleClick) SizeFrame(w, static_cast<LRESULT>(hit), screen);
            return 0;
        default:
            return 0;
    }
}

}  // namespace platform::user
