// The window tree: classes, creation and destruction, geometry, relations, texts and window
// longs. Messages go through SendMessage so that a program's procedure sees them in the order
// Windows sends them.
#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "platform/user/window.h"
#include "platform/user/window_scope.h"

namespace platform::user {
namespace {

// The owner of every class and window record. The other links (topLevels, parent, owner, children,
// windowClass) are plain pointers into it, and they stay good while the containers grow because
// each record is held through a unique_ptr. A window moves from windows to graveyard when
// destroyed, which keeps its address.
struct Tree {
    std::deque<std::unique_ptr<WindowClass>> classes;
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<std::unique_ptr<Window>> graveyard;  // destroyed, not yet freed (window_scope.h)
    std::vector<Window*> topLevels;                  // z order, top first
    // Only ever counts up, and ResetWindows leaves it alone, so comparing serials tells which
    // window was made later.
    uint64_t nextSerial = 1;
    uintptr_t nextHandle = 0x0100;
    // Class atoms count up from here; FindClass accepts one in place of a name.
    ATOM nextAtom = 0xC000;
    // The position in this list is what makes up the LONG, so entries must not be removed or
    // reordered while a program may hold such a value.
    std::vector<WNDPROCPTR> procedureTokens;          // GWL_WNDPROC values handed out
    WindowClass desktopClass;                          // the desktop's class, not registered
    HWND desktop = nullptr;
};

Tree& tree() {
    static Tree instance;
    return instance;
}

// Folds A to Z only, whatever the locale; bytes above 127 compare exactly.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

// The name may be a string or an atom carried in the pointer's low word. IS_INTRESOURCE has to
// decide before the pointer is read as text. Null is turned away first, as it would pass for atom
// 0.
WindowClass* FindClass(LPCSTR name) {
    if (name == nullptr) return nullptr;
    for (auto& c : tree().classes) {
        if (IS_INTRESOURCE(name)) {
            if (c->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))) return c.get();
        } else if (SameName(c->name, name)) {
            return c.get();
        }
    }
    return nullptr;
}

// Hands out even values in turn and skips those still in use. A destroyed window's value is free
// again once FreeWindow has taken it out of the map, so an old handle can later name another
// window.
HWND NewHandle() {
    Tree& t = tree();
    // 16-bit handle values, as the program may store a handle in a WORD (GWW_HWNDPARENT).
    for (;;) {
        uintptr_t value = t.nextHandle;
        t.nextHandle += 2;
        // After 0xFFFE the counter would be 0x10000, which no longer fits in a WORD, so it starts
        // over at 0x0100.
        if (t.nextHandle > 0xFFFE) t.nextHandle = 0x0100;
        if (t.windows.find(value) == t.windows.end()) return reinterpret_cast<HWND>(value);
    }
}

// Topmost windows form a band above the others; a window enters its band at the top.
void InsertTopLevel(Window* window, size_t position) {
    auto& list = tree().topLevels;
    // A position past the end appends.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), window);
}

// Finds where a band begins, relying on all topmost windows standing at the front of the list. For
// two topmost windows followed by two others, the topmost band is 0 to 2 and the other 2 to 4;
// BandEnd gives the upper ends.
size_t BandStart(bool topmost) {
    if (topmost) return 0;
    auto& list = tree().topLevels;
    size_t i = 0;
    while (i < list.size() && (list[i]->exStyle & WS_EX_TOPMOST)) ++i;
    return i;
}

size_t BandEnd(bool topmost) {
    auto& list = tree().topLevels;
    if (!topmost) return list.size();
    return BandStart(false);
}

// A window that is not in the list leaves it unchanged.
void RemoveFromSiblings(Window* window) {
    auto& list = window->parent ? window->parent->children : tree().topLevels;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

// Places window among its siblings: HWND_TOP, HWND_BOTTOM or after the window insertAfter.
void PlaceInZOrder(Window* window, HWND insertAfter) {
    // Taking the window out first means that the positions below count only the others. Moving A
    // behind B in A, B, C leaves B, C; B is at 0, so A goes in at 1, giving B, A, C.
    RemoveFromSiblings(window);
    if (window->parent) {
        auto& list = window->parent->children;
        // The front is the default: HWND_TOP lands here, and so does a handle that is no sibling.
        size_t at = 0;
        if (insertAfter == HWND_BOTTOM) {
            at = list.size();
        } else if (Window* after = FindWindowByHandle(insertAfter); after && after->parent == window->parent) {
            at = static_cast<size_t>(std::find(list.begin(), list.end(), after) - list.begin()) + 1;
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), window);
        return;
    }
    bool topmost = (window->exStyle & WS_EX_TOPMOST) != 0;
    // The band comes from the window's own WS_EX_TOPMOST, so a caller who changes that bit must do
    // it before reordering.
    size_t at = BandStart(topmost);
    if (insertAfter == HWND_BOTTOM) {
        at = BandEnd(topmost);
    } else if (Window* after = FindWindowByHandle(insertAfter); after && !after->parent && after != window) {
        auto& list = tree().topLevels;
        size_t position = static_cast<size_t>(std::find(list.begin(), list.end(), after) - list.begin()) + 1;
        // Keeps the window in its band whatever it is placed after. In a list of two topmost
        // windows and one other, an ordinary window put behind the first topmost one asks for 1
        // and gets 2.
        at = std::clamp(position, BandStart(topmost), BandEnd(topmost));
    }
    InsertTopLevel(window, at);
}

