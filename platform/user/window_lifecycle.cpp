// Making and destroying windows, with their messages in the order Windows sends them.
#include <algorithm>

#include "platform/user/compositor.h"
#include "platform/user/dead_windows.h"
#include "platform/user/window_tree.h"

namespace platform::user {
namespace {

void SendSizeAndMove(Window* window) {
    if (window->dead) return;
    gfx::Rect c = window->client;
    SendTo(window, WM_SIZE, SIZE_RESTORED,
           MAKELPARAM(static_cast<WORD>(c.Width()), static_cast<WORD>(c.Height())));
    if (window->dead) return;
    SendTo(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.left), static_cast<WORD>(c.top)));
}

void SendDestroyMessages(Window* window) {
    window->destroying = true;
    SendTo(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed children already; iterate over a copy.
    std::vector<HWND> children;
    for (Window* child : window->children) children.push_back(child->handle);
    for (HWND child : children) {
        if (Window* c = FindWindowByHandle(child); c && !c->destroying) SendDestroyMessages(c);
    }
}

// The window's last message, then everything of it goes but the record itself, which waits
// among the dead windows until no caller can hold it. Its picture above all must not wait: a
// prompt shown a thousand times from inside one long window procedure would keep a thousand
// pictures.
void FreeWindow(Window* window) {
    std::vector<HWND> children;
    for (Window* child : window->children) children.push_back(child->handle);
    for (HWND child : children) {
        if (Window* c = FindWindowByHandle(child)) FreeWindow(c);
    }
    SendTo(window, WM_NCDESTROY, 0, 0);
    RemoveFromSiblings(window);
    window->children.clear();
    ForgetQueuedMessagesFor(window->handle);
    ForgetWindowPainting(window);
    if (window->windowClass) window->windowClass->windowCount--;
    window->dead = true;
    window->backing.reset();
    window->texts = {};
    window->extraBytes = {};
    window->text = {};
    for (Window* other : TopLevelWindows()) {
        if (other->owner == window) other->owner = nullptr;
    }
    if (std::unique_ptr<Window> record = TakeWindowRecord(window))
        KeepDeadWindow(std::move(record));
}

int DefaultCoordinate(int value, int fallback) {
    return value == CW_USEDEFAULT ? fallback : value;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}

// The order of messages is Windows': WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and
// WM_MOVE with the size the window has after WM_CREATE (whatever the procedure did meanwhile),
// then, for WS_VISIBLE, the showing (WM_SHOWWINDOW, activation of a top-level window).
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
    WindowClass* c = FindClass(className);
    if (!c) return nullptr;
    Window* parentWindow = FindWindowByHandle(parent);
    if (IsDesktop(parentWindow)) {
        // A window of the desktop is a top-level window.
        parentWindow = nullptr;
        style &= ~WS_CHILD;
    }
    if ((style & WS_CHILD) && !parentWindow) return nullptr;

    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->handle = NewWindowHandle();
    w->serial = NewWindowSerial();
    w->windowClass = c;
    w->procedure = c->procedure;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    w->extraBytes.assign(static_cast<size_t>(c->windowExtra), 0);
    if (windowName && !IS_INTRESOURCE(windowName)) w->text = windowName;

    if (style & WS_CHILD) {
        w->parent = parentWindow;
        w->id = static_cast<int>(static_cast<WORD>(reinterpret_cast<uintptr_t>(menu)));
        x = DefaultCoordinate(x, 0);
        y = DefaultCoordinate(y, 0);
        width = DefaultCoordinate(width, 0);
        height = DefaultCoordinate(height, 0);
    } else {
        w->owner = TopLevelOf(parentWindow);
        int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        x = DefaultCoordinate(x, screenWidth / 8);
        y = DefaultCoordinate(y, screenHeight / 8);
        width = DefaultCoordinate(width, screenWidth * 3 / 4);
        height = DefaultCoordinate(height, screenHeight * 3 / 4);
        // As in Windows, a window that can be sized (or an overlapped one) starts at least at
        // the minimum tracking size, so that its frame and caption fit.
        if ((style & WS_THICKFRAME) || !(style & WS_POPUP)) {
            width = std::max(width, GetSystemMetrics(SM_CXMIN));
            height = std::max(height, GetSystemMetrics(SM_CYMIN));
        }
    }
    w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    w->client = w->rect;

    AddWindowRecord(std::move(owned));
    c->windowCount++;
    if (w->parent) {
        w->parent->children.push_back(
            w);  // new children go to the bottom: creation order is tab order
    } else {
        InsertNewTopLevel(w);
        TopLevelSizeChanged(w);
    }
    HWND hwnd = w->handle;

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    if (!SendTo(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (FindWindowByHandle(hwnd)) FreeWindow(w);
        return nullptr;
    }
    if (!FindWindowByHandle(hwnd)) return nullptr;
    w->created = true;
    w->client = AskClientRect(w, w->rect);
    if (!FindWindowByHandle(hwnd)) return nullptr;
    if (SendTo(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!FindWindowByHandle(hwnd)) return nullptr;
    SendSizeAndMove(w);
    if (!FindWindowByHandle(hwnd)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return FindWindowByHandle(hwnd) ? hwnd : nullptr;
}

// Windows destroys owned windows first, then hides the window, hands activation and focus on,
// and sends WM_DESTROY to the window before its children (parents learn first), and
// WM_NCDESTROY to the children before the window (the window's is the very last message).
BOOL DestroyWindow(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || w->destroying || IsDesktop(w)) return FALSE;
    if (!w->parent) {
        std::vector<HWND> ownedWindows;
        for (Window* other : TopLevelWindows()) {
            if (other->owner == w) ownedWindows.push_back(other->handle);
        }
        for (HWND other : ownedWindows) DestroyWindow(other);
        if (!FindWindowByHandle(hwnd) || w->destroying) return FALSE;
    }
    w->destroying = true;
    if (w->style & WS_VISIBLE) {
        bool onScreen = IsVisibleOnScreen(w);
        w->style &= ~WS_VISIBLE;
        if (onScreen) {
            if (w->parent) {
                ExposeParentArea(w, w->rect);
            } else {
                Compositor::The().MarkDirty(w->rect);
            }
        }
    }
    WindowGoingAway(w);
    if (!FindWindowByHandle(hwnd)) return TRUE;
    SendDestroyMessages(w);
    if (!FindWindowByHandle(hwnd)) return TRUE;
    FreeWindow(w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return FindWindowByHandle(hwnd) ? TRUE : FALSE;
}
