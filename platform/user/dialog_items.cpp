// A dialog's items: its child windows found by their control identifiers.
#include "platform/user/window.h"

using namespace platform::user;

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = FindWindowByHandle(dialog);
    if (!w) return nullptr;
    for (Window* child : w->children) {
        // Only the low 16 bits count, so -1 finds a child whose id is 65535. Among children with
        // the same id the first in the list wins.
        if (static_cast<WORD>(child->id) == static_cast<WORD>(id)) return child->handle;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    // The result 0 may mean a missing window or an id of 0.
    return w ? w->id : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND item = GetDlgItem(dialog, id)) SetWindowText(item, text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    // Emptied first, so the caller reads an empty string when there is no such item.
    if (buffer && size > 0) buffer[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    return item ? GetWindowText(item, buffer, size) : 0;
}
