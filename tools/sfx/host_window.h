// The host's side of the program's window: what the desktop shows of the window sfx opens, and
// whether the program's window fits the screen it is shown on.
#pragma once

#include <string>

#include <windows.h>

#include "platform/screen/screen.h"

namespace sfx {

// The program's name, as its window class and caption give it, with the archive's file name as
// the title ("Kalvero Selbstentpackendes Archiv - SETUP.EXE"); the program's name as the
// window's class; the program's first icon resource as its icon, as a desktop shows a program.
platform::screen::WindowIdentity ProgramWindowIdentity(const std::string& archiveHost);

// "" when the window lies wholly on a screen of that size, else the warning that it does not.
std::string CutOffWarning(HWND window, int screenWidth, int screenHeight);

}  // namespace sfx
