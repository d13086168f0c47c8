// What the window manager shows, for the scripted responder and tests (Windows has no call for
// it): the composed screen, the texts drawn into a window, the beeps.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "platform/gfx/bitmap.h"

namespace platform::user {

// Composes every visible window into the framebuffer now (headless screens compose only on
// demand) and returns it.
const gfx::Bitmap& ComposeScreen();

// Texts drawn with TextOut into the window (its client area, its children excluded) that are
// still visible: text whose area was painted over or erased since is dropped.
std::vector<std::string> DrawnTexts(HWND hwnd);

// How many times MessageBeep was called since StartWindowing (there is no speaker).
int BeepCount();

}  // namespace platform::user
