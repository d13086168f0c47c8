// How the built-in controls draw: a DC with the control's font, text measures, fills and labels
// with their mnemonic underlined.
#pragma once

#include <string_view>

#include <windows.h>

namespace platform::controls {

// A DC of the control's client area with its font selected; released at the end of scope.
class ControlDC {
public:
    ControlDC(HWND hwnd, HFONT font);
    ~ControlDC();
    ControlDC(const ControlDC&) = delete;
    ControlDC& operator=(const ControlDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// Width of text in the font selected into dc.
int TextWidth(HDC dc, std::string_view text);
int LineHeight(HDC dc);  // tmHeight of the selected font

void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF color);
void FillSysColor(HDC dc, int left, int top, int right, int bottom, int colorIndex);

// Draws a label (its '&' resolved) at x, y in the DC's colours and mode; the mnemonic's
// character is underlined.
void DrawLabel(HDC dc, int x, int y, std::string_view label, bool prefix);
// Draws text at x, y with the character at underline (-1: none) underlined.
void DrawUnderlined(HDC dc, int x, int y, std::string_view text, int underline);
int LabelWidth(HDC dc, std::string_view label, bool prefix);

}  // namespace platform::controls
