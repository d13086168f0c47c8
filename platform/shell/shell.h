// What tests and unattended runs may see and set of SHELL's ShellExecute (shellapi.h): every call
// is recorded with the host paths it resolved to, and launching can be switched off so that a
// test records without starting anything.
//
// The environment can set the same for a whole run: SFX_SHELL_LAUNCH=0 switches launching off,
// SFX_SHELL_LOG=file appends one line per call to that file (UTF-8, fields separated by tabs:
// operation, file, parameters, folder, resolved host file, result).
#pragma once

#include <string>
#include <vector>

namespace platform::shell {

struct ShellCall {
    std::string operation;  // as the program gave them (code page 1252)
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = 0;
    std::string hostFile;       // the file resolved on the host, "" when it was not found
    std::string hostDirectory;  // the folder a started program runs in
    bool program = false;       // the file is run itself rather than opened with the opener
    bool launched = false;      // something was started
    int result = 0;             // ShellExecute's result
};

// Whether ShellExecute starts anything (the default, unless SFX_SHELL_LAUNCH=0).
void SetLaunching(bool launch);
// The desktop's opener for documents: a program found in PATH or a path ("xdg-open").
void SetOpener(std::string command);

const std::vector<ShellCall>& ShellCalls();
void ForgetShellCalls();

}  // namespace platform::shell
