// The dialog manager: the dialog class and what it does with the messages the dialog procedure
// leaves alone, the keyboard interface of dialogs (IsDialogMessage), the tab order, the modal
// loop and EndDialog.
//
// Keyboard, in IsDialogMessage, for the control with the focus unless it asks for the key
// (WM_GETDLGCODE):
//   Tab / Shift+Tab   the next / previous control with WS_TABSTOP, in the order the controls
//                     were made (the template's order), wrapping around
//   arrow keys        the next / previous control of the same group (a group starts at a
//                     control with WS_GROUP)
//   Enter             WM_COMMAND with the id of the focused push button, else of the default
//                     push button, else IDOK
//   Escape            WM_COMMAND IDCANCEL
//   a mnemonic        (Alt+letter, or the letter where the focus takes no characters) clicks
//                     the push button whose label has it, or moves to the control after the
//                     static text that has it
// Close from the system menu (or Alt+F4) becomes WM_COMMAND IDCANCEL too, and only for a
// dialog with WS_SYSMENU. What these commands do is the dialog procedure's choice: a procedure
// that ignores IDCANCEL keeps its dialog open.
//
// The push button with the focus shows as the default one; when the focus is elsewhere the
// dialog's default button (DM_SETDEFID, or the BS_DEFPUSHBUTTON of the template) does.
#include <windows.h>

#include <cctype>
#include <unordered_map>
#include <vector>

#include "platform/controls/class_procedures.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/parent_messages.h"
#include "platform/controls/text_layout.h"
#include "platform/controls/window_strings.h"
#include "platform/user/dead_windows.h"
#include "platform/user/handle_tokens.h"

