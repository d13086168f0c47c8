#include "platform/screen/x11_window.h"

#include <SDL_syswm.h>

#include <vector>

namespace platform::screen {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

struct Watch {
    XErrorHandler previous = nullptr;  // the handler there was before, for every other error
    bool installed = false;
    ::Window window = 0;         // the window watched now
    std::vector<::Window> gone;  // watched windows that were destroyed
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

// An error that a request about the watched window meets because the window is no more: the
// requests SDL makes on the events before the DestroyNotify (the unmapping, the focus) meet
// it too, so the window watched now counts as well as those known to be gone.
bool AboutAWindowGone(const Watch& watch, const XErrorEvent& error) {
    if (error.error_code != BadWindow && error.error_code != BadDrawable) return false;
    if (watch.window != 0 && error.resourceid == watch.window) return true;
    for (const ::Window window : watch.gone)
        if (error.resourceid == window) return true;
    return false;
}

int OnXError(Display* display, XErrorEvent* error) {
    const Watch& watch = TheWatch();
    if (AboutAWindowGone(watch, *error)) return 0;
    return watch.previous ? watch.previous(display, error) : 0;
}

}  // namespace

void FilterX11Errors() {
    Watch& watch = TheWatch();
    if (watch.installed) return;
    watch.installed = true;
    watch.previous = XSetErrorHandler(OnXError);
}

void WatchX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    TheWatch().window = info.info.x11.window;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // DestroyNotify comes as a raw X event
}

bool DestroyedFromOutside(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    Watch& watch = TheWatch();
    if (x.type != DestroyNotify || watch.window == 0 || x.xdestroywindow.window != watch.window)
        return false;
    watch.gone.push_back(watch.window);
    watch.window = 0;
    return true;
}

#else

void FilterX11Errors() {}

void WatchX11Window(SDL_Window*) {}

bool DestroyedFromOutside(const SDL_Event&) {
    return false;
}

#endif

}  // namespace platform::screen
