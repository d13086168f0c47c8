// What the program's windows need around them in a test: the window manager on a headless
// screen, an owner window as hwndMain, and hInst with the program's resources registered.
#pragma once

#include <string>

#include <windows.h>

namespace testsupport {

// Makes what is missing when it is made and takes it back when it goes: starts the window
// manager on a 640 x 480 headless screen unless one runs, gives hInst a value when it has none
// and registers programResources for it, and makes a plain captioned owner window as hwndMain
// when hwndMain is no window.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

private:
    HWND owner_ = nullptr;       // the owner it made, null when hwndMain was there
    bool madeInstance_ = false;  // hInst was 0 and was given a value
};

// The folder test pictures go to (made when missing).
std::string OutputFolder();

}  // namespace testsupport
