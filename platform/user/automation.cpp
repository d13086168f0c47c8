// Starting the window manager on a screen, and what tests and the scripted responder may see.
#include "platform/user/automation.h"

#include "platform/gdi/surface.h"
#include "platform/user/compositor.h"
#include "platform/user/message_params.h"
#include "platform/user/scroll_bar.h"
#include "platform/user/window.h"

namespace platform::user {

// One session holds the screen and the idle hook. Starting clears the state of the window
// manager's parts, installs the screen, passes its size to the drawing layer and composes a first
// picture. CurrentScreen starts the manager on demand, and ComposeScreen relies on that before it
// composes.
void RegisterMenuClass();
void ResetMetrics();

namespace {

struct Session {
    std::unique_ptr<Screen> screen;
    std::shared_ptr<std::function<void()>> idleHook;  // shared: a running hook may replace itself
};

Session& session() {
    static Session instance;
    return instance;
}

}  // namespace

Screen* ScreenIfStarted() { return session().screen.get(); }

void RunIdleHook() {
    // The local copy keeps the function alive until it returns, even if it calls SetIdleHook or
    // restarts the manager.
    if (auto hook = session().idleHook) (*hook)();
}

void StartWindowManager(std::unique_ptr<Screen> screen) {
    Session& s = session();
    ResetWindows();
    ResetPainting();
    Compositor::The().Reset();
    ResetQueue();
    ResetFocus();
    ResetInput();
    ResetMetrics();
    ResetScrollBars();
    s.idleHook = nullptr;
    s.screen = std::move(screen);
    if (!s.screen) s.screen = MakeHeadlessScreen(640, 480);
    gfx::Bitmap& fb = s.screen->framebuffer();
    gdi::SetScreenSize(fb.width(), fb.height());
    gdi::SetTextObserver(RecordDrawnText);
    gdi::SetRetiredHandleObserver(ForgetHandleToken);
    RegisterMenuClass();
    Compositor::The().ComposeAll();
}

Screen& CurrentScreen() {
    Session& s = session();
    // A null screen makes StartWindowManager create the headless one, so the dereference below has
    // a screen.
    if (!s.screen) StartWindowManager(nullptr);
    return *s.screen;
}

const gfx::Bitmap& ComposeScreen() {
    CurrentScreen();
    Compositor::The().ComposeAll();
    return CurrentScreen().framebuffer();
}

void SetIdleHook(std::function<void()> hook) {
    // An empty function is stored as null, since calling it from RunIdleHook would throw.
    session().idleHook = hook ? std::make_shared<std::function<void()>>(std::move(hook)) : nullptr;
}

std::vector<std::string> DrawnTexts(HWND hwnd) { return VisibleTexts(hwnd); }

}  // namespace platform::user
