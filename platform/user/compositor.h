// The compositor: makes the screen's framebuffer from the desktop colour and the visible
// top-level windows' backing stores, bottom to top, over the area that changed, and has the
// screen present it. It sees windows only as rectangles with pixels; how the pixels got into a
// backing store is painting's business (painting.cpp).
//
// The message loop composes at most every 16 ms while the program is busy and always before it
// waits for input; ComposeScreen (inspect.h) composes at once.
#pragma once

#include <chrono>

#include "platform/gfx/bitmap.h"

namespace platform::user {

class Compositor {
public:
    static Compositor& The();

    // A screen area whose pixels changed: it is composed again the next time.
    void MarkDirty(const gfx::Rect& screenArea);
    // Composes what changed when 16 ms have passed since the last time; with force at once,
    // and the screen presents everything still pending.
    void ComposeIfDue(bool force);
    // Composes the whole screen now.
    void ComposeAll();
    // Forgets what changed (a new session composes everything anyway).
    void Reset();

private:
    Compositor() = default;
    void Compose(gfx::Rect area);

    gfx::Rect dirty_;  // screen area to compose
    std::chrono::steady_clock::time_point lastCompose_{};
};

}  // namespace platform::user
