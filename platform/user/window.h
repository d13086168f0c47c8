// The window manager's own view of windows and classes. Nothing here knows pixels beyond
// rectangles; drawing goes through GDI's surface DCs into each top-level window's backing store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "platform/gfx/bitmap.h"
#include "platform/screen/screen.h"

namespace platform::user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROCPTR procedure = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
    std::vector<uint8_t> extraBytes;  // class extra bytes
    int windowCount = 0;              // live windows of this class (UnregisterClass refuses then)
};

// A text drawn into a window and still visible there (the responder reads these).
struct DrawnText {
    std::string text;
    gfx::Rect where;  // backing-store coordinates of the top-level window
};

struct Window {
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROCPTR procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HINSTANCE instance = nullptr;
    int id = 0;  // child windows: the control identifier
    std::vector<uint8_t> extraBytes;

    Window* parent = nullptr;       // child windows only
    Window* owner = nullptr;        // top-level windows only
    std::vector<Window*> children;  // z order, topmost first

    gfx::Rect rect;    // outer rectangle in the parent's client coordinates (screen for top-level)
    gfx::Rect client;  // client rectangle in the same coordinates

    gfx::Rect update;  // pending update region (client coordinates), a rectangle union
    bool erasePending = false;
    bool needsPaint = false;  // update is not empty (counted in the paint census)
    bool ncPending = false;   // the frame needs WM_NCPAINT before the next paint
    bool active = false;      // frame drawn as active (WM_NCACTIVATE)
    bool created = false;     // WM_NCCREATE answered
    bool destroying = false;  // WM_DESTROY sent
    bool dead = false;        // destroyed; kept until nothing can hold it (dead_windows.h)
    uint64_t serial = 0;      // order of creation: later windows have greater numbers

    std::unique_ptr<gfx::Bitmap> backing;  // top-level windows: the outer area's pixels
    std::vector<HDC> dcs;                  // DCs handed out and not yet released
    std::vector<DrawnText> texts;          // this window's own visible texts
};

// The tree (window_tree.cpp). Handle lookup: null for a handle that never was or is no longer
// a window.
Window* FindWindowByHandle(HWND hwnd);
// The window or, when hwnd is null, nothing; asserts nothing.
Window* TopLevelOf(Window* window);
// Top-level windows in z order, the top one first (topmost windows before the others).
const std::vector<Window*>& TopLevelWindows();
void ReorderWindow(Window* window, HWND insertAfter);
bool IsDescendant(const Window* ancestor, const Window* window);
// The window tree's state, reset by StartWindowManager.
void ResetWindows();

// Geometry helpers (window_geometry.cpp): screen coordinates and the top-level's backing-store
// coordinates.
gfx::Point ClientOriginOnScreen(const Window* window);
gfx::Rect WindowRectOnScreen(const Window* window);
gfx::Point WindowOriginInTopLevel(const Window* window);
gfx::Point ClientOriginInTopLevel(const Window* window);
// The part of the top-level's backing store where drawing in window's client area may land:
// its client area within every ancestor's client area.
gfx::Rect VisibleClientInTopLevel(const Window* window);
gfx::Rect VisibleWindowInTopLevel(const Window* window);
bool IsVisibleOnScreen(const Window* window);  // it and all ancestors WS_VISIBLE

// GWL_WNDPROC values stand for procedures (window_longs.cpp).
WNDPROCPTR ProcedureFromLong(LONG value);
LONG LongFromProcedure(WNDPROCPTR procedure);

// Non-client geometry: the client rectangle a window of these styles gets inside rect.
gfx::Rect ClientRectFor(DWORD style, DWORD exStyle, const gfx::Rect& rect);

// Painting bookkeeping (painting.cpp).
void InvalidateWindowArea(Window* window, const gfx::Rect& clientArea, bool erase, bool children);
void InvalidateWholeWindow(Window* window);  // client area of it and every child
void ValidateWindowArea(Window* window, const gfx::Rect* clientArea);
void ExposeParentArea(Window* child, const gfx::Rect& rectInParent);  // a child left this area
Window* NextWindowToPaint(HWND filter);  // parents before children, top windows first
bool AnyWindowNeedsPaint();
void ForgetWindowPainting(Window* window);  // before the window is freed
void ForgetPaintOfTree(Window* window);     // hidden: nothing of it is painted
void TopLevelSizeChanged(Window* window);   // backing store follows the outer size
void PaintNonClient(Window* window);        // sends WM_NCPAINT when visible
void ResetPainting();
HDC AcquireFrameDC(Window* window);  // the whole window, for the frame
void ReleaseFrameDC(Window* window, HDC dc);
void RecordDrawnText(HWND owner, std::string_view text, const gfx::Rect& where);

// System colours (metrics.cpp).
HBRUSH SysColorBrush(int index);  // a brush of a system colour, kept by USER
void FillSysColor(HDC dc, const gfx::Rect& area, int index);  // the frame's fills

// Message queue helpers (message_queue.cpp).
void ResetQueue();
void ForgetQueuedMessagesFor(HWND hwnd);
int SendDepth();      // procedures running now
DWORD MessageTime();  // milliseconds, the time stamp of messages
// A message for the queue, stamped with the time and the cursor's position now.
MSG StampedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void QueueInputMessage(const MSG& message);

// Focus, activation and capture bookkeeping (focus.cpp).
void ResetFocus();
void WindowGoingAway(Window* window);  // focus, activation and capture leave a dying window
void WindowHidden(Window* window);
void BringToTop(Window* window);
void ActivateWindow(Window* window, WPARAM how);  // WA_ACTIVE or WA_CLICKACTIVE
Window* ActiveWindowPtr();
Window* FocusWindowPtr();
Window* CaptureWindowPtr();

// Input (input.cpp): raw screen events, turned into messages one at a time.
void ResetInput();
void DrainScreenInput();    // moves the screen's waiting events into the input queue
bool TranslateNextInput();  // turns one input event into queued messages; false when none
bool HasPendingInput();
bool WaitForInput(
    screen::InputEvent& event);  // for modal tracking loops: the next raw event, waiting
void PushBackInput(
    const screen::InputEvent& event);  // returns an event to the front of the input queue
POINT CursorPosition();

// Non-client behaviour (non_client.cpp).
LRESULT NonClientHitTest(Window* window, gfx::Point screen);
void NonClientPaint(Window* window);
LRESULT NonClientButtonDown(Window* window, WPARAM hit, gfx::Point screen, bool doubleClick);
gfx::Rect SystemMenuBoxOnScreen(const Window* window);
void TrackSystemMenu(HWND hwnd, bool fromKeyboard);  // system_menu.cpp
// "Verschieben": the arrow keys move the window 8 pixels a press until Enter or a click puts it
// down, Escape puts it back (non_client.cpp).
void MoveWithKeyboard(Window* window);
gfx::Rect ScrollBarRectInWindow(
    const Window* window);  // window coordinates; empty without WS_VSCROLL

// The screen (window_manager.cpp) and the idle hook (idle_hook.cpp).
screen::Screen* ScreenIfStarted();
// waiting: the call comes from a wait for input (IdleWaitsForInput).
void RunIdleHook(bool waiting);
void RunYieldHook();

}  // namespace platform::user