// Any message can run a procedure that destroys windows, this one included. Callers have to check
// dead or look the handle up again before they go on with the pointer.
LRESULT Send(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(window->handle, message, wParam, lParam);
}

void SendSizeAndMove(Window* window) {
    if (window->dead) return;
    gfx::Rect c = window->client;
    Send(window, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(c.width()), static_cast<WORD>(c.height())));
    // The WM_SIZE handler may have destroyed the window; its record is still kept, so reading dead
    // is allowed.
    if (window->dead) return;
    Send(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.left), static_cast<WORD>(c.top)));
}

// Lets the window's procedure shrink the outer rectangle to the client area in place. A frame
// wider than the window could leave the right edge left of the left one; the max turns that into
// an empty area, so 12 to 8 becomes 12 to 12.
gfx::Rect CalcClient(Window* window, const gfx::Rect& outer) {
    RECT r{outer.left, outer.top, outer.right, outer.bottom};
    Send(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    gfx::Rect client{r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)};
    return client;
}

// Goes down the tree with the parent before its children. The flag is set before the message, so
// that a DestroyWindow of the same window from its WM_DESTROY handler is refused.
void SendDestroyMessages(Window* window) {
    window->destroying = true;
    Send(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed children already; iterate over a copy.
    std::vector<HWND> children;
    for (Window* child : window->children) children.push_back(child->handle);
    for (HWND child : children) {
        // Handles are looked up afresh, as an earlier child's procedure may have destroyed a later
        // one; a child already on its way out gets no second WM_DESTROY.
        if (Window* c = FindWindowByHandle(child); c && !c->destroying) SendDestroyMessages(c);
    }
}

// The window's last message, then everything of it goes but the record itself, which waits in
// the graveyard until no caller can hold it. Its picture above all must not wait: a prompt shown
// a thousand times from inside one long window procedure would keep a thousand pictures.
void FreeWindow(Window* window) {
    // The children go first, so WM_NCDESTROY reaches the deepest windows before their parents.
    // Handles are copied because each call removes a child from this list.
    std::vector<HWND> children;
    for (Window* child : window->children) children.push_back(child->handle);
    for (HWND child : children) {
        if (Window* c = FindWindowByHandle(child)) FreeWindow(c);
    }
    // Has to be sent while the window is still in the map and not dead, as SendMessage is given
    // only the handle.
    Send(window, WM_NCDESTROY, 0, 0);
    RemoveFromSiblings(window);
    window->children.clear();
    ForgetQueuedMessagesFor(window->handle);
    ForgetWindowPainting(window);
    // UnregisterClass waits for this count to reach zero.
    if (window->windowClass) window->windowClass->windowCount--;
    // From here FindWindowByHandle no longer finds the window, though its record stays readable
    // for callers that still hold the pointer.
    window->dead = true;
    window->backing.reset();
    window->texts = {};
    window->extraBytes = {};
    window->text = {};
    Tree& t = tree();
    // Windows that outlive their owner must not keep a pointer to a record that will be freed.
    // Only top-level windows have an owner, so this list is enough.
    for (Window* other : t.topLevels) {
        if (other->owner == window) other->owner = nullptr;
    }
    auto found = t.windows.find(reinterpret_cast<uintptr_t>(window->handle));
    if (found != t.windows.end()) {
        // Moving the unique_ptr changes who owns the record but not its address.
        t.graveyard.push_back(std::move(found->second));
        t.windows.erase(found);
    }
}

// A window counts as contained in itself, and a null window in nothing. Owner links are not
// followed, so an owned popup is not inside its owner.
bool Contains(const Window* ancestor, const Window* window) {
    for (const Window* w = window; w; w = w->parent) {
        if (w == ancestor) return true;
    }
    return false;
}

int DefaultCoordinate(int value, int fallback) { return value == CW_USEDEFAULT ? fallback : value; }

// The desktop window: the screen's rectangle, parent of nothing drawn (top-level windows are
// composed over the desktop colour, not painted into it). It never gets WM_PAINT: it is not
// WS_VISIBLE in the window manager's sense.
Window* Desktop() {
    // Made on first use, and again after ResetWindows has cleared t.desktop. It is found by handle
    // but never enters topLevels, so walks over the top-level windows do not meet it.
    Tree& t = tree();
    auto found = t.windows.find(reinterpret_cast<uintptr_t>(t.desktop));
    Window* w = found != t.windows.end() ? found->second.get() : nullptr;
    if (!w) {
        auto owned = std::make_unique<Window>();
        w = owned.get();
        t.desktopClass.name = "#32769";
        t.desktopClass.procedure = DefWindowProc;
        w->handle = NewHandle();
        w->windowClass = &t.desktopClass;
        w->procedure = DefWindowProc;
        w->style = WS_CLIPCHILDREN;
        w->created = true;
        t.desktop = w->handle;
        t.windows.emplace(reinterpret_cast<uintptr_t>(w->handle), std::move(owned));
    }
    // Set on every call, so that the rectangle follows the current screen metrics.
    w->rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    w->client = w->rect;
    return w;
}

// Before the desktop exists the stored handle is null, which no window has.
bool IsDesktop(const Window* w) { return w && w->handle == tree().desktop; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lookup and geometry

Window* FindWindowByHandle(HWND hwnd) {
    // The way to find out whether a window survived a message. The dead test matters in
    // FreeWindow, between the marking and the removal from the map.
    auto& windows = tree().windows;
    auto found = windows.find(reinterpret_cast<uintptr_t>(hwnd));
    if (found == windows.end() || found->second->dead) return nullptr;
    return found->second.get();
}

// Follows parents only, not owners, so an owned popup is its own top-level window. Null gives
// null.
Window* TopLevelOf(Window* window) {
    while (window && window->parent) window = window->parent;
    return window;
}

const std::vector<Window*>& TopLevelWindows() { return tree().topLevels; }

// Each client rectangle is stored in the parent's client coordinates, so the screen position is
// the sum up the chain: a child at 10, 20 in a top-level client area at 104, 122 starts at 114,
// 142.
gfx::Point ClientOriginOnScreen(const Window* window) {
    gfx::Point p{window->client.left, window->client.top};
    for (const Window* w = window->parent; w; w = w->parent) {
        p.x += w->client.left;
        p.y += w->client.top;
    }
    return p;
}

gfx::Rect WindowRectOnScreen(const Window* window) {
    gfx::Rect r = window->rect;
    // A top-level window's rect is in screen coordinates already.
    if (window->parent) {
        gfx::Point p = ClientOriginOnScreen(window->parent);
        r = r.translated(p.x, p.y);
    }
    return r;
}

// Measured from the top-level window's outer corner, where its backing store begins; for the
// top-level window itself this is 0, 0.
gfx::Point WindowOriginInTopLevel(const Window* window) {
    const Window* top = TopLevelOf(const_cast<Window*>(window));
    gfx::Rect r = WindowRectOnScreen(window);
    return {r.left - top->rect.left, r.top - top->rect.top};
}

// For a top-level window this is the width of its left and top frame: client.left 104 with
// rect.left 100 gives 4.
gfx::Point ClientOriginInTopLevel(const Window* window) {
    const Window* top = TopLevelOf(const_cast<Window*>(window));
    gfx::Point p = ClientOriginOnScreen(window);
    return {p.x - top->rect.left, p.y - top->rect.top};
}

namespace {

// area (top-level coordinates) clipped to the client areas of window's ancestors and to the
// top-level window itself.
gfx::Rect ClipToAncestors(const Window* window, gfx::Rect area) {
    // Starts at the parent, so the window's own client area does not limit the result; that lets
    // the same clipping serve client areas and frames. Siblings lying above are not taken off.
    for (const Window* w = window->parent; w; w = w->parent) {
        gfx::Point o = ClientOriginInTopLevel(w);
        area = area.intersected({o.x, o.y, o.x + w->client.width(), o.y + w->client.height()});
    }
    const Window* top = TopLevelOf(const_cast<Window*>(window));
    return area.intersected({0, 0, top->rect.width(), top->rect.height()});
}

}  // namespace

gfx::Rect VisibleClientInTopLevel(const Window* window) {
    gfx::Point origin = ClientOriginInTopLevel(window);
    return ClipToAncestors(window, {origin.x, origin.y, origin.x + window->client.width(),
                                    origin.y + window->client.height()});
}

// Uses the outer rectangle, so the frame is included.
gfx::Rect VisibleWindowInTopLevel(const Window* window) {
    gfx::Point origin = WindowOriginInTopLevel(window);
    return ClipToAncestors(window, {origin.x, origin.y, origin.x + window->rect.width(),
                                    origin.y + window->rect.height()});
}

// A child may have WS_VISIBLE while a hidden ancestor keeps it off the screen, so the whole chain
// is tested. The owner plays no part.
bool IsVisibleOnScreen(const Window* window) {
    for (const Window* w = window; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return true;
}

// Clears the records but leaves the counters for handles, serials and atoms running, so a new
// session does not start with the values of the old one. Classes are gone too and must be
// registered again.
void ResetWindows() {
    Tree& t = tree();
    // Forget what a previous session left, without asking the procedures: the program or test
    // that made those windows is done with them.
    for (auto& [handle, window] : t.windows) {
        window->dead = true;
        window->children.clear();
        // Painting has to forget each window while all the records still exist; the containers are
        // cleared only after the loop.
        ForgetWindowPainting(window.get());
    }
    t.windows.clear();
    t.graveyard.clear();
    t.topLevels.clear();
    t.classes.clear();
    t.procedureTokens.clear();
    t.desktop = nullptr;
}

// A running procedure may have a caller that still holds a pointer, so nothing is freed until the
// depth is zero.
void FreeDeadWindows() {
    if (SendDepth() == 0) tree().graveyard.clear();
}

uint64_t NextWindowSerial() { return tree().nextSerial; }

// Windows older than serial stay, as a caller from before the scope may hold them.
void FreeDeadWindowsMadeSince(uint64_t serial) {
    auto& graveyard = tree().graveyard;
    if (graveyard.empty()) return;
    std::erase_if(graveyard, [serial](const std::unique_ptr<Window>& w) { return w->serial >= serial; });
}

size_t DeadWindowCount() { return tree().graveyard.size(); }

// Notes the serial that the next window will get. If that is 7, windows 7 and 8 made and destroyed
// inside are freed at the end, while window 5, destroyed inside but made before, waits on.
WindowScope::WindowScope() : first_(NextWindowSerial()) {}
WindowScope::~WindowScope() { FreeDeadWindowsMadeSince(first_); }

void ReorderWindow(Window* window, HWND insertAfter) { PlaceInZOrder(window, insertAfter); }

bool IsDescendant(const Window* ancestor, const Window* window) { return Contains(ancestor, window); }

// The unsigned subtraction wraps for values below the base, so one comparison rejects both sides:
// 0x40000002 gives entry 2, and 0 gives an index far beyond the list and so null.
WNDPROCPTR ProcedureFromLong(LONG value) {
    auto& tokens = tree().procedureTokens;
    uint32_t index = static_cast<uint32_t>(value) - 0x40000000u;
    if (index < tokens.size()) return tokens[index];
    return nullptr;
}

// A procedure gets one value however often it is asked for, so a program can compare the results
// or store one and give it back to SetWindowLong.
LONG LongFromProcedure(WNDPROCPTR procedure) {
    auto& tokens = tree().procedureTokens;
    auto found = std::find(tokens.begin(), tokens.end(), procedure);
    if (found == tokens.end()) {
        tokens.push_back(procedure);
        found = tokens.end() - 1;
    }
    return static_cast<LONG>(0x40000000u + static_cast<uint32_t>(found - tokens.begin()));
}

}  // namespace platform::user

using namespace platform::user;

// ---------------------------------------------------------------------------------------------
// Classes

ATOM RegisterClass(const WNDCLASS* windowClass) {
    // A new class needs a real string for a name; an atom is good only for finding one.
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName)) return 0;
    if (!windowClass->lpfnWndProc || windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0) return 0;
    if (windowClass->cbClsExtra > 1024 || windowClass->cbWndExtra > 1024) return 0;
    // Names are unique regardless of case and of the instance that registers them. A second
    // registration returns 0 and leaves the first as it was.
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
    c->atom = tree().nextAtom++;
    ATOM atom = c->atom;
    tree().classes.push_back(std::move(c));
    return atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    WindowClass* c = FindClass(className);
    // Live windows point at the class record, so it cannot go while the count is above zero.
    if (!c || c->windowCount > 0) return FALSE;
    auto& classes = tree().classes;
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
    // Points into the class record and is valid only as long as the class stays registered.
    windowClass->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    // Keeps one byte for the terminator and returns the length without it: "Button" with a size of
    // 4 gives "But" and 3.
    size_t n = std::min(w->windowClass->name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, w->windowClass->name.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

// The order of messages is Windows': WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and
// WM_MOVE with the size the window has after WM_CREATE (whatever the procedure did meanwhile),
// then, for WS_VISIBLE, the showing (WM_SHOWWINDOW, activation of a top-level window).
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    WindowClass* c = FindClass(className);
    if (!c) return nullptr;
    Window* parentWindow = FindWindowByHandle(parent);
    if (IsDesktop(parentWindow)) {
        // A window of the desktop is a top-level window.
        parentWindow = nullptr;
        style &= ~WS_CHILD;
    }
    // A child's coordinates mean nothing without a parent.
    if ((style & WS_CHILD) && !parentWindow) return nullptr;

    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->handle = NewHandle();
    w->serial = tree().nextSerial++;
    w->windowClass = c;
    w->procedure = c->procedure;
    // WS_VISIBLE is held back until ShowWindow at the end, so the window counts as hidden while
    // its creation messages run.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    w->extraBytes.assign(static_cast<size_t>(c->windowExtra), 0);
    if (windowName && !IS_INTRESOURCE(windowName)) w->text = windowName;

    if (style & WS_CHILD) {
        w->parent = parentWindow;
        // For a child the menu argument carries the control identifier, of which 16 bits are kept.
        w->id = static_cast<int>(static_cast<WORD>(reinterpret_cast<uintptr_t>(menu)));
        x = DefaultCoordinate(x, 0);
        y = DefaultCoordinate(y, 0);
        width = DefaultCoordinate(width, 0);
        height = DefaultCoordinate(height, 0);
    } else {
        // For a window that is no child, the parent argument names an owner. A child passed there
        // is replaced by its top-level window, and null stays null.
        w->owner = TopLevelOf(parentWindow);
        int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // The defaults centre the window: on a screen 640 wide, x is 80 and the width 480, leaving
        // 80 on the right.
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
    // Negative sizes become 0, so right and bottom never lie before left and top.
    w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    // Stands in until WM_NCCALCSIZE has been answered, so a WM_NCCREATE handler sees a client area
    // as large as the window.
    w->client = w->rect;

    // The window has to be in the map before the first message, because messages are addressed by
    // handle.
    tree().windows.emplace(reinterpret_cast<uintptr_t>(w->handle), std::move(owned));
    c->windowCount++;
    if (w->parent) {
        w->parent->children.push_back(w);  // new children go to the bottom: creation order is tab order
    } else {
        // Puts a new window at the top of its own band, so an ordinary one appears below the
        // topmost ones.
        InsertTopLevel(w, BandStart((exStyle & WS_EX_TOPMOST) != 0));
        TopLevelSizeChanged(w);
    }
    HWND hwnd = w->handle;

    // One structure serves both creation messages. It carries the coordinates after CW_USEDEFAULT
    // has been replaced, and the style still with WS_VISIBLE as the caller asked.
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

    // A zero answer refuses the window. It was never fully created, so it gets WM_NCDESTROY from
    // FreeWindow but no WM_DESTROY.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (FindWindowByHandle(hwnd)) FreeWindow(w);
        return nullptr;
    }
    // This check follows each step that runs the procedure: if the window destroyed itself
    // meanwhile, creation ends with null and w is not touched again.
    if (!FindWindowByHandle(hwnd)) return nullptr;
    w->created = true;
    w->client = CalcClient(w, w->rect);
    if (!FindWindowByHandle(hwnd)) return nullptr;
    // Here -1 refuses, and the window goes through the full DestroyWindow, WM_DESTROY included.
    if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!FindWindowByHandle(hwnd)) return nullptr;
    SendSizeAndMove(w);
    if (!FindWindowByHandle(hwnd)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    // Showing runs procedures too, so the handle is returned only if it still names a window.
    return FindWindowByHandle(hwnd) ? hwnd : nullptr;
}

// Windows destroys owned windows first, then hides the window, hands activation and focus on,
// and sends WM_DESTROY to the window before its children (parents learn first), and
// WM_NCDESTROY to the children before the window (the window's is the very last message).
BOOL DestroyWindow(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    // A window already being destroyed is refused, which ends the recursion when a handler calls
    // DestroyWindow on its own window.
    if (!w || w->destroying || IsDesktop(w)) return FALSE;
    if (!w->parent) {
        // Handles are collected first, as each destruction changes topLevels.
        std::vector<HWND> ownedWindows;
        for (Window* other : tree().topLevels) {
            if (other->owner == w) ownedWindows.push_back(other->handle);
        }
        for (HWND other : ownedWindows) DestroyWindow(other);
        // The procedures of the owned windows may have destroyed this one, or begun to.
        if (!FindWindowByHandle(hwnd) || w->destroying) return FALSE;
    }
    w->destroying = true;
    if (w->style & WS_VISIBLE) {
        // Asked before the bit is cleared, since afterwards the answer would be no and the area
        // behind would not be redrawn.
        bool onScreen = IsVisibleOnScreen(w);
        w->style &= ~WS_VISIBLE;
        if (onScreen) {
            if (w->parent) {
                ExposeParentArea(w, w->rect);
            } else {
                MarkScreenDirty(w->rect);
            }
        }
    }
    // Focus and activation move on while the window can still receive messages.
    WindowGoingAway(w);
    // The flag refuses a nested DestroyWindow of this window, but a handler may destroy its
    // parent, and FreeWindow then takes the children along.
    if (!FindWindowByHandle(hwnd)) return TRUE;
    SendDestroyMessages(w);
    if (!FindWindowByHandle(hwnd)) return TRUE;
    FreeWindow(w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindWindowByHandle(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    return w && IsVisibleOnScreen(w) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Showing, moving, sizing

BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || IsDesktop(w)) return FALSE;
    // The return value is the window's own bit from before the call, not whether it could be seen
    // on the screen.
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        // Sent before the bit changes, so the handler still finds the window visible; when
        // showing, it still finds it hidden.
        Send(w, WM_SHOWWINDOW, FALSE, 0);
        if (!FindWindowByHandle(hwnd)) return wasVisible;
        bool onScreen = IsVisibleOnScreen(w);
        w->style &= ~WS_VISIBLE;
        // Drops pending painting of the window and its children, so that none of them is asked to
        // paint while hidden.
        ForgetPaintOfTree(w);
        if (onScreen) {
            if (w->parent) {
                ExposeParentArea(w, w->rect);
            } else {
                MarkScreenDirty(w->rect);
            }
        }
        // Comes after the bit is cleared, so the hidden window is no longer visible when focus and
        // activation are settled.
        WindowHidden(w);
        return wasVisible;
    }
    if (!wasVisible) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!FindWindowByHandle(hwnd)) return wasVisible;
        w->style |= WS_VISIBLE;
        // Showing a child of a hidden parent only sets its bit; it is painted when the parent is
        // shown, as that invalidates the children as well.
        if (IsVisibleOnScreen(w)) {
            InvalidateWholeWindow(w);
            if (!w->parent) MarkScreenDirty(w->rect);
            PaintNonClient(w);
        }
    }
    if (!FindWindowByHandle(hwnd)) return wasVisible;
    // Every command except SW_HIDE shows the window; these three do it without activation.
    // Children are never activated here.
    bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
    if (!w->parent && activate) {
        BringToTop(w);
        SetActiveWindow(hwnd);
    }
    return wasVisible;
}

