// The SDL window on X11, where another client can destroy it (xdotool windowclose, a desktop's
// "kill"): Xlib's default handler ends the program for the errors that SDL's requests about the
// destroyed window then cause. These few calls keep such errors harmless and tell when it was
// destroyed; on other displays they do nothing.
#pragma once

#include <SDL.h>

namespace platform::screen {

// Puts the error filter in place: the errors that requests about a watched window meet once it
// is destroyed (BadWindow, BadDrawable) are ignored, other errors go to the handler there was
// before. Called before SDL starts its video, which keeps the handler it finds there and puts it
// back when it ends (closing its displays then brings up the errors still pending).
void FilterX11Errors();

// Watches this window (the filter being in place).
void WatchX11Window(SDL_Window* window);

// Whether the event says that the window watched last was destroyed by someone else.
bool DestroyedFromOutside(const SDL_Event& event);

}  // namespace platform::screen
