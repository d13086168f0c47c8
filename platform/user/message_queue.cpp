// The one message queue of the program's one thread.
//
// Retrieval order, as in Windows: posted messages, then input (the screen's events are kept raw
// and turned into messages one at a time, when they are due, so that hit testing and capture
// see the state of that moment), then the quit request, then WM_PAINT for a window whose update
// region is not empty. WM_PAINT is generated, never queued, and stays until the window is
// validated (BeginPaint, ValidateRect).
//
// The quit request: PostQuitMessage sets it. GetMessage returns WM_QUIT (result 0) and clears
// it. PeekMessage returns WM_QUIT once but leaves the request pending, so that a loop that
// pumps with PeekMessage during a long operation cannot lose it: the next GetMessage still ends
// the main loop.
#include <chrono>
#include <deque>
#include <thread>

#include "platform/user/compositor.h"
#include "platform/user/dead_windows.h"
#include "platform/user/window.h"

namespace platform::user {
namespace {

struct Queue {
    std::deque<MSG> posted;
    bool quitPending = false;
    bool quitSeenByPeek = false;  // PeekMessage has handed out the current quit request
    int quitCode = 0;
    int sendDepth = 0;
};

Queue& TheQueue() {
    static Queue instance;
    return instance;
}

bool InRange(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool ForWindow(HWND target, HWND filter) {
    if (filter == nullptr) return true;
    if (target == filter) return true;
    Window* w = FindWindowByHandle(target);
    Window* f = FindWindowByHandle(filter);
    for (; w && f; w = w->parent) {
        if (w == f) return true;
    }
    return false;
}

bool TakePosted(MSG* message, HWND hwnd, UINT first, UINT last, bool remove) {
    auto& posted = TheQueue().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!InRange(it->message, first, last) || !ForWindow(it->hwnd, hwnd)) continue;
        *message = *it;
        if (remove) posted.erase(it);
        return true;
    }
    return false;
}

enum class Caller { Get, Peek };

bool Retrieve(MSG* message, HWND hwnd, UINT first, UINT last, bool remove, Caller caller) {
    if (TakePosted(message, hwnd, first, last, remove)) return true;
    while (HasPendingInput()) {
        TranslateNextInput();
        if (TakePosted(message, hwnd, first, last, remove)) return true;
    }
    Queue& q = TheQueue();
    if (q.quitPending && (caller == Caller::Get || !q.quitSeenByPeek)) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(q.quitCode);
        message->time = MessageTime();
        if (remove) {
            if (caller == Caller::Get) {
                q.quitPending = false;
                q.quitSeenByPeek = false;
            } else {
                q.quitSeenByPeek = true;
            }
        }
        return true;
    }
    if (AnyWindowNeedsPaint()) {
        if (Window* w = NextWindowToPaint(hwnd)) {
            *message = MSG{};
            message->hwnd = w->handle;
            message->message = WM_PAINT;
            message->time = MessageTime();
            return true;
        }
    }
    return false;
}

}  // namespace

MSG StampedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = MessageTime();
    m.pt = CursorPosition();
    return m;
}

DWORD MessageTime() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void ResetQueue() {
    Queue& q = TheQueue();
    q.posted.clear();
    q.quitPending = false;
    q.quitSeenByPeek = false;
    q.quitCode = 0;
}