void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // The null for insertAfter has no effect, because SWP_NOZORDER skips the ordering.
    SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// WM_MOVE and WM_SIZE are sent here directly when the client area moved or changed size (in
// Windows DefWindowProc derives them from WM_WINDOWPOSCHANGED; the program sees the same).
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || IsDesktop(w)) return FALSE;
    // The old rectangles are kept for two uses: redrawing what the window leaves, and deciding at
    // the end which of WM_MOVE and WM_SIZE to send.
    gfx::Rect old = w->rect;
    gfx::Rect oldClient = w->client;
    gfx::Rect r = old;
    if (!(flags & SWP_NOMOVE)) r = r.translated(x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, width);
        r.bottom = r.top + std::max(0, height);
    }
    bool sized = r.width() != old.width() || r.height() != old.height();
    bool moved = r.left != old.left || r.top != old.top;
    bool onScreen = IsVisibleOnScreen(w);

    if (sized || moved || (flags & SWP_FRAMECHANGED)) {
        // A plain move shifts the client area by the same distance, so from left 100 to 130 it
        // moves 30 to the right. The procedure is asked only when the size or the frame changes.
        gfx::Rect client = (sized || (flags & SWP_FRAMECHANGED)) ? CalcClient(w, r)
                                                                   : w->client.translated(r.left - old.left, r.top - old.top);
        if (!FindWindowByHandle(hwnd)) return FALSE;
        // Stored only after the check, as WM_NCCALCSIZE may have ended the window. Until then the
        // procedure sees the old rectangle.
        w->rect = r;
        w->client = client;
        if (!w->parent) {
            if (sized) TopLevelSizeChanged(w);
            if (onScreen) {
                // Both places need composing again: the one left behind and the new one.
                MarkScreenDirty(old);
                MarkScreenDirty(r);
            }
        } else if (onScreen && !(flags & SWP_NOREDRAW)) {
            ExposeParentArea(w, old);
        }
        if (onScreen && (sized || w->parent || (flags & SWP_FRAMECHANGED))) {
            // A top-level window that only moved keeps its pixels: its backing store goes along.
            if (!(flags & SWP_NOREDRAW) || !w->parent) InvalidateWholeWindow(w);
            PaintNonClient(w);
        }
    }

    if (!(flags & SWP_NOZORDER)) {
        if (!w->parent && insertAfter == HWND_TOPMOST) {
            // PlaceInZOrder picks the band from this bit, so it has to change before the
            // reordering.
            w->exStyle |= WS_EX_TOPMOST;
            insertAfter = HWND_TOP;
        } else if (!w->parent && insertAfter == HWND_NOTOPMOST) {
            w->exStyle &= ~WS_EX_TOPMOST;
            insertAfter = HWND_TOP;
        }
        if (insertAfter == HWND_TOP && !w->parent) {
            BringToTop(w);
        } else {
            ReorderWindow(w, insertAfter);
        }
        if (onScreen) {
            if (w->parent) {
                InvalidateWholeWindow(w);
            } else {
                MarkScreenDirty(w->rect);
            }
        }
    }

    // Shown without activation, so that SWP_NOACTIVATE below remains the one place that decides
    // it.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (!FindWindowByHandle(hwnd)) return TRUE;
    if (!(flags & SWP_NOACTIVATE) && !w->parent && IsVisibleOnScreen(w)) SetActiveWindow(hwnd);
    if (!FindWindowByHandle(hwnd)) return TRUE;

    // Compared with the client area from the start of the call, after showing and activation have
    // run, so changes made by handlers in between count as well. A handler's own nested
    // SetWindowPos sends its messages separately.
    if (w->client.left != oldClient.left || w->client.top != oldClient.top) {
        Send(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->client.left), static_cast<WORD>(w->client.top)));
        if (!FindWindowByHandle(hwnd)) return TRUE;
    }
    if (w->client.width() != oldClient.width() || w->client.height() != oldClient.height()) {
        Send(w, WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(static_cast<WORD>(w->client.width()), static_cast<WORD>(w->client.height())));
    }
    return TRUE;
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowByHandle(hwnd);
    if (!rect) return;
    // A handle that names no window gives an empty rectangle rather than leaving the caller's
    // variable unset.
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    gfx::Rect r = WindowRectOnScreen(w);
    *rect = RECT{r.left, r.top, r.right, r.bottom};
}

void GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowByHandle(hwnd);
    if (!rect) return;
    *rect = w ? RECT{0, 0, w->client.width(), w->client.height()} : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = FindWindowByHandle(hwnd);
    // For a handle that names no window the point stays as it was; ScreenToClient does the same.
    if (!w || !point) return;
    gfx::Point o = ClientOriginOnScreen(w);
    point->x += o.x;
    point->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !point) return;
    gfx::Point o = ClientOriginOnScreen(w);
    point->x -= o.x;
    point->y -= o.y;
}

namespace {

// The deepest visible window at a point inside parent's client area; a disabled child ends the
// search at its parent (it gets no input of its own).
Window* ChildAt(Window* window, gfx::Point screen) {
    // Goes one level down per turn and ends at the window whose children do not contain the point.
    for (;;) {
        gfx::Point origin = ClientOriginOnScreen(window);
        gfx::Rect client{origin.x, origin.y, origin.x + window->client.width(), origin.y + window->client.height()};
        // The point lies on the frame, where children cannot be seen, so the window itself is the
        // answer.
        if (!client.contains(screen)) return window;
        Window* hit = nullptr;
        // Children are in z order with the topmost first, so the first match is the one in front.
        // If that one is disabled, the siblings behind it are not tried.
        for (Window* child : window->children) {
            if (!(child->style & WS_VISIBLE)) continue;
            if (WindowRectOnScreen(child).contains(screen)) {
                hit = child;
                break;
            }
        }
        if (!hit || (hit->style & WS_DISABLED)) return window;
        window = hit;
    }
}

}  // namespace

