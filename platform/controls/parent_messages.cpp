/*
 * Passes a control's messages to its parent with SendMessage, which returns only after the parent
 * has handled them.
 */
#include "platform/controls/parent_messages.h"

#include "platform/user/handle_tokens.h"

namespace platform::controls {

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)),
                MAKELPARAM(HandleWord(control), code));
}

HBRUSH ControlColors(HWND control, HDC dc, WORD kind) {
    const LPARAM lParam = MAKELPARAM(HandleWord(control), kind);
    const WPARAM token = user::DcToWParam(dc);
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessage(parent, WM_CTLCOLOR, token, lParam) : 0;
    // With no parent, or an answer of 0, the default handling sets the colours in the same dc.
    if (!brush) brush = DefWindowProc(control, WM_CTLCOLOR, token, lParam);
    return reinterpret_cast<HBRUSH>(brush);
}

}  // namespace platform::controls
