// The program's start on the layer, as a loader starts a Windows 3.1 program: the DOS view of
// the host, the window manager on a screen, the program's resources, the archive as the
// running module, the scripted responder, then WinMain.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "platform/responder/responder.h"
#include "platform/responder/script.h"
#include "platform/screen/screen.h"

namespace platform::loader {

struct ProgramStart {
    std::string archive;                      // host path of the archive: the running module
    std::unique_ptr<screen::Screen> screen;   // null: a headless screen of 640 x 480
    std::optional<responder::Script> script;  // played against the program by the responder
    responder::Options responderOptions;      // for the script
    std::function<void()> idle;  // called whenever the queue is empty, before the script's turn
    // Called once, the first time the program waits for input with a window active, with that
    // window (its main window, as a program shows it before its message loop).
    std::function<void(HWND)> shown;
};

// The instance handle the program runs as; its resources are registered for it.
HINSTANCE ProgramInstance();

// Starts the program and returns WinMain's result once it has ended. The drives, the Windows
// version and TEMP come from the host (the environment's SFX_DRIVE_A .. SFX_DRIVE_Z and
// SFX_WINVER, and drives mapped before this call). A script whose steps are not all done when
// the program ends fails through the responder's failure handling, and so does one whose steps
// are all done while the program waits on for input.
int RunProgram(ProgramStart start);

}  // namespace platform::loader