namespace platform::controls {

namespace {

struct DialogState {
    DLGPROC procedure = nullptr;
    bool procedureActive = false;  // the window exists; messages go to the procedure first
    bool ended = false;
    int result = 0;
    HWND focus = nullptr;  // the control to give the focus back to
    int defaultId = 0;     // 0: no default push button
    HFONT font = nullptr;
    bool ownsFont = false;
    std::vector<HWND> disabled;  // windows this dialog disabled, enabled again at its end
};

std::unordered_map<HWND, DialogState*>& Dialogs() {
    static std::unordered_map<HWND, DialogState*> dialogs;
    return dialogs;
}

DialogState* StateOf(HWND hwnd) {
    auto it = Dialogs().find(hwnd);
    return it == Dialogs().end() ? nullptr : it->second;
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

bool IsDescendantOf(HWND ancestor, HWND hwnd) {
    for (HWND w = hwnd ? GetParent(hwnd) : nullptr; w; w = GetParent(w))
        if (w == ancestor) return true;
    return false;
}

std::vector<HWND> ChildrenOf(HWND dialog) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// A control the keyboard can reach: shown and enabled (its own styles; the dialog itself may
// still be hidden while it is being set up).
bool Usable(HWND hwnd) {
    return (StyleOf(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

LRESULT DialogCode(HWND control, const MSG* message = nullptr) {
    return SendMessage(control, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(message));
}

bool IsPushButton(HWND control) {
    return (DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

LPARAM CommandParam(HWND control, WORD code) {
    return MAKELPARAM(HandleWord(control), code);
}

void SendCommand(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id),
                CommandParam(GetDlgItem(dialog, id), BN_CLICKED));
}

// Gives a control the focus as the keyboard interface does: an edit's text is selected whole.
void FocusControl(HWND control) {
    SetFocus(control);
    if (GetFocus() == control && (DialogCode(control) & DLGC_HASSETSEL))
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// The push buttons' default look follows the focus.
void ShowDefaultButton(HWND dialog, DialogState& state, HWND focus) {
    HWND shown = nullptr;
    if (focus && IsPushButton(focus))
        shown = focus;
    else if (state.defaultId)
        shown = GetDlgItem(dialog, state.defaultId);
    for (HWND child : ChildrenOf(dialog)) {
        const LRESULT code = DialogCode(child);
        if ((code & DLGC_DEFPUSHBUTTON) && child != shown)
            SendMessage(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if ((code & DLGC_UNDEFPUSHBUTTON) && child == shown)
            SendMessage(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

HWND FirstTabStop(HWND dialog) {
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

void RestoreFocus(HWND dialog, DialogState& state) {
    HWND target = state.focus && IsWindow(state.focus) && IsDescendantOf(dialog, state.focus)
                      ? state.focus
                      : FirstTabStop(dialog);
    if (target) SetFocus(target);
}

// Arrow keys: the next usable control of the focused control's group.
void MoveInGroup(HWND dialog, HWND focus, bool previous) {
    const std::vector<HWND> children = ChildrenOf(dialog);
    int at = -1;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == focus) at = static_cast<int>(i);
    if (at < 0) return;
    int first = at;
    while (first > 0 && !(StyleOf(children[first]) & WS_GROUP)) --first;
    int end = at + 1;
    while (end < static_cast<int>(children.size()) && !(StyleOf(children[end]) & WS_GROUP)) ++end;
    const int count = end - first;
    for (int step = 1; step < count; ++step) {
        const int index = first + ((at - first + (previous ? count - step : step)) % count);
        HWND candidate = children[static_cast<size_t>(index)];
        if (Usable(candidate) && !(DialogCode(candidate) & DLGC_STATIC)) {
            FocusControl(candidate);
            return;
        }
    }
}

char UpperCp1252(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return static_cast<char>(u - 0x20);
    return c;
}

// A mnemonic typed: returns whether a control had it.
bool Mnemonic(HWND dialog, char typed) {
    const std::vector<HWND> children = ChildrenOf(dialog);
    for (size_t i = 0; i < children.size(); ++i) {
        HWND child = children[i];
        if (!Usable(child)) continue;
        const LRESULT code = DialogCode(child);
        if (!(code & (DLGC_BUTTON | DLGC_STATIC))) continue;
        if ((code & DLGC_STATIC) && (StyleOf(child) & SS_NOPREFIX)) continue;
        const Label label = ParseLabel(WindowTextOf(child));
        if (!label.mnemonic || UpperCp1252(label.mnemonic) != UpperCp1252(typed)) continue;
        if (code & DLGC_STATIC) {
            for (size_t j = i + 1; j < children.size(); ++j) {
                if (Usable(children[j]) && !(DialogCode(children[j]) & DLGC_STATIC)) {
                    FocusControl(children[j]);
                    break;
                }
            }
            return true;
        }
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            FocusControl(child);
            SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(child)),
                        CommandParam(child, BN_CLICKED));
        }
        return true;
    }
    return false;
}

// Enter: the focused push button's id, else the default button's, else IDOK.
void PressEnter(HWND dialog) {
    HWND focus = GetFocus();
    if (focus && IsDescendantOf(dialog, focus) && IsPushButton(focus)) {
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(focus)),
                    CommandParam(focus, BN_CLICKED));
        return;
    }
    const DWORD defaultId = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
    if (HIWORD(defaultId) == DC_HASDEFID) {
        HWND button = GetDlgItem(dialog, LOWORD(defaultId));
        if (!button || IsWindowEnabled(button)) {
            SendMessage(dialog, WM_COMMAND, LOWORD(defaultId), CommandParam(button, BN_CLICKED));
            return;
        }
    }
    SendCommand(dialog, IDOK);
}

// What a dialog does with a message its procedure left alone.
LRESULT DefaultDialogMessage(HWND hwnd, DialogState* state, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            HDC dc = user::DcFromWParam(wParam);
            if (!dc) return 0;
            LRESULT brush =
                SendMessage(hwnd, WM_CTLCOLOR, wParam, MAKELPARAM(HandleWord(hwnd), CTLCOLOR_DLG));
            if (!brush)
                brush = DefWindowProc(hwnd, WM_CTLCOLOR, wParam,
                                      MAKELPARAM(HandleWord(hwnd), CTLCOLOR_DLG));
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(dc, &client, reinterpret_cast<HBRUSH>(brush));
            return 1;
        }
        case WM_CTLCOLOR:
            // A push button's corners show the dialog's own background, as in Windows 3.1.
            if (HIWORD(static_cast<uint32_t>(lParam)) == CTLCOLOR_BTN)
                return DefWindowProc(
                    hwnd, WM_CTLCOLOR, wParam,
                    MAKELPARAM(LOWORD(static_cast<uint32_t>(lParam)), CTLCOLOR_DLG));
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_CLOSE:
            PostMessage(hwnd, WM_COMMAND, IDCANCEL,
                        CommandParam(GetDlgItem(hwnd, IDCANCEL), BN_CLICKED));
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE && !(StyleOf(hwnd) & WS_SYSMENU)) return 0;
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_ACTIVATE:
            if (!state) return 0;
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsDescendantOf(hwnd, focus)) state->focus = focus;
            } else {
                RestoreFocus(hwnd, *state);
            }
            return 0;
        case WM_SETFOCUS:
            if (state) RestoreFocus(hwnd, *state);
            return 0;
        case WM_GETFONT:
            return state ? reinterpret_cast<LRESULT>(state->font) : 0;
        case DM_GETDEFID:
            return state && state->defaultId
                       ? static_cast<LRESULT>(
                             MAKELONG(static_cast<WORD>(state->defaultId), DC_HASDEFID))
                       : 0;
        case DM_SETDEFID:
            if (state) {
                state->defaultId = static_cast<int>(wParam);
                HWND focus = GetFocus();
                ShowDefaultButton(hwnd, *state,
                                  focus && IsDescendantOf(hwnd, focus) ? focus : nullptr);
            }
            return TRUE;
        case WM_NEXTDLGCTL: {
            HWND focus = GetFocus();
            HWND target = LOWORD(static_cast<uint32_t>(lParam))
                              ? reinterpret_cast<HWND>(static_cast<uintptr_t>(wParam))
                              : GetNextDlgTabItem(hwnd, focus, wParam != 0);
            if (target) FocusControl(target);
            return 0;
        }
        case WM_GETDLGCODE:
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Top-level windows, in z order.
std::vector<HWND> TopLevelWindowsNear(HWND any) {
    std::vector<HWND> windows;
    HWND start = any ? any : GetActiveWindow();
    while (start && GetParent(start) && (StyleOf(start) & WS_CHILD)) start = GetParent(start);
    if (!start) return windows;
    for (HWND w = GetWindow(start, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
        windows.push_back(w);
    return windows;
}

void EnableAgain(DialogState& state) {
    for (auto it = state.disabled.rbegin(); it != state.disabled.rend(); ++it)
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
    state.disabled.clear();
}

HWND TopLevelOf(HWND hwnd) {
    while (hwnd && (StyleOf(hwnd) & WS_CHILD) && GetParent(hwnd)) hwnd = GetParent(hwnd);
    return hwnd;
}

}  // namespace

void ResetDialogs() {
    Dialogs().clear();
}

void ControlGotFocus(HWND control) {
    HWND dialog = GetParent(control);
    DialogState* state = dialog ? StateOf(dialog) : nullptr;
    if (!state) return;
    state->focus = control;
    ShowDefaultButton(dialog, *state, control);
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (create && create->lpCreateParams)
            Dialogs()[hwnd] = static_cast<DialogState*>(create->lpCreateParams);
    }
    DialogState* state = StateOf(hwnd);
    if (state && state->procedureActive && state->procedure) {
        const BOOL handled = state->procedure(hwnd, message, wParam, lParam);
        // A procedure's own answer stands, except for the colour messages, whose brush a BOOL
        // cannot carry: those keep the defaults.
        if (handled && message != WM_CTLCOLOR && message != WM_ERASEBKGND) return handled;
        state = StateOf(hwnd);
    }
    if (message == WM_NCDESTROY) {
        if (state) {
            if (state->ownsFont && state->font) DeleteObject(state->font);
            state->font = nullptr;
            state->procedureActive = false;
        }
        Dialogs().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return DefaultDialogMessage(hwnd, state, message, wParam, lParam);
}

int RunModalDialog(const DialogLayout& layout, HINSTANCE instance, HWND owner, DLGPROC procedure,
                   LPARAM initParam, bool taskModal) {
    // The dialog's windows are freed when the loop ends, even deep inside a window procedure.
    user::WindowScope windows;
    DialogState state;
    state.procedure = procedure;
    state.font = layout.font;
    state.ownsFont = layout.ownsFont;
    HWND ownerTop = TopLevelOf(owner);

    // Made hidden at a first guess of its size, then given the outer size its client area needs.
    const DWORD style = (layout.style & ~WS_VISIBLE & ~WS_CHILD) | WS_POPUP;
    HWND dialog = CreateWindowEx(layout.exStyle, kDialogClass, layout.caption.c_str(), style,
                                 layout.origin.x, layout.origin.y, layout.clientWidth,
                                 layout.clientHeight, ownerTop, nullptr, instance, &state);
    if (!dialog) {
        if (state.ownsFont && state.font) DeleteObject(state.font);
        return -1;
    }
    RECT outer, client;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    MoveWindow(dialog, layout.origin.x, layout.origin.y,
               layout.clientWidth + (outer.right - outer.left) - client.right,
               layout.clientHeight + (outer.bottom - outer.top) - client.bottom, FALSE);

    for (const DialogItem& item : layout.items) {
        HWND control = CreateWindow(
            item.className.c_str(), item.text.c_str(), item.style | WS_CHILD | WS_VISIBLE,
            item.rect.left, item.rect.top, item.rect.right - item.rect.left,
            item.rect.bottom - item.rect.top, dialog,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(static_cast<WORD>(item.id))), instance,
            nullptr);
        if (!control) continue;
        if (state.font) SendMessage(control, WM_SETFONT, user::ObjectToWParam(state.font), FALSE);
        if (item.icon)
            SendMessage(control, STM_SETICON,
                        static_cast<WPARAM>(reinterpret_cast<uintptr_t>(item.icon)), 0);
        if (!state.defaultId && (DialogCode(control) & DLGC_DEFPUSHBUTTON))
            state.defaultId = item.id;
    }

    // The procedure sees messages from now on; WM_INITDIALOG tells it the first tab stop, and
    // TRUE asks the dialog manager to give that control the focus.
    state.procedureActive = true;
    HWND first = FirstTabStop(dialog);
    const LRESULT focusFirst = SendMessage(dialog, WM_INITDIALOG, HandleWord(first), initParam);
    if (!IsWindow(dialog)) return -1;
    if (focusFirst) {
        state.focus = first;
        if (first) FocusControl(first);
    } else {
        HWND focus = GetFocus();
        if (focus && IsDescendantOf(dialog, focus)) state.focus = focus;
    }

    if (ownerTop && IsWindowEnabled(ownerTop)) {
        EnableWindow(ownerTop, FALSE);
        state.disabled.push_back(ownerTop);
    }
    if (taskModal) {
        for (HWND w : TopLevelWindowsNear(ownerTop ? ownerTop : dialog)) {
            if (w == dialog || !IsWindowEnabled(w)) continue;
            EnableWindow(w, FALSE);
            state.disabled.push_back(w);
        }
    }

    if (!state.ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    MSG msg;
    while (!state.ended && IsWindow(dialog)) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The program is ending: the quit message stays for the loop outside.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    EnableAgain(state);
    const int result = state.ended ? state.result : 0;
    if (IsWindow(dialog)) DestroyWindow(dialog);
    // The state lives on this stack frame: nothing may find it any more.
    for (auto it = Dialogs().begin(); it != Dialogs().end();) {
        if (it->second == &state)
            it = Dialogs().erase(it);
        else
            ++it;
    }
    if (state.ownsFont && state.font) DeleteObject(state.font);
    return result;
}

}  // namespace platform::controls

using namespace platform::controls;

void EndDialog(HWND dialog, int result) {
    DialogState* state = StateOf(dialog);
    if (!state) return;
    const bool first = !state->ended;
    state->ended = true;
    state->result = result;
    if (!first) return;
    // The owner can take the activation again before the dialog goes out of sight.
    EnableAgain(*state);
    ShowWindow(dialog, SW_HIDE);
    PostMessage(dialog, WM_NULL, 0, 0);  // wakes the modal loop
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> children = ChildrenOf(dialog);
    const int count = static_cast<int>(children.size());
    if (count == 0) return nullptr;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (children[static_cast<size_t>(i)] == control) at = i;
    for (int step = 1; step <= count; ++step) {
        int index;
        if (at < 0)
            index = previous ? count - step : step - 1;
        else
            index = ((at + (previous ? -step : step)) % count + count) % count;
        HWND candidate = children[static_cast<size_t>(index)];
        if ((StyleOf(candidate) & WS_TABSTOP) && Usable(candidate)) return candidate;
    }
    return control;
}

BOOL IsDialogMessage(HWND dialog, MSG* message) {
    if (!message || !dialog) return FALSE;
    if (message->hwnd != dialog && !IsDescendantOf(dialog, message->hwnd)) return FALSE;
    const LRESULT code = message->hwnd ? DialogCode(message->hwnd, message) : 0;
    switch (message->message) {
        case WM_KEYDOWN:
            if (code & DLGC_WANTALLKEYS) break;
            switch (message->wParam) {
                case VK_TAB:
                    if (code & DLGC_WANTTAB) break;
                    if (HWND next =
                            GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0))
                        FocusControl(next);
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN:
                    if (code & DLGC_WANTARROWS) break;
                    MoveInGroup(dialog, GetFocus(),
                                message->wParam == VK_LEFT || message->wParam == VK_UP);
                    return TRUE;
                case VK_RETURN:
                    PressEnter(dialog);
                    return TRUE;
                case VK_ESCAPE:
                    SendCommand(dialog, IDCANCEL);
                    return TRUE;
                default:
                    break;
            }
            break;
        case WM_CHAR:
            if (code & DLGC_WANTALLKEYS) break;
            if (message->wParam == '\t' && !(code & DLGC_WANTTAB)) return TRUE;
            if (message->wParam == '\r' || message->wParam == 0x1B) return TRUE;
            if (!(code & DLGC_WANTCHARS) && Mnemonic(dialog, static_cast<char>(message->wParam)))
                return TRUE;
            break;
        case WM_SYSCHAR:
            if (Mnemonic(dialog, static_cast<char>(message->wParam))) return TRUE;
            break;
        default:
            break;
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}
