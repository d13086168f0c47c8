// DefWindowProc: what a window does with the messages its procedure leaves alone.
#include <algorithm>
#include <cstring>

#include "platform/user/handle_tokens.h"
#include "platform/user/window.h"

namespace platform::user {
namespace {

constexpr LRESULT MA_ACTIVATE = 1;

// The casts to int16_t keep the sign: a low word of 0xFFFF is x = -1, a point left of the origin,
// not 65535.
gfx::Point PointFrom(LPARAM lParam) {
    return {static_cast<int16_t>(LOWORD(static_cast<uint32_t>(lParam))),
            static_cast<int16_t>(HIWORD(static_cast<uint32_t>(lParam)))};
}

// A class brush may be a real brush or, as in Windows, a system colour index plus one.
HBRUSH BackgroundBrush(const WindowClass* c) {
    uintptr_t value = reinterpret_cast<uintptr_t>(c->background);
    if (value == 0) return nullptr;
    // COLOR_WINDOW is 5, so a class stores 6 and gets the brush of index 5. The added one keeps
    // colour index 0 apart from a null brush.
    if (value <= COLOR_BTNHIGHLIGHT + 1) return SysColorBrush(static_cast<int>(value) - 1);
    return c->background;
}

LRESULT EraseBackground(Window* w, HDC dc) {
    HBRUSH brush = BackgroundBrush(w->windowClass);
    // The result 0 tells the sender that the background was not erased.
    if (!brush || !dc) return 0;
    RECT r{0, 0, w->client.Width(), w->client.Height()};
    FillRect(dc, &r, brush);
    return 1;
}

// The returned brush has the same colour as the text background set in the DC, so text does not
// stand out in boxes of another colour. Kinds other than buttons and scroll bars get the window
// colours.
LRESULT DefaultControlColor(HDC dc, WORD kind) {
    int background = COLOR_WINDOW, text = COLOR_WINDOWTEXT;
    if (kind == CTLCOLOR_BTN) {
        background = COLOR_BTNFACE;
        text = COLOR_BTNTEXT;
    } else if (kind == CTLCOLOR_SCROLLBAR) {
        background = COLOR_SCROLLBAR;
    }
    if (dc) {
        SetBkColor(dc, GetSysColor(background));
        SetTextColor(dc, GetSysColor(text));
    }
    return reinterpret_cast<LRESULT>(SysColorBrush(background));
}

LRESULT CopyText(const Window* w, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    // The size counts the ending zero: with size 5, "Window" gives "Wind" and the result 4. Size 0
    // has been turned away above, as subtracting one would wrap to a huge count.
    size_t n = std::min(w->text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, w->text.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return 0;
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        // The rectangle comes in as the whole window and goes out, in the same place, as its
        // client area.
        case WM_NCCALCSIZE: {
            RECT* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return 0;
            platform::gfx::Rect client =
                ClientRectFor(w->style, w->exStyle, {r->left, r->top, r->right, r->bottom});
            *r = RECT{client.left, client.top, client.right, client.bottom};
            return 0;
        }
        case WM_NCHITTEST:
            return NonClientHitTest(w, PointFrom(lParam));
        case WM_NCPAINT:
            NonClientPaint(w);
            return 0;
        case WM_NCACTIVATE:
            w->active = wParam != 0;
            PaintNonClient(w);
            return TRUE;
        case WM_ACTIVATE:
            // ActivateWindow records the new active window before it sends this message, so
            // SetFocus finds it active already and does not start a second activation.
            if (LOWORD(wParam) != WA_INACTIVE && !w->parent) SetFocus(hwnd);
            return 0;
        case WM_MOUSEACTIVATE:
            // The question climbs to the top-level window first, and an ancestor's nonzero answer
            // is final. This lets a parent refuse activation for its children; 0 means it has no
            // opinion.
            if (w->parent) {
                if (LRESULT r = SendMessage(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam))
                    return r;
            }
            return MA_ACTIVATE;
        case WM_SETCURSOR:
            // The parent may set a cursor for its children; otherwise the class cursor over the
            // client area and the arrow elsewhere.
            if (w->parent && SendMessage(w->parent->handle, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            if (LOWORD(static_cast<uint32_t>(lParam)) == HTCLIENT && w->windowClass->cursor) {
                SetCursor(w->windowClass->cursor);
                return TRUE;
            }
            // A child leaves the arrow to the parent it has asked above.
            if (!w->parent) SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return FALSE;
        case WM_MOUSEWHEEL:
            // Each parent that leaves the message alone passes it on, until a top-level window
            // ends the climb with 0.
            if (w->parent) return SendMessage(w->parent->handle, WM_MOUSEWHEEL, wParam, lParam);
            return 0;
        case WM_NCLBUTTONDOWN:
            return NonClientButtonDown(w, wParam, PointFrom(lParam), false);
        case WM_NCLBUTTONDBLCLK:
            return NonClientButtonDown(w, wParam, PointFrom(lParam), true);
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command carry extra detail and are masked off: 0xF012
            // is handled as SC_MOVE, 0xF010.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Sent as WM_CLOSE instead of destroying the window here, so that its
                    // procedure can ask the user or refuse.
                    SendMessage(hwnd, WM_CLOSE, 0, 0);
                    return 0;
                case SC_MOVE:
                    // WS_CAPTION consists of two bits, one of which is WS_BORDER. Testing for
                    // nonzero would also accept a window with only a border.
                    if ((w->style & WS_CAPTION) == WS_CAPTION) MoveWithKeyboard(TopLevelOf(w));
                    return 0;
                case SC_KEYMENU:
                    if ((w->style & WS_SYSMENU) && LOWORD(static_cast<uint32_t>(lParam)) == ' ')
                        TrackSystemMenu(hwnd, true);
                    return 0;
                default:
                    return 0;
            }
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level window the key was typed in.
            if (wParam == VK_F4 && (static_cast<uint32_t>(lParam) & (1u << 29))) {
                Window* top = TopLevelOf(w);
                // Posted, so the closing starts from the message loop after the key's procedure
                // has returned, not in the middle of it.
                PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_SYSCHAR:
            if (wParam == ' ') {
                Window* top = TopLevelOf(w);
                // Comes back through the SC_KEYMENU case above, which opens the menu only when
                // lParam holds the space.
                PostMessage(top->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The pair does no drawing of its own but marks the window as painted; without it
            // WM_PAINT would keep coming.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return EraseBackground(w, DcFromWParam(wParam));
        case WM_CTLCOLOR:
            return DefaultControlColor(DcFromWParam(wParam), HIWORD(static_cast<uint32_t>(lParam)));
        case WM_GETTEXT:
            return CopyText(w, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            // A null pointer sets an empty text. The frame is painted again only with a full
            // caption, where the text shows.
            w->text = text ? text : "";
            if ((w->style & WS_CAPTION) == WS_CAPTION) PaintNonClient(w);
            return TRUE;
        }
        case WM_CANCELMODE:
            // Another window's capture is left alone.
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        default:
            return 0;
    }
}
