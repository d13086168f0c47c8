// What the built-in controls share: talking to the parent (notifications, WM_CTLCOLOR), a DC
// with the control's font, small drawing helpers and a table of per-window state.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::controls {

// The low word of a window handle, as WM_COMMAND and WM_CTLCOLOR carry it in lParam.
inline WORD HandleWord(HWND hwnd) { return static_cast<WORD>(reinterpret_cast<uintptr_t>(hwnd)); }

// WM_COMMAND from a control to its parent: wParam the id, lParam the control and the code.
void NotifyParent(HWND control, WORD code);
// Asks the parent for the colours of a control (WM_CTLCOLOR) and returns the brush; the text
// and background colours are left set in dc.
HBRUSH ControlColors(HWND control, HDC dc, WORD kind);

std::string WindowTextOf(HWND hwnd);
// The name of the window's class ("BUTTON", "STATIC", ...).
std::string ClassNameOf(HWND hwnd);
// The number a resource name gives: MAKEINTRESOURCE(n) or the text "#n"; -1 for other names.
int ResourceNumber(LPCSTR name);
// The window text stored by the window manager (for controls that keep their own copy).
void StoreWindowText(HWND hwnd, std::string_view text);

// A DC of the control's client area with its font selected; released at the end of scope.
class ControlDC {
public:
    ControlDC(HWND hwnd, HFONT font);
    ~ControlDC();
    ControlDC(const ControlDC&) = delete;
    ControlDC& operator=(const ControlDC&) = delete;
    HDC get() const { return dc_; }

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

// Called by the controls when they receive the focus: the dialog manager follows it (which
// control to give the focus back to, which push button shows as the default).
void ControlGotFocus(HWND control);

// Per-window state of one kind of control, made at WM_NCCREATE and dropped at WM_NCDESTROY.
template <typename State>
class StateTable {
public:
    State* find(HWND hwnd) {
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second.get();
    }
    State& make(HWND hwnd) {
        auto& slot = states_[hwnd];
        slot = std::make_unique<State>();
        return *slot;
    }
    void drop(HWND hwnd) { states_.erase(hwnd); }
    void clear() { states_.clear(); }

private:
    std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

// The classes' procedures and the resets of their state (each control's file).
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void ResetButtons();
void ResetEdits();
void ResetStatics();
void ResetDialogs();

// The dialog class's name and the extra bytes its windows carry.
inline constexpr const char* kDialogClass = "#32770";
inline constexpr int kDialogExtraBytes = 30;

}  // namespace platform::controls
