// The command line of sfx, the program that runs a self-extracting archive on the layer.
// Its options belong to the platform, not to the program, which takes no command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sfx {

// Exit statuses of sfx (sysexits.h where one fits); 0 every member was written.
inline constexpr int kExitScriptFailed = 2;   // a script step failed or timed out
inline constexpr int kExitMembersFailed = 3;  // members were not extracted (or a part missing)
inline constexpr int kExitCancelled = 4;      // the run was cancelled or stopped before its end
inline constexpr int kExitUsage = 64;         // EX_USAGE
inline constexpr int kExitDataError = 65;     // EX_DATAERR: a script that does not parse
inline constexpr int kExitNoInput = 66;       // EX_NOINPUT: ARCHIVE, a script or a drive folder
inline constexpr int kExitUnavailable = 69;   // EX_UNAVAILABLE: no display to show a window on
inline constexpr int kExitSoftware = 70;      // EX_SOFTWARE: the program could not start
inline constexpr int kExitCannotCreate = 73;  // EX_CANTCREAT: unattended: DIR cannot be made

// What an unattended run answers to the overwrite question.
enum class Overwrite { Ask, All, None };

struct SfxOptions {
    std::string archive;
    bool headless = false;
    std::string script;                                // empty: no responder
    std::string winver = "3.95";                       // "3.10" or "3.95"
    std::vector<std::pair<char, std::string>> drives;  // letter (upper case), host folder
    int width = 640;
    int height = 480;
    int scale = 1;
    bool screenGiven = false;  // --screen: an unattended run shows its window

    std::string unattended;         // DIR: extract without a person into this host folder
    std::string unattendedAsGiven;  // DIR as the command line spelled it, for the messages
    Overwrite overwrite = Overwrite::Ask;
    bool overwriteGiven = false;  // --overwrite was given: it holds whatever the archive asks
    std::string passwordFile;     // the password of encrypted members, in its first line
    bool quiet = false;           // errors only: no progress line, summary or warnings
    bool report = false;          // each member's outcome on stdout
    bool runAfter = false;        // open the archive's file to open at the end, as "Fertig" does
};

enum class SfxCommand { Run, Help, HelpScript, Version, UsageError };

// Parses argv. UsageError comes with a one-line reason in *error (getopt's own messages for
// unknown options and missing arguments are already on stderr, and *error is empty then).
SfxCommand ParseSfxOptions(int argc, char** argv, SfxOptions* options, std::string* error);

std::string SfxHelpText();
std::string SfxVersionText();

}  // namespace sfx
