// Starting the window manager on a screen: every part of it starts afresh, GDI learns the
// screen's size, and the whole screen is composed once.
#include "platform/user/window_manager.h"

#include "platform/gdi/surface.h"
#include "platform/user/compositor.h"
#include "platform/user/handle_tokens.h"
#include "platform/user/idle_hook.h"
#include "platform/user/scroll_bar.h"
#include "platform/user/window.h"

namespace platform::user {

void RegisterMenuClass();
void ResetMetrics();

namespace {

std::unique_ptr<screen::Screen>& TheScreen() {
    static std::unique_ptr<screen::Screen> screen;
    return screen;
}

}  // namespace

screen::Screen* ScreenIfStarted() {
    return TheScreen().get();
}

void StartWindowManager(std::unique_ptr<screen::Screen> screen) {
    ResetWindows();
    ResetPainting();
    Compositor::The().Reset();
    ResetQueue();
    ResetFocus();
    ResetInput();
    ResetMetrics();
    ResetScrollBars();
    SetIdleHook(nullptr);
    TheScreen() = std::move(screen);
    if (!TheScreen()) TheScreen() = screen::MakeHeadlessScreen(640, 480);
    gfx::Bitmap& fb = TheScreen()->Framebuffer();
    gdi::SetScreenSize(fb.Width(), fb.Height());
    gdi::SetTextObserver(RecordDrawnText);
    gdi::SetRetiredHandleObserver(ForgetHandleToken);
    RegisterMenuClass();
    Compositor::The().ComposeAll();
}

screen::Screen& CurrentScreen() {
    if (!TheScreen()) StartWindowManager(nullptr);
    return *TheScreen();
}

}  // namespace platform::user
