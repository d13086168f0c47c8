// The STATIC class: texts, icons, rectangles and frames.
//
//   SS_LEFT, SS_CENTER, SS_RIGHT  text broken into lines between words to fit the width
//   SS_LEFTNOWORDWRAP, SS_SIMPLE  text left-aligned, lines only at line breaks, cut at the edge
//   SS_ICON                       the icon named by the text ("#100" or a name); the control
//                                 takes the icon's size
//   SS_BLACKRECT/GRAYRECT/WHITERECT    filled in the window frame, desktop or window colour
//   SS_BLACKFRAME/GRAYFRAME/WHITEFRAME a one-pixel frame in those colours; the inside is left
//                                      as it is (the parent's background shows)
// Text and icon backgrounds come from the parent's WM_CTLCOLOR (CTLCOLOR_STATIC); a '&' in a
// text underlines the next character unless SS_NOPREFIX. Mouse input passes to the parent.
#include <windows.h>

#include "platform/controls/class_procedures.h"
#include "platform/controls/control_drawing.h"
#include "platform/controls/parent_messages.h"
#include "platform/controls/state_table.h"
#include "platform/controls/text_layout.h"
#include "platform/controls/window_strings.h"
#include "platform/user/handle_tokens.h"

namespace platform::controls {

namespace {

struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
    HINSTANCE instance = nullptr;  // where an icon's name is looked up
};

StateTable<StaticState>& Statics() {
    static StateTable<StaticState> table;
    return table;
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
DWORD Kind(HWND hwnd) {
    return StyleOf(hwnd) & 0x0F;
}

bool IsTextKind(DWORD kind) {
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE ||
           kind == SS_LEFTNOWORDWRAP;
}

int FillColorIndex(DWORD kind) {
    switch (kind) {
        case SS_BLACKRECT:
        case SS_BLACKFRAME:
            return COLOR_WINDOWFRAME;
        case SS_GRAYRECT:
        case SS_GRAYFRAME:
            return COLOR_BACKGROUND;
        default:
            return COLOR_WINDOW;
    }
}

void PaintText(HWND hwnd, HDC dc, const StaticState& state, DWORD kind) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = ControlColors(hwnd, dc, CTLCOLOR_STATIC);
    if (brush) FillRect(dc, &client, brush);
    HGDIOBJ previousFont = state.font ? SelectObject(dc, state.font) : nullptr;
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));

    const bool prefix = !(StyleOf(hwnd) & SS_NOPREFIX);
    const std::string text = WindowTextOf(hwnd);
    const bool wrap = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT;
    // Lines are laid out on the label as shown, '&' resolved.
    Label label;
    if (prefix)
        label = ParseLabel(text);
    else
        label.text = text;
    const std::string_view shown(label.text);
    const auto lines = LayoutText(shown, wrap, client.right,
                                  [dc](std::string_view piece) { return TextWidth(dc, piece); });
    const int height = LineHeight(dc);
    IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    int y = 0;
    for (const TextLine& line : lines) {
        if (y >= client.bottom) break;
        // Blanks at a word break take no room.
        int length = line.length;
        while (wrap && length > 0 && shown[line.start + length - 1] == ' ') --length;
        const std::string_view lineText = shown.substr(line.start, length);
        const int width = TextWidth(dc, lineText);
        int x = 0;
        if (kind == SS_CENTER) x = (client.right - width) / 2;
        if (kind == SS_RIGHT) x = client.right - width;
        const int underline = label.underline >= line.start && label.underline < line.start + length
                                  ? label.underline - line.start
                                  : -1;
        DrawUnderlined(dc, x, y, lineText, underline);
        y += height;
    }
    if (previousFont) SelectObject(dc, previousFont);
}

void PaintIcon(HWND hwnd, HDC dc, const StaticState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = ControlColors(hwnd, dc, CTLCOLOR_STATIC);
    if (brush) FillRect(dc, &client, brush);
    if (state.icon) DrawIcon(dc, 0, 0, state.icon);
}

void Paint(HWND hwnd, HDC dc, const StaticState& state) {
    const DWORD kind = Kind(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    if (IsTextKind(kind)) {
        PaintText(hwnd, dc, state, kind);
    } else if (kind == SS_ICON) {
        PaintIcon(hwnd, dc, state);
    } else if (kind == SS_BLACKRECT || kind == SS_GRAYRECT || kind == SS_WHITERECT) {
        FillSysColor(dc, 0, 0, client.right, client.bottom, FillColorIndex(kind));
    } else if (kind == SS_BLACKFRAME || kind == SS_GRAYFRAME || kind == SS_WHITEFRAME) {
        HBRUSH brush = CreateSolidBrush(GetSysColor(FillColorIndex(kind)));
        FrameRect(dc, &client, brush);
        DeleteObject(brush);
    }
}

// An icon control takes its icon's size, as Windows makes it.
void SetIcon(HWND hwnd, StaticState& state, HICON icon) {
    state.icon = icon;
    if (icon)
        SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The program's icon of that name, else a standard icon of it.
HICON IconNamed(const char* name, HINSTANCE instance) {
    if (!name || !*name) return nullptr;
    HICON icon = instance ? LoadIcon(instance, name) : nullptr;
    return icon ? icon : LoadIcon(nullptr, name);
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

void ResetStatics() {
    Statics().Clear();
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* state = Statics().ForMessage(hwnd, message);
    if (!state) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (create) state->instance = create->hInstance;
            if (create && Kind(hwnd) == SS_ICON)
                SetIcon(hwnd, *state, IconNamed(create->lpszName, state->instance));
            return 0;
        }
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_ERASEBKGND:
            return 1;  // texts and icons paint their background; frames leave the inside alone
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc) Paint(hwnd, dc, *state);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
            if (Kind(hwnd) == SS_ICON)
                SetIcon(hwnd, *state,
                        IconNamed(reinterpret_cast<const char*>(lParam), state->instance));
            else
                Redraw(hwnd);
            return result;
        }
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case WM_SETFONT:
            state->font = static_cast<HFONT>(user::ObjectFromWParam(wParam));
            if (LOWORD(static_cast<uint32_t>(lParam))) Redraw(hwnd);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        case STM_SETICON: {
            HICON previous = state->icon;
            SetIcon(hwnd, *state, reinterpret_cast<HICON>(static_cast<uintptr_t>(wParam)));
            return reinterpret_cast<LRESULT>(previous);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(state->icon);
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::controls
