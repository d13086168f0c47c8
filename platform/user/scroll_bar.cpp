// The vertical scroll bar of a WS_VSCROLL window, as Windows 3.1 draws it, and its range and
// position (SetScrollRange, SetScrollPos and their Get twins, ShowScrollBar).
//
// Look, inside the bar's rectangle (its outer lines lie over the window's border): a black
// frame; a square arrow button at each end, raised (white top and left, dark grey bottom and
// right) on the button face with a black arrow; between them the track in the scroll-bar
// colour with a square raised thumb where the position lies. A bar whose range is empty shows
// no thumb.
//
// Mouse: a press on an arrow scrolls a line (SB_LINEUP / SB_LINEDOWN), on the track above or
// below the thumb a page (SB_PAGEUP / SB_PAGEDOWN); the thumb follows a drag (SB_THUMBTRACK
// with each new position, SB_THUMBPOSITION at the release). Every press ends with
// SB_ENDSCROLL. There is no repeat while a button is held. WM_VSCROLL carries the code in
// wParam and, for the thumb codes, the position in the low word of lParam.
#include "platform/user/scroll_bar.h"

#include <algorithm>
#include <unordered_map>

#include "platform/user/window.h"

namespace platform::user {

namespace {

struct ScrollInfo {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

// What a tracking loop shows: a pressed arrow, or the thumb where the drag has it.
struct Tracking {
    HWND hwnd = nullptr;
    int pressedArrow = 0;  // -1 up, 1 down
    int thumbTop = -1;     // bar coordinates while the thumb is dragged
};

std::unordered_map<HWND, ScrollInfo>& Infos() {
    static std::unordered_map<HWND, ScrollInfo> infos;
    return infos;
}

Tracking& CurrentTracking() {
    static Tracking tracking;
    return tracking;
}

ScrollInfo& InfoOf(HWND hwnd) {
    auto& infos = Infos();
    // Forget bars of windows that are gone, so that a new window never finds an old state.
    if (infos.size() > 64)
        std::erase_if(infos, [](const auto& entry) { return !IsWindow(entry.first); });
    return infos[hwnd];
}

// The pieces of a bar (window coordinates).
struct Parts {
    RECT up;  // the upper arrow's square, frame lines included
    RECT down;
    RECT track;         // between the arrows, inside the side lines
    int thumbSpan = 0;  // room the thumb's top may move in
    int thumbSize = 0;
    int trackTop = 0;    // the thumb's highest top
    bool thumb = false;  // the bar shows a thumb
};

Parts PartsOf(const RECT& bar, const ScrollInfo& info) {
    Parts p;
    const int width = bar.right - bar.left;
    const int height = bar.bottom - bar.top;
    const int arrow = std::min(width, height / 2);
    p.up = {bar.left, bar.top, bar.right, bar.top + arrow};
    p.down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    p.track = {bar.left + 1, p.up.bottom, bar.right - 1, p.down.top};
    // The thumb is a square like the arrows; its frame lines overlap theirs.
    p.thumbSize = width;
    p.trackTop = p.up.bottom - 1;
    p.thumbSpan = (p.down.top + 1) - p.trackTop - p.thumbSize;
    p.thumb = info.maximum > info.minimum && p.thumbSpan >= 0;
    return p;
}

int ThumbTopFor(const Parts& p, const ScrollInfo& info) {
    const int range = info.maximum - info.minimum;
    return p.trackTop + static_cast<int>(static_cast<long long>(info.position - info.minimum) *
                                         p.thumbSpan / range);
}

// The position a thumb top stands for, rounded to the nearest.
int PositionFor(const Parts& p, const ScrollInfo& info, int thumbTop) {
    if (p.thumbSpan <= 0) return info.minimum;
    const long long range = info.maximum - info.minimum;
    const long long offset = std::clamp(thumbTop - p.trackTop, 0, p.thumbSpan);
    return info.minimum + static_cast<int>((offset * range + p.thumbSpan / 2) / p.thumbSpan);
}

// A raised (or pressed) square inside its frame lines: left, top, right, bottom are the inside.
void DrawFace(HDC dc, int left, int top, int right, int bottom, bool pressed) {
    FillSysColor(dc, {left, top, right, bottom}, COLOR_BTNFACE);
    if (pressed) {
        FillSysColor(dc, {left, top, right, top + 1}, COLOR_BTNSHADOW);
        FillSysColor(dc, {left, top, left + 1, bottom}, COLOR_BTNSHADOW);
        return;
    }
    FillSysColor(dc, {left, top, right - 1, top + 1}, COLOR_BTNHIGHLIGHT);
    FillSysColor(dc, {left, top, left + 1, bottom - 1}, COLOR_BTNHIGHLIGHT);
    FillSysColor(dc, {left, bottom - 1, right, bottom}, COLOR_BTNSHADOW);
    FillSysColor(dc, {right - 1, top, right, bottom}, COLOR_BTNSHADOW);
    FillSysColor(dc, {left + 1, bottom - 2, right - 1, bottom - 1}, COLOR_BTNSHADOW);
    FillSysColor(dc, {right - 2, top + 1, right - 1, bottom - 1}, COLOR_BTNSHADOW);
}

// An arrow of a triangle and a stem, pointing up (direction -1) or down (1), centred in box.
void DrawArrow(HDC dc, const RECT& box, int direction, int shift) {
    const int cx = (box.left + box.right) / 2 + shift;
    const int height = 7;
    const int top = (box.top + box.bottom - height) / 2 + shift;
    for (int row = 0; row < height; ++row) {
        // Rows from the tip: the triangle widens 1, 3, 5, 7, then the stem is 3 wide.
        const int fromTip = direction < 0 ? row : height - 1 - row;
        const int half = fromTip < 4 ? fromTip : 1;
        FillSysColor(dc, {cx - half, top + row, cx + half + 1, top + row + 1}, COLOR_BTNTEXT);
    }
}

void DrawArrowButton(HDC dc, const RECT& square, int direction, bool pressed) {
    const RECT inside{square.left + 1, square.top + 1, square.right - 1, square.bottom - 1};
    DrawFace(dc, inside.left, inside.top, inside.right, inside.bottom, pressed);
    DrawArrow(dc, inside, direction, pressed ? 1 : 0);
}

void Paint(HWND hwnd, HDC dc, const RECT& bar) {
    const ScrollInfo& info = InfoOf(hwnd);
    const Parts p = PartsOf(bar, info);
    const Tracking& tracking = CurrentTracking();
    const bool tracked = tracking.hwnd == hwnd;
    HBRUSH frame = SysColorBrush(COLOR_WINDOWFRAME);
    FrameRect(dc, &bar, frame);
    FrameRect(dc, &p.up, frame);
    FrameRect(dc, &p.down, frame);
    FillSysColor(dc, {p.track.left, p.track.top, p.track.right, p.track.bottom}, COLOR_SCROLLBAR);
    DrawArrowButton(dc, p.up, -1, tracked && tracking.pressedArrow < 0);
    DrawArrowButton(dc, p.down, 1, tracked && tracking.pressedArrow > 0);
    if (p.thumb) {
        const int top =
            tracked && tracking.thumbTop >= 0 ? tracking.thumbTop : ThumbTopFor(p, info);
        const RECT thumb{bar.left, top, bar.right, top + p.thumbSize};
        FrameRect(dc, &thumb, frame);
        DrawFace(dc, thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1, false);
    }
}

void Repaint(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !IsVisibleOnScreen(w)) return;
    const gfx::Rect bar = ScrollBarRectInWindow(w);
    if (!bar.Empty()) PaintScrollBar(hwnd, bar);
}

void Send(HWND hwnd, WPARAM code, int position) {
    SendMessage(hwnd, WM_VSCROLL, code, MAKELPARAM(static_cast<WORD>(position), 0));
}

// Mouse positions of a tracking loop come as client messages to the capturing window.
POINT WindowPointOf(HWND hwnd, LPARAM lParam) {
    POINT p{static_cast<int16_t>(LOWORD(static_cast<uint32_t>(lParam))),
            static_cast<int16_t>(HIWORD(static_cast<uint32_t>(lParam)))};
    ClientToScreen(hwnd, &p);
    RECT outer;
    GetWindowRect(hwnd, &outer);
    return {p.x - outer.left, p.y - outer.top};
}

// Runs the message loop until the left button is released; move is called with each pointer
// position (window coordinates). Other messages are handled as usual.
template <typename OnMove>
void TrackUntilRelease(HWND hwnd, OnMove onMove) {
    SetCapture(hwnd);
    MSG msg;
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.hwnd == hwnd && msg.message == WM_MOUSEMOVE) {
            onMove(WindowPointOf(hwnd, msg.lParam));
            continue;
        }
        if (msg.hwnd == hwnd && msg.message == WM_LBUTTONUP) {
            onMove(WindowPointOf(hwnd, msg.lParam));
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
}

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

void PaintScrollBar(HWND hwnd, const gfx::Rect& bar) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return;
    HDC dc = AcquireFrameDC(w);
    if (!dc) return;
    Paint(hwnd, dc, RECT{bar.left, bar.top, bar.right, bar.bottom});
    ReleaseFrameDC(w, dc);
}

void TrackScrollBar(HWND hwnd, const gfx::Rect& barRect, gfx::Point pressed) {
    const RECT bar{barRect.left, barRect.top, barRect.right, barRect.bottom};
    const POINT point{pressed.x, pressed.y};
    const ScrollInfo info = InfoOf(hwnd);
    const Parts p = PartsOf(bar, info);
    Tracking& tracking = CurrentTracking();
    if (Inside(p.up, point) || Inside(p.down, point)) {
        const int direction = Inside(p.up, point) ? -1 : 1;
        const RECT square = direction < 0 ? p.up : p.down;
        tracking = {hwnd, direction, -1};
        Repaint(hwnd);
        Send(hwnd, direction < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        TrackUntilRelease(hwnd, [&](POINT at) {
            const int shown = Inside(square, at) ? direction : 0;
            if (shown != tracking.pressedArrow) {
                tracking.pressedArrow = shown;
                Repaint(hwnd);
            }
        });
    } else if (p.thumb) {
        const int thumbTop = ThumbTopFor(p, info);
        if (point.y >= thumbTop && point.y < thumbTop + p.thumbSize) {
            const int grip = point.y - thumbTop;
            int position = info.position;
            tracking = {hwnd, 0, thumbTop};
            TrackUntilRelease(hwnd, [&](POINT at) {
                const int top = std::clamp(at.y - grip, p.trackTop, p.trackTop + p.thumbSpan);
                if (top == tracking.thumbTop) return;
                tracking.thumbTop = top;
                Repaint(hwnd);
                const int wanted = PositionFor(p, info, top);
                if (wanted != position) {
                    position = wanted;
                    Send(hwnd, SB_THUMBTRACK, position);
                }
            });
            tracking = {};
            Send(hwnd, SB_THUMBPOSITION, position);
        } else {
            Send(hwnd, point.y < thumbTop ? SB_PAGEUP : SB_PAGEDOWN, 0);
            TrackUntilRelease(hwnd, [](POINT) {});
        }
    } else {
        TrackUntilRelease(hwnd, [](POINT) {});
    }
    tracking = {};
    if (IsWindow(hwnd)) {
        Repaint(hwnd);
        Send(hwnd, SB_ENDSCROLL, 0);
    }
}

}  // namespace platform::user

void platform::user::ResetScrollBars() {
    Infos().clear();
    CurrentTracking() = {};
}

using platform::user::InfoOf;

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
    if (bar != SB_VERT || !IsWindow(hwnd)) return 0;
    platform::user::ScrollInfo& info = InfoOf(hwnd);
    const int previous = info.position;
    info.position = std::clamp(position, info.minimum, std::max(info.minimum, info.maximum));
    if (redraw && info.position != previous) platform::user::Repaint(hwnd);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar != SB_VERT || !IsWindow(hwnd)) return 0;
    return InfoOf(hwnd).position;
}

void SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    if (bar != SB_VERT || !IsWindow(hwnd)) return;
    platform::user::ScrollInfo& info = InfoOf(hwnd);
    info.minimum = minimum;
    info.maximum = maximum;
    info.position = std::clamp(info.position, minimum, std::max(minimum, maximum));
    if (redraw) platform::user::Repaint(hwnd);
}

void GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    int low = 0, high = 0;
    if (bar == SB_VERT && IsWindow(hwnd)) {
        const platform::user::ScrollInfo& info = InfoOf(hwnd);
        low = info.minimum;
        high = info.maximum;
    }
    if (minimum) *minimum = low;
    if (maximum) *maximum = high;
}

// Showing or hiding the bar changes the window's frame, so the client area follows.
void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    constexpr int SB_BOTH = 3;
    if ((bar != SB_VERT && bar != SB_BOTH) || !IsWindow(hwnd)) return;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD wanted = show ? style | WS_VSCROLL : style & ~WS_VSCROLL;
    if (wanted == style) return;
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
