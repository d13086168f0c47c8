// sfx-window.so: the SDL2 screen as a module, loaded when a run shows a window
// (window_screen.h). The layer's own code it uses comes from the program that loads it.
#include "platform/screen/window_screen.h"

extern "C" platform::screen::Screen* sfx_open_window_screen(
    int width, int height, int scale, const platform::screen::WindowIdentity& identity,
    std::string* error) {
    return platform::screen::MakeSdlScreen(width, height, scale, identity, error).release();
}
