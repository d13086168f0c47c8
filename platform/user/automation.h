// What the scripted responder (and tests) may see and do beyond the Windows interface.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/screen/screen.h"

namespace platform::user {

// Starts the window manager alone on a screen (headless or SDL; null: a 640 x 480 headless
// one), with no classes but its own. Programs and tests start the layer with
// platform::StartWindowing (platform/start/start.h), which also registers the built-in
// controls. A second call replaces the screen and forgets every window.
void StartWindowManager(std::unique_ptr<Screen> screen);
// The screen; a window manager without controls is started on a headless one if none is.
Screen& CurrentScreen();
// Composes every visible window into the framebuffer now (headless screens compose only on
// demand) and returns it.
const gfx::Bitmap& ComposeScreen();

// Called whenever GetMessage or PeekMessage finds the queue empty (before GetMessage would
// wait). It must return quickly; it may inject input or send messages.
void SetIdleHook(std::function<void()> hook);

// Texts drawn with TextOut into the window (its client area, its children excluded) that are
// still visible: text whose area was painted over or erased since is dropped.
std::vector<std::string> DrawnTexts(HWND hwnd);

// How many times MessageBeep was called since StartWindowing (there is no speaker).
int BeepCount();

}  // namespace platform::user
