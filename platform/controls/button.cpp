// The BUTTON class: push buttons and default push buttons as Windows 3.1 draws them.
//
// Look: a black frame with its four corner pixels left out (two pixels thick for the default
// button), inside it a two-pixel bevel, white at the top and left and dark grey at the bottom
// and right, on the button face; the label centred, its mnemonic underlined. Pressed, the bevel
// gives way to a one-pixel shadow at the top and left and the label moves one pixel right and
// down. The focus shows as a dotted rectangle around the label.
//
// Behaviour: a press captures the mouse and shows the button pressed while the pointer stays
// inside; the release inside clicks it (WM_COMMAND BN_CLICKED to the parent), a release outside
// does nothing. Space pressed and released clicks the focused button. Enter is not the button's:
// in a dialog the dialog manager turns it into the focused or default button's command, and
// outside one it is left to the window procedure that wants it.
#include <windows.h>

#include "platform/controls/class_procedures.h"
#include "platform/controls/control_drawing.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/parent_messages.h"
#include "platform/controls/state_table.h"
#include "platform/controls/text_layout.h"
#include "platform/controls/window_strings.h"
#include "platform/user/handle_tokens.h"

namespace platform::controls {

namespace {

struct ButtonState {
    bool pressed = false;    // drawn pressed
    bool tracking = false;   // mouse captured since a press
    bool spaceDown = false;  // Space pressed on the focused button
    bool focused = false;
    HFONT font = nullptr;
};

StateTable<ButtonState>& Buttons() {
    static StateTable<ButtonState> table;
    return table;
}

DWORD Kind(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F;
}
bool IsDefault(HWND hwnd) {
    return Kind(hwnd) == BS_DEFPUSHBUTTON;
}

POINT PointOf(LPARAM lParam) {
    return {static_cast<int16_t>(LOWORD(static_cast<uint32_t>(lParam))),
            static_cast<int16_t>(HIWORD(static_cast<uint32_t>(lParam)))};
}

bool Inside(HWND hwnd, POINT p) {
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, p) != 0;
}

void Paint(HWND hwnd, HDC dc, const ButtonState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right;
    const int h = client.bottom;
    HBRUSH background = ControlColors(hwnd, dc, CTLCOLOR_BTN);
    if (background) FillRect(dc, &client, background);
    if (w < 4 || h < 4) return;

    // The frame, its corners left out; the default button's is a pixel thicker inside.
    const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    FillSolid(dc, 1, 0, w - 1, 1, black);
    FillSolid(dc, 1, h - 1, w - 1, h, black);
    FillSolid(dc, 0, 1, 1, h - 1, black);
    FillSolid(dc, w - 1, 1, w, h - 1, black);
    int inset = 1;
    if (IsDefault(hwnd)) {
        RECT inner{1, 1, w - 1, h - 1};
        HBRUSH frame = CreateSolidBrush(black);
        FrameRect(dc, &inner, frame);
        DeleteObject(frame);
        inset = 2;
    }
    const int left = inset, top = inset, right = w - inset, bottom = h - inset;
    FillSysColor(dc, left, top, right, bottom, COLOR_BTNFACE);
    if (state.pressed) {
        FillSysColor(dc, left, top, right, top + 1, COLOR_BTNSHADOW);
        FillSysColor(dc, left, top, left + 1, bottom, COLOR_BTNSHADOW);
    } else {
        for (int i = 0; i < 2; ++i) {
            FillSysColor(dc, left, top + i, right - i - 1, top + i + 1, COLOR_BTNHIGHLIGHT);
            FillSysColor(dc, left + i, top, left + i + 1, bottom - i - 1, COLOR_BTNHIGHLIGHT);
            FillSysColor(dc, left + i + 1, bottom - i - 1, right, bottom - i, COLOR_BTNSHADOW);
            FillSysColor(dc, right - i - 1, top + i + 1, right - i, bottom, COLOR_BTNSHADOW);
        }
    }

    const std::string text = WindowTextOf(hwnd);
    HGDIOBJ previousFont = state.font ? SelectObject(dc, state.font) : nullptr;
    const int textWidth = LabelWidth(dc, text, true);
    const int textHeight = LineHeight(dc);
    int x = (w - textWidth) / 2;
    int y = (h - textHeight) / 2;
    if (state.pressed) {
        ++x;
        ++y;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawLabel(dc, x, y, text, true);
    if (state.focused && !text.empty()) {
        RECT focus{x - 2, y, x + textWidth + 2, y + textHeight};
        if (focus.left < left + 2) focus.left = left + 2;
        if (focus.right > right - 2) focus.right = right - 2;
        if (focus.top < top + 1) focus.top = top + 1;
        if (focus.bottom > bottom - 1) focus.bottom = bottom - 1;
        DrawFocusRect(dc, &focus);
    }
    if (previousFont) SelectObject(dc, previousFont);
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

void SetPressed(HWND hwnd, ButtonState& state, bool pressed) {
    if (state.pressed == pressed) return;
    state.pressed = pressed;
    Redraw(hwnd);
}

// The click itself: the button looks released again before the parent hears of it, since the
// parent may well destroy the button in answer.
void Click(HWND hwnd, ButtonState& state) {
    SetPressed(hwnd, state, false);
    NotifyParent(hwnd, BN_CLICKED);
}

}  // namespace

void ResetButtons() {
    Buttons().Clear();
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* state = Buttons().ForMessage(hwnd, message);
    if (!state) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_BUTTON | (IsDefault(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc) Paint(hwnd, dc, *state);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETFOCUS:
            state->focused = true;
            Redraw(hwnd);
            ControlGotFocus(hwnd);
            return 0;
        case WM_KILLFOCUS:
            state->focused = false;
            state->spaceDown = false;
            if (state->tracking) {
                state->tracking = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            state->pressed = false;
            Redraw(hwnd);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!IsWindow(hwnd)) return 0;
            SetCapture(hwnd);
            state->tracking = true;
            SetPressed(hwnd, *state, true);
            return 0;
        case WM_MOUSEMOVE:
            if (state->tracking) SetPressed(hwnd, *state, Inside(hwnd, PointOf(lParam)));
            return 0;
        case WM_LBUTTONUP:
            if (!state->tracking) return 0;
            state->tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            if (Inside(hwnd, PointOf(lParam)))
                Click(hwnd, *state);
            else
                SetPressed(hwnd, *state, false);
            return 0;
        case WM_CANCELMODE:
            state->tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            SetPressed(hwnd, *state, false);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) {
                if (!state->spaceDown) {
                    state->spaceDown = true;
                    SetPressed(hwnd, *state, true);
                }
                return 0;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_KEYUP:
            if (wParam == VK_SPACE && state->spaceDown) {
                state->spaceDown = false;
                Click(hwnd, *state);
                return 0;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_CHAR:
            return 0;  // a button types nothing; Space acts on WM_KEYDOWN/UP
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
            Redraw(hwnd);
            return result;
        }
        case WM_SETFONT:
            state->font = static_cast<HFONT>(user::ObjectFromWParam(wParam));
            if (LOWORD(static_cast<uint32_t>(lParam))) Redraw(hwnd);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        case BM_GETSTATE:
            return (state->pressed ? 0x0004 : 0) | (state->focused ? 0x0008 : 0);
        case BM_SETSTATE:
            SetPressed(hwnd, *state, wParam != 0);
            return 0;
        case BM_GETCHECK:
            return 0;
        case BM_SETSTYLE: {
            const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
            const DWORD wanted = (style & ~0x0Fu) | (wParam & 0x0F);
            if (wanted != style) {
                SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
                if (LOWORD(static_cast<uint32_t>(lParam))) Redraw(hwnd);
            }
            return 0;
        }
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::controls
