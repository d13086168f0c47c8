// The window tree: the table of live windows by handle, parents and children, the top-level
// windows' z order, the desktop window, and the relations the program asks about.
#include "platform/user/window_tree.h"

#include <algorithm>
#include <unordered_map>

namespace platform::user {
namespace {

struct Tree {
    // Owns the records; topLevels, parent, owner and children are plain pointers into them, so a
    // window must leave those lists before its record is freed.
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<Window*> topLevels;  // z order, top first
    uintptr_t nextHandle = 0x0100;
    WindowClass desktopClass;  // the desktop's class, not registered
    HWND desktop = nullptr;
};

Tree& TheTree() {
    static Tree instance;
    return instance;
}

// Topmost windows form a band above the others; a window enters its band at the top.
void InsertTopLevel(Window* window, size_t position) {
    auto& list = TheTree().topLevels;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())),
                window);
}

// Index of the first place in a band. With two topmost windows in front of one other, the topmost
// band starts at 0 and the other at 2. The count stops at the first window without the bit, so it
// relies on the topmost ones standing together in front.
size_t BandStart(bool topmost) {
    if (topmost) return 0;
    auto& list = TheTree().topLevels;
    size_t i = 0;
    while (i < list.size() && (list[i]->exStyle & WS_EX_TOPMOST)) ++i;
    return i;
}

// The place just past a band's last window; for the topmost band that is where the other begins.
size_t BandEnd(bool topmost) {
    auto& list = TheTree().topLevels;
    if (!topmost) return list.size();
    return BandStart(false);
}

// Places window among its siblings: HWND_TOP, HWND_BOTTOM or after the window insertAfter.
void PlaceInZOrder(Window* window, HWND insertAfter) {
    // Taken out first, so that the positions worked out below count only the other windows.
    RemoveFromSiblings(window);
    if (window->parent) {
        auto& list = window->parent->children;
        size_t at = 0;
        if (insertAfter == HWND_BOTTOM) {
            at = list.size();
        } else if (Window* after = FindWindowByHandle(insertAfter);
                   after && after->parent == window->parent) {
            at = static_cast<size_t>(std::find(list.begin(), list.end(), after) - list.begin()) + 1;
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), window);
        return;
    }
    bool topmost = (window->exStyle & WS_EX_TOPMOST) != 0;
    size_t at = BandStart(topmost);
    if (insertAfter == HWND_BOTTOM) {
        at = BandEnd(topmost);
    } else if (Window* after = FindWindowByHandle(insertAfter);
               after && !after->parent && after != window) {
        auto& list = TheTree().topLevels;
        size_t position =
            static_cast<size_t>(std::find(list.begin(), list.end(), after) - list.begin()) + 1;
        // Keeps the window in its own band. With T1, T2 topmost and N1, N2 not, placing N2 after
        // T1 gives position 1, raised to 2: T1, T2, N2, N1.
        at = std::clamp(position, BandStart(topmost), BandEnd(topmost));
    }
    InsertTopLevel(window, at);
}

// A window contains itself, and a null window is in nothing. Only parents are followed, not
// owners.
bool Contains(const Window* ancestor, const Window* window) {
    for (const Window* w = window; w; w = w->parent) {
        if (w == ancestor) return true;
    }
    return false;
}

}  // namespace

HWND NewWindowHandle() {
    Tree& t = TheTree();
    for (;;) {
        uintptr_t value = t.nextHandle;
        // Advanced before the test, so a handle just freed is not given out again at once. After
        // 0xFFFE the count returns to 0x0100, and values still in the table are passed over.
        t.nextHandle += 2;
        if (t.nextHandle > 0xFFFE) t.nextHandle = 0x0100;
        if (t.windows.find(value) == t.windows.end()) return reinterpret_cast<HWND>(value);
    }
}

void AddWindowRecord(std::unique_ptr<Window> window) {
    const auto key = reinterpret_cast<uintptr_t>(window->handle);
    TheTree().windows.emplace(key, std::move(window));
}

// Ownership goes to the caller: the handle stops resolving at once, while the object lives as long
// as the returned pointer.
std::unique_ptr<Window> TakeWindowRecord(Window* window) {
    auto& windows = TheTree().windows;
    auto found = windows.find(reinterpret_cast<uintptr_t>(window->handle));
    if (found == windows.end()) return nullptr;
    std::unique_ptr<Window> record = std::move(found->second);
    windows.erase(found);
    return record;
}

void InsertNewTopLevel(Window* window) {
    InsertTopLevel(window, BandStart((window->exStyle & WS_EX_TOPMOST) != 0));
}

