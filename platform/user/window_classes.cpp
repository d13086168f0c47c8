// Window classes: registration, lookup by name (case ignored) or atom, and what the program may
// ask of a class.
#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/user/window_tree.h"

namespace platform::user {
namespace {

// Keeps the registered window classes in one table and answers the class calls from it.
// RegisterClass checks and copies the program's WNDCLASS into an entry with a fresh atom; the
// other calls find entries through FindClass, except GetClassName, which goes through the window.
// Each entry is allocated on its own, so the pointers that windows hold to their class stay valid
// while other classes come and go. An entry's windowCount keeps UnregisterClass from freeing a
// class still in use.
struct ClassTable {
    std::deque<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
};

ClassTable& TheClassTable() {
    static ClassTable instance;
    return instance;
}

// Folds only A to Z; accented letters of the code page stay distinct in upper and lower case.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

}  // namespace

WindowClass* FindClass(LPCSTR name) {
    if (name == nullptr) return nullptr;
    for (auto& c : TheClassTable().classes) {
        // An atom travels in the pointer's low word and points to no string, so this test must
        // come before the name is read.
        if (IS_INTRESOURCE(name)) {
            if (c->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))) return c.get();
        } else if (SameName(c->name, name)) {
            return c.get();
        }
    }
    return nullptr;
}

void ResetClasses() {
    // Frees every class, so no window may still point to one. nextAtom is left alone and goes on
    // counting.
    TheClassTable().classes.clear();
}

}  // namespace platform::user

using namespace platform::user;

ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName))
        return 0;
    if (!windowClass->lpfnWndProc || windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0)
        return 0;
    if (windowClass->cbClsExtra > 1024 || windowClass->cbWndExtra > 1024) return 0;
    // The lookup ignores case, so once "Edit" is registered, "EDIT" is refused as a duplicate.
    if (FindClass(windowClass->lpszClassName)) return 0;
    auto c = std::make_unique<WindowClass>();
    c->name = windowClass->lpszClassName;
    c->style = windowClass->style;
    c->procedure = windowClass->lpfnWndProc;
    c->classExtra = windowClass->cbClsExtra;
    c->windowExtra = windowClass->cbWndExtra;
    c->instance = windowClass->hInstance;
    c->icon = windowClass->hIcon;
    c->cursor = windowClass->hCursor;
    c->background = windowClass->hbrBackground;
    c->extraBytes.assign(static_cast<size_t>(c->classExtra), 0);
    c->atom = TheClassTable().nextAtom++;
    // Copied out before the move below, which leaves c null.
    ATOM atom = c->atom;
    TheClassTable().classes.push_back(std::move(c));
    return atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    WindowClass* c = FindClass(className);
    // Live windows point to this entry, and erasing it would leave them with a dangling class.
    if (!c || c->windowCount > 0) return FALSE;
    auto& classes = TheClassTable().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->get() == c) {
            classes.erase(it);
            break;
        }
    }
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* windowClass) {
    WindowClass* c = FindClass(className);
    if (!c || !windowClass) return FALSE;
    windowClass->style = c->style;
    windowClass->lpfnWndProc = c->procedure;
    windowClass->cbClsExtra = c->classExtra;
    windowClass->cbWndExtra = c->windowExtra;
    windowClass->hInstance = c->instance;
    windowClass->hIcon = c->icon;
    windowClass->hCursor = c->cursor;
    windowClass->hbrBackground = c->background;
    windowClass->lpszMenuName = nullptr;
    // Points into the class entry, not to a copy, so it is good only until the class is
    // unregistered or the table reset.
    windowClass->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    // Leaves room for the final zero: a size of 5 turns "Button" into "Butt" and returns 4.
    size_t n = std::min(w->windowClass->name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, w->windowClass->name.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}
