// System metrics, colours and dialog base units, as Windows 3.1 has them on a VGA screen with
// its default colour scheme; the screen's size is the framebuffer's.
#include <array>

#include "platform/user/inspect.h"
#include "platform/user/window.h"

namespace platform::user {
namespace {

// The Windows 3.1 default colour scheme, by COLOR_ index.
constexpr std::array<COLORREF, 21> kSystemColors = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND (the desktop)
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

struct MetricsState {
    std::array<HBRUSH, kSystemColors.size()> brushes{};
    LONG baseUnits = 0;
    int beeps = 0;
};

MetricsState& TheMetricsState() {
    static MetricsState instance;
    return instance;
}

}  // namespace

HBRUSH SysColorBrush(int index) {
    if (index < 0 || static_cast<size_t>(index) >= kSystemColors.size()) index = COLOR_WINDOW;
    HBRUSH& brush = TheMetricsState().brushes[static_cast<size_t>(index)];
    if (!brush) brush = CreateSolidBrush(kSystemColors[static_cast<size_t>(index)]);
    return brush;
}

void FillSysColor(HDC dc, const gfx::Rect& area, int index) {
    if (area.Empty()) return;
    RECT r{area.left, area.top, area.right, area.bottom};
    FillRect(dc, &r, SysColorBrush(index));
}

void ResetMetrics() {
    MetricsState& s = TheMetricsState();
    for (HBRUSH& brush : s.brushes) {
        if (brush) DeleteObject(brush);
        brush = nullptr;
    }
    s.baseUnits = 0;
    s.beeps = 0;
}

int BeepCount() {
    return TheMetricsState().beeps;
}

}  // namespace platform::user

using namespace platform::user;

int GetSystemMetrics(int index) {
    platform::screen::Screen* screen = ScreenIfStarted();
    int width = screen ? screen->Framebuffer().Width() : 640;
    int height = screen ? screen->Framebuffer().Height() : 480;
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
            return width;
        case SM_CYSCREEN:
            return height;
        case SM_CYFULLSCREEN:
            return height - 20;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 17;
        case SM_CYCAPTION:
            return 20;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_MOUSEPRESENT:
            return 1;
        case SM_CXMIN:
            return 100;
        case SM_CYMIN:
            return 27;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        default:
            return 0;
    }
}

COLORREF GetSysColor(int index) {
    if (index < 0 || static_cast<size_t>(index) >= kSystemColors.size()) return 0;
    return kSystemColors[static_cast<size_t>(index)];
}

// From the system font: the average character width in the low word, the height in the high
// word, measured through GDI like any program would.
LONG GetDialogBaseUnits(void) {
    MetricsState& s = TheMetricsState();
    if (s.baseUnits == 0) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        DeleteDC(dc);
        s.baseUnits = static_cast<LONG>(
            MAKELONG(static_cast<WORD>(tm.tmAveCharWidth), static_cast<WORD>(tm.tmHeight)));
    }
    return s.baseUnits;
}

// There is no speaker: a beep is counted, so that tests can see it happen.
void MessageBeep(UINT) {
    TheMetricsState().beeps++;
}
