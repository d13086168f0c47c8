/*
 * Gathers changed screen areas into one rectangle and redraws it when a compose is due. MarkDirty
 * only records; ComposeIfDue and ComposeAll clear the record and pass an area to Compose, which
 * clips, draws and presents it. While no screen is started, both return before clearing, so the
 * record survives.
 */
#include "platform/user/compositor.h"

#include <algorithm>

#include "platform/user/inspect.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

namespace platform::user {

Compositor& Compositor::The() {
    static Compositor instance;
    return instance;
}

void Compositor::MarkDirty(const gfx::Rect& screenArea) {
    if (screenArea.Empty()) return;
    // One rectangle covers all changes: (0,0)-(10,10) and (90,90)-(100,100) become
    // (0,0)-(100,100).
    dirty_ = dirty_.Empty() ? screenArea : dirty_.United(screenArea);
}

void Compositor::ComposeIfDue(bool force) {
    platform::screen::Screen* screen = ScreenIfStarted();
    if (!screen) return;
    if (!dirty_.Empty()) {
        auto now = std::chrono::steady_clock::now();
        // An area that comes too early stays in dirty_: 10 ms after the last compose it waits, at
        // 16 ms it is drawn.
        if (force || now - lastCompose_ >= std::chrono::milliseconds(16)) {
            gfx::Rect area = dirty_;
            // Cleared before Compose runs, so that an area marked meanwhile is kept for the next
            // time.
            dirty_ = {};
            lastCompose_ = now;
            Compose(area);
        }
    }
    if (force) screen->Flush();
}

void Compositor::ComposeAll() {
    platform::screen::Screen* screen = ScreenIfStarted();
    if (!screen) return;
    dirty_ = {};
    Compose(screen->Framebuffer().Bounds());
}

void Compositor::Reset() {
    dirty_ = {};
}

void Compositor::Compose(gfx::Rect area) {
    platform::screen::Screen* screen = ScreenIfStarted();
    if (!screen) return;
    gfx::Bitmap& fb = screen->Framebuffer();
    if (!fb.HasPixels()) return;  // an unseen screen: nothing to compose
    area = area.Intersected(fb.Bounds());
    if (area.Empty()) return;
    COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    gfx::Color color = gfx::Rgb(GetRValue(desktop), GetGValue(desktop), GetBValue(desktop));
    for (int y = area.top; y < area.bottom; ++y) {
        gfx::Color* row = fb.Row(y);
        std::fill(row + area.left, row + area.right, color);
    }
    // The list runs from the topmost window down, so it is walked backwards and upper windows
    // overwrite lower ones.
    const auto& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = *it;
        if (!(w->style & WS_VISIBLE) || !w->backing) continue;
        gfx::Rect part = area.Intersected(w->rect);
        if (part.Empty()) continue;
        // Backing stores start at the window's own corner: with the window at x 100, screen x 120
        // is read from column 20.
        fb.CopyFrom(*w->backing, part.Translated(-w->rect.left, -w->rect.top),
                    {part.left, part.top});
    }
    screen->Present(area);
}

const gfx::Bitmap& ComposeScreen() {
    CurrentScreen();
    Compositor::The().ComposeAll();
    return CurrentScreen().Framebuffer();
}

}  // namespace platform::user