void ForgetQueuedMessagesFor(HWND hwnd) {
    auto& posted = TheQueue().posted;
    std::erase_if(posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

int SendDepth() {
    return TheQueue().sendDepth;
}

void QueueInputMessage(const MSG& message) {
    TheQueue().posted.push_back(message);
}

}  // namespace platform::user

using namespace platform::user;

namespace {

LRESULT RunProcedure(WNDPROCPTR procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowScope scope;
    Queue& q = TheQueue();
    ++q.sendDepth;
    LRESULT result = procedure(hwnd, message, wParam, lParam);
    --q.sendDepth;
    return result;
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !w->procedure) return 0;
    return RunProcedure(w->procedure, hwnd, message, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROCPTR procedure, HWND hwnd, UINT message, WPARAM wParam,
                       LPARAM lParam) {
    if (WNDPROCPTR token =
            ProcedureFromLong(static_cast<LONG>(reinterpret_cast<intptr_t>(procedure)))) {
        procedure = token;
    }
    if (!procedure) return 0;
    return RunProcedure(procedure, hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !FindWindowByHandle(hwnd)) return FALSE;
    TheQueue().posted.push_back(StampedMessage(hwnd, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Queue& q = TheQueue();
    q.quitPending = true;
    q.quitSeenByPeek = false;
    q.quitCode = exitCode;
}

BOOL PeekMessage(MSG* message, HWND hwnd, UINT first, UINT last, UINT remove) {
    MSG scratch{};
    if (!message) message = &scratch;
    bool removing = (remove & PM_REMOVE) != 0;
    RunYieldHook();
    FreeDeadWindows();
    DrainScreenInput();
    if (Retrieve(message, hwnd, first, last, removing, Caller::Peek)) return TRUE;
    RunIdleHook(false);
    DrainScreenInput();
    if (Retrieve(message, hwnd, first, last, removing, Caller::Peek)) return TRUE;
    Compositor::The().ComposeIfDue(false);
    return FALSE;
}

BOOL GetMessage(MSG* message, HWND hwnd, UINT first, UINT last) {
    MSG scratch{};
    if (!message) message = &scratch;
    RunYieldHook();
    for (;;) {
        FreeDeadWindows();
        DrainScreenInput();
        if (Retrieve(message, hwnd, first, last, true, Caller::Get))
            return message->message == WM_QUIT ? FALSE : TRUE;
        RunIdleHook(true);
        DrainScreenInput();
        if (Retrieve(message, hwnd, first, last, true, Caller::Get))
            return message->message == WM_QUIT ? FALSE : TRUE;
        Compositor::The().ComposeIfDue(true);
        if (platform::screen::Screen* screen = ScreenIfStarted()) {
            screen->WaitEvent(20);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// Characters: printable characters reach the focus window as WM_CHAR straight from the
// screen's text events (one per character typed, whatever the keyboard layout); keys alone
// give none. TranslateMessage adds the characters of the keys that have no text event:
// Backspace, Tab, Enter and Escape, and with Ctrl held (without Alt: Ctrl+Alt and AltGr type
// the keyboard's third level) a letter's control character (Ctrl+A is 1, Ctrl+Z 26). With Alt held
// the screen's text is ignored and TranslateMessage makes WM_SYSCHAR from the key itself (letters
// in lower case, digits, space): mnemonics and Alt+Space work whether or not the host reports text
// for them.
BOOL TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
    bool system = message->message == WM_SYSKEYDOWN;
    WPARAM key = message->wParam;
    unsigned char character = 0;
    if (key == VK_BACK) {
        character = 8;
    } else if (key == VK_TAB) {
        character = 9;
    } else if (key == VK_RETURN) {
        character = 13;
    } else if (key == VK_ESCAPE) {
        character = 27;
    } else if (!system && key >= 'A' && key <= 'Z' && GetKeyState(VK_CONTROL) < 0 &&
               GetKeyState(VK_MENU) >= 0) {
        character = static_cast<unsigned char>(key - 'A' + 1);
    } else if (system && key >= 'A' && key <= 'Z') {
        character = static_cast<unsigned char>(key - 'A' + 'a');
    } else if (system && ((key >= '0' && key <= '9') || key == VK_SPACE)) {
        character = static_cast<unsigned char>(key);
    } else {
        return FALSE;
    }
    MSG m = *message;
    m.message = system ? WM_SYSCHAR : WM_CHAR;
    m.wParam = character;
    TheQueue().posted.push_back(m);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* message) {
    if (!message || !message->hwnd) return 0;
    return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}