HWND WindowFromPoint(POINT point) {
    gfx::Point p{point.x, point.y};
    // Takes the frontmost visible window under the point. A disabled top-level window is still
    // returned; only disabled children are passed over, in ChildAt.
    for (Window* top : tree().topLevels) {
        if (!(top->style & WS_VISIBLE) || !top->rect.contains(p)) continue;
        return ChildAt(top, p)->handle;
    }
    return nullptr;
}

// Looks at direct children only and, unlike WindowFromPoint, also returns hidden and disabled
// ones. The point is in the parent's client coordinates. Inside the parent but on no child gives
// the parent, outside it null.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* w = FindWindowByHandle(parent);
    if (!w) return nullptr;
    gfx::Point origin = ClientOriginOnScreen(w);
    gfx::Point p{point.x + origin.x, point.y + origin.y};
    if (!WindowRectOnScreen(w).contains(p)) return nullptr;
    for (Window* child : w->children) {
        if (WindowRectOnScreen(child).contains(p)) return child->handle;
    }
    return parent;
}

// ---------------------------------------------------------------------------------------------
// Texts

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Ended as an empty string first, so the buffer can be read even if the window is missing or
    // its procedure writes nothing.
    buffer[0] = 0;
    if (!FindWindowByHandle(hwnd)) return 0;
    // The text is asked for by message rather than read from the record, so a procedure can supply
    // its own.
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::min(size, 0xFFFF)),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (!FindWindowByHandle(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    if (!FindWindowByHandle(hwnd)) return;
    // Null is sent as an empty string, so the procedure gets a pointer it can read.
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

// ---------------------------------------------------------------------------------------------
// Relations

HWND GetParent(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent->handle;
    // A top-level window has no parent, so its owner is reported in that place.
    return w->owner ? w->owner->handle : nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return nullptr;
    if (IsDesktop(w)) {
        // Top-level windows have no parent link to the desktop, so its first child comes from
        // topLevels; other relations give null.
        const auto& tops = tree().topLevels;
        return relation == GW_CHILD && !tops.empty() ? tops.front()->handle : nullptr;
    }
    const auto& siblings = w->parent ? w->parent->children : tree().topLevels;
    auto at = std::find(siblings.begin(), siblings.end(), w);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back()->handle;
    // Next means further down in z order, since the lists start with the topmost window; previous
    // means further up.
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

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = FindWindowByHandle(dialog);
    if (!w) return nullptr;
    for (Window* child : w->children) {
        // Only 16 bits are compared, so -1 finds a child whose identifier is 65535. Among children
        // with the same identifier the topmost wins, and grandchildren are not searched.
        if (static_cast<WORD>(child->id) == static_cast<WORD>(id)) return child->handle;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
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
    // Leaves an empty string when the dialog has no such item.
    if (buffer && size > 0) buffer[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    return item ? GetWindowText(item, buffer, size) : 0;
}

// ---------------------------------------------------------------------------------------------
// Window longs and words: negative indices name the window's own fields, others its extra bytes.

LONG GetWindowLong(HWND hwnd, int index) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWL_WNDPROC:
        // Gives a number standing for the procedure, which only ProcedureFromLong can turn back.
        return LongFromProcedure(w->procedure);
    default:
        break;
    }
    // All four bytes must lie inside: with 8 extra bytes index 4 is the last one accepted, as 4 +
    // 4 = 8. The test for a negative index comes before the conversion to size_t.
    if (index < 0 || static_cast<size_t>(index) + 4 > w->extraBytes.size()) return 0;
    uint32_t value = 0;
    // Copied by bytes, because the index need not be a multiple of four.
    std::memcpy(&value, w->extraBytes.data() + index, 4);
    return static_cast<LONG>(value);
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        // Only stores the bits: nothing is repainted and no message is sent. A new frame takes
        // effect through SetWindowPos with SWP_FRAMECHANGED.
        w->style = static_cast<DWORD>(value);
        return old;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        return old;
    case GWL_WNDPROC:
        // A value that LongFromProcedure never gave out leaves the procedure as it is; the old
        // value is returned either way.
        if (WNDPROCPTR procedure = ProcedureFromLong(value)) w->procedure = procedure;
        return old;
    default:
        break;
    }
    if (index < 0 || static_cast<size_t>(index) + 4 > w->extraBytes.size()) return 0;
    uint32_t bits = static_cast<uint32_t>(value);
    std::memcpy(w->extraBytes.data() + index, &bits, 4);
    return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_ID:
        return static_cast<WORD>(w->id);
    case GWW_HINSTANCE:
        return static_cast<WORD>(reinterpret_cast<uintptr_t>(w->instance));
    case GWW_HWNDPARENT:
        // The handle fits in a WORD because NewHandle stays within 16 bits. For a top-level window
        // this is the owner, as GetParent gives it.
        return static_cast<WORD>(reinterpret_cast<uintptr_t>(GetParent(hwnd)));
    default:
        break;
    }
    if (index < 0 || static_cast<size_t>(index) + 2 > w->extraBytes.size()) return 0;
    uint16_t value = 0;
    std::memcpy(&value, w->extraBytes.data() + index, 2);
    return value;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, index);
    // The identifier is the one named field that can be set here; other negative indices return 0
    // and change nothing.
    if (index == GWW_ID) {
        w->id = value;
        return old;
    }
    if (index < 0 || static_cast<size_t>(index) + 2 > w->extraBytes.size()) return 0;
    std::memcpy(w->extraBytes.data() + index, &value, 2);
    return old;
}

// The first call creates the desktop window, so the handle is valid even before any other window
// exists.
HWND GetDesktopWindow(void) { return Desktop()->handle; }
