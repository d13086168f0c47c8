// Test support for the controls, dialogs and the responder: a headless screen, real input
// injected into it, a plain parent window that records what its children tell it, and a
// sequence of actions run from the idle hook while a modal loop waits.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace ui_test {

// Starts the window manager on a 640 x 480 headless screen (an unseen one when asked:
// screen::MakeUnseenScreen).
void StartHeadless(int width = 640, int height = 480, bool unseen = false);

// Input as a user makes it (screen coordinates).
void MoveMouse(int x, int y);
void PressMouse(int x, int y);
void ReleaseMouse(int x, int y);
void Click(int x, int y);
void DoubleClick(int x, int y);
void ClickWindow(HWND hwnd);  // at the centre of its window rectangle
void Key(int key, bool shift = false, bool alt = false);
void Type(const std::string& text);
void Wheel(int notches);

// Handles every waiting message and input event, painting included.
void Pump();

// A top-level window of a plain class that records WM_COMMAND messages.
struct Command {
    int id;
    WORD code;
};
HWND MakeParent(const char* caption = "Parent", int x = 20, int y = 20, int width = 400,
                int height = 300, DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE);
std::vector<Command>& Commands();  // what every parent made so received
HWND MakeChild(HWND parent, const char* className, const char* text, DWORD style, int id, int x,
               int y, int width, int height);

// Actions for the idle hook: each runs once on an idle call of its own, in order; the first
// that returns false is tried again on the next call. When all have run the hook stays quiet;
// after limit idle calls it ends the active dialog with -99 and reports a failure, so that a
// test never hangs.
class IdleScript {
public:
    using Action = std::function<bool()>;
    explicit IdleScript(int limit = 500);
    ~IdleScript();
    IdleScript& Then(Action action);
    IdleScript& ThenDo(std::function<void()> action);
    bool Finished() const { return next_ >= actions_.size(); }

private:
    void Run();
    std::vector<Action> actions_;
    size_t next_ = 0;
    int calls_ = 0;
    int limit_;
};

// Screen pixels, composed now.
platform::gfx::Color ScreenPixel(int x, int y);
const platform::gfx::Bitmap& ComposedScreen();
// Colour of a Windows COLORREF as the framebuffer holds it.
platform::gfx::Color AsScreenColor(COLORREF color);
// A window's rectangle on the screen.
RECT WindowRect(HWND hwnd);
RECT ClientRectOnScreen(HWND hwnd);
std::string TextOf(HWND hwnd);
std::string ClassOf(HWND hwnd);

// The folder test pictures are kept in (made when missing).
std::string OutputFolder();
// Writes the screen as a PNG into the output folder.
void SaveScreen(const std::string& name);

}  // namespace ui_test
