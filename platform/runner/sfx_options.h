// The command line of sfx, the program that runs a self-extracting archive on the layer.
// Its options belong to the platform, not to the program, which takes no command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::runner {

// Exit statuses of sfx beside WinMain's own 0 and 1 (sysexits.h where one fits).
inline constexpr int kExitScriptFailed = 2;  // a script step failed or timed out
inline constexpr int kExitUsage = 64;        // EX_USAGE
inline constexpr int kExitDataError = 65;    // EX_DATAERR: a script that does not parse
inline constexpr int kExitNoInput = 66;      // EX_NOINPUT: ARCHIVE, a script or a drive folder
inline constexpr int kExitUnavailable = 69;  // EX_UNAVAILABLE: no display to show a window on

struct SfxOptions {
    std::string archive;
    bool headless = false;
    std::string script;                              // empty: no responder
    std::string winver = "3.95";                     // "3.10" or "3.95"
    std::vector<std::pair<char, std::string>> drives;  // letter (upper case), host folder
    int width = 640;
    int height = 480;
    int scale = 1;
};

enum class SfxCommand { Run, Help, Version, UsageError };

// Parses argv. UsageError comes with a one-line reason in *error (getopt's own messages for
// unknown options and missing arguments are already on stderr, and *error is empty then).
SfxCommand ParseSfxOptions(int argc, char** argv, SfxOptions* options, std::string* error);

std::string SfxHelpText();
std::string SfxVersionText();

}  // namespace platform::runner