// The parent pointer picks the list, so it must still be set. A window that is in neither list is
// left alone.
void RemoveFromSiblings(Window* window) {
    auto& list = window->parent ? window->parent->children : TheTree().topLevels;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

// The desktop window: the screen's rectangle, parent of nothing drawn (top-level windows are
// composed over the desktop colour, not painted into it). It never gets WM_PAINT: it is not
// WS_VISIBLE in the window manager's sense.
Window* Desktop() {
    Tree& t = TheTree();
    // Before the first use, and after ResetWindows, the stored handle is null. Handles start at
    // 0x0100, so the search then fails and a new desktop is made.
    auto found = t.windows.find(reinterpret_cast<uintptr_t>(t.desktop));
    Window* w = found != t.windows.end() ? found->second.get() : nullptr;
    if (!w) {
        auto owned = std::make_unique<Window>();
        w = owned.get();
        t.desktopClass.name = "#32769";
        t.desktopClass.procedure = DefWindowProc;
        w->handle = NewWindowHandle();
        w->windowClass = &t.desktopClass;
        w->procedure = DefWindowProc;
        w->style = WS_CLIPCHILDREN;
        w->created = true;
        t.desktop = w->handle;
        // Entered in the table only, not in topLevels, so the desktop takes no part in the z
        // order.
        t.windows.emplace(reinterpret_cast<uintptr_t>(w->handle), std::move(owned));
    }
    w->rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    w->client = w->rect;
    return w;
}

bool IsDesktop(const Window* w) {
    return w && w->handle == TheTree().desktop;
}

Window* FindWindowByHandle(HWND hwnd) {
    auto& windows = TheTree().windows;
    auto found = windows.find(reinterpret_cast<uintptr_t>(hwnd));
    // A window marked dead counts as gone even while its record is still in the table.
    if (found == windows.end() || found->second->dead) return nullptr;
    return found->second.get();
}

Window* TopLevelOf(Window* window) {
    while (window && window->parent) window = window->parent;
    return window;
}

// This is the list itself, not a copy. Code that sends messages while walking it should collect
// handles first, as DestroyWindow does, since a procedure may change the list.
const std::vector<Window*>& TopLevelWindows() {
    return TheTree().topLevels;
}

void ReorderWindow(Window* window, HWND insertAfter) {
    PlaceInZOrder(window, insertAfter);
}

bool IsDescendant(const Window* ancestor, const Window* window) {
    return Contains(ancestor, window);
}

void ResetWindows() {
    Tree& t = TheTree();
    // Forget what a previous session left, without asking the procedures: the program or test
    // that made those windows is done with them.
    for (auto& [handle, window] : t.windows) {
        window->dead = true;
        window->children.clear();
        ForgetWindowPainting(window.get());
    }
    // Windows go before the classes, as their records point to them.
    t.windows.clear();
    ForgetDeadWindows();
    t.topLevels.clear();
    ResetClasses();
    ResetProcedureTokens();
    // Makes Desktop build a new one. nextHandle is not set back, so handles of the last session do
    // not return at once.
    t.desktop = nullptr;
}

}  // namespace platform::user

using namespace platform::user;

HWND GetParent(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent->handle;
    // A top-level window has no parent, so its owner is given instead.
    return w->owner ? w->owner->handle : nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return nullptr;
    if (IsDesktop(w)) {
        const auto& tops = TheTree().topLevels;
        // Top-level windows have a null parent and are not among the desktop's children, so
        // GW_CHILD answers with the front of the z order.
        return relation == GW_CHILD && !tops.empty() ? tops.front()->handle : nullptr;
    }
    const auto& siblings = w->parent ? w->parent->children : TheTree().topLevels;
    auto at = std::find(siblings.begin(), siblings.end(), w);
    // Lists run from top to bottom, so GW_HWNDNEXT is the window below and GW_CHILD the topmost
    // child.
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.empty() ? nullptr : siblings.front()->handle;
        case GW_HWNDLAST:
            return siblings.empty() ? nullptr : siblings.back()->handle;
        case GW_HWNDNEXT:
            if (at == siblings.end() || at + 1 == siblings.end()) return nullptr;
            return (*(at + 1))->handle;
        case GW_HWNDPREV:
            if (at == siblings.end() || at == siblings.begin()) return nullptr;
            return (*(at - 1))->handle;
        case GW_OWNER:
            return w->owner ? w->owner->handle : nullptr;
        case GW_CHILD:
            return w->children.empty() ? nullptr : w->children.front()->handle;
        default:
            return nullptr;
    }
}

HWND GetDesktopWindow(void) {
    return Desktop()->handle;
}
