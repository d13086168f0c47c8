/*
 * Turns the command line into an SfxOptions and an SfxCommand, and supplies the help and version
 * texts. getopt_long finds the options, small parsers check their values and store them, and the
 * first bad value ends the parse with UsageError. Help and version also end it at once, before
 * ARCHIVE is looked for. Once the options are used up, exactly one further argument must remain.
 * The scan runs on getopt's global variables, so two parses must not overlap.
 */
#include "platform/runner/sfx_options.h"

#include <getopt.h>

#include <cctype>
#include <cstdlib>

namespace platform::runner {
namespace {

// These bounds are also written out as text in the error messages of ParseSfxOptions (320x200 to
// 4096x4096, 1 to 8), so change both together.
constexpr int kMaxScreenSide = 4096;
constexpr int kMinScreenWidth = 320;
constexpr int kMinScreenHeight = 200;
constexpr int kMaxScale = 8;

// The values start above the range of a character, so they cannot collide with 'h' or the '?' that
// getopt_long returns for an error.
enum LongOnly {
    kHeadless = 256,
    kScript,
    kWinver,
    kDrive,
    kScreen,
    kScale,
    kVersion,
};

// With a null flag pointer getopt_long returns the last field, which is how --help and -h reach
// the same case. The row of zeros ends the table.
const option kOptions[] = {
    {"headless", no_argument, nullptr, kHeadless},
    {"script", required_argument, nullptr, kScript},
    {"winver", required_argument, nullptr, kWinver},
    {"drive", required_argument, nullptr, kDrive},
    {"screen", required_argument, nullptr, kScreen},
    {"scale", required_argument, nullptr, kScale},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// A whole decimal number in [low, high].
bool ParseNumber(const std::string& text, int low, int high, int* value) {
    // Six digits give at most 999999, which keeps atoi below within the range of int.
    if (text.empty() || text.size() > 6) return false;
    // Signs, spaces and trailing letters are refused here, as atoi alone would read "12abc" as 12.
    // The cast matters because isdigit is undefined for negative values.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const int number = std::atoi(text.c_str());
    if (number < low || number > high) return false;
    *value = number;
    return true;
}

bool ParseScreen(const std::string& text, SfxOptions* options) {
    // "800x600" splits at index 3 into "800" and "600". In "800x600x2" the second half is "600x2",
    // which fails the digit check, and a missing side is empty and fails too.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    // The width is stored before the height is checked, so "800x100" fails with width already 800.
    return ParseNumber(text.substr(0, x), kMinScreenWidth, kMaxScreenSide, &options->width) &&
           ParseNumber(text.substr(x + 1), kMinScreenHeight, kMaxScreenSide, &options->height);
}

bool ParseDrive(const std::string& text, SfxOptions* options) {
    // The length test comes first, so that text[1] exists and at least one character follows the
    // '='.
    if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // "d=/srv/x" becomes 'D' and "/srv/x". Repeated letters are all kept, in command-line order,
    // and the folder itself is not checked here.
    options->drives.emplace_back(letter, text.substr(2));
    return true;
}

}  // namespace

SfxCommand ParseSfxOptions(int argc, char** argv, SfxOptions* options, std::string* error) {
    error->clear();
    optind = 0;  // a full rescan, as each parse starts afresh
    opterr = 1;
    int choice;
    // By default getopt_long moves other arguments behind the options, so options after ARCHIVE
    // are found as well, and argv may be reordered.
    while ((choice = getopt_long(argc, argv, "h", kOptions, nullptr)) != -1) {
        // optarg is null for an option without an argument, and a std::string must not be built
        // from null.
        const std::string argument = optarg ? optarg : "";
        switch (choice) {
            case kHeadless:
                options->headless = true;
                break;
            case kScript:
                options->script = argument;
                break;
            case kWinver:
                // Compared as text, so "3.1" is refused.
                if (argument != "3.10" && argument != "3.95") {
                    *error = "--winver takes 3.10 or 3.95, not '" + argument + "'";
                    return SfxCommand::UsageError;
                }
                options->winver = argument;
                break;
            case kDrive:
                if (!ParseDrive(argument, options)) {
                    *error = "--drive takes L=DIR (a drive letter and a host folder), not '" +
                             argument + "'";
                    return SfxCommand::UsageError;
                }
                break;
            case kScreen:
                if (!ParseScreen(argument, options)) {
                    *error = "--screen takes WxH from 320x200 to 4096x4096, not '" + argument + "'";
                    return SfxCommand::UsageError;
                }
                break;
            case kScale:
                if (!ParseNumber(argument, 1, kMaxScale, &options->scale)) {
                    *error = "--scale takes a whole number from 1 to 8, not '" + argument + "'";
                    return SfxCommand::UsageError;
                }
                break;
            case 'h':
                // "--help --scale 99" gives Help, while "--scale 99 --help" stops at the bad scale
                // first.
                return SfxCommand::Help;
            case kVersion:
                return SfxCommand::Version;
            default:
                return SfxCommand::UsageError;  // getopt_long has said what was wrong
        }
    }
    // After the loop optind is the index of the first argument that is not an option.
    if (optind >= argc) {
        *error = "missing ARCHIVE";
        return SfxCommand::UsageError;
    }
    options->archive = argv[optind++];
    // With "a.exe b.exe" the archive is already set to a.exe, and the message names b.exe.
    if (optind < argc) {
        *error = std::string("unexpected argument '") + argv[optind] + "'";
        return SfxCommand::UsageError;
    }
    return SfxCommand::Run;
}

// The defaults and exit statuses are spelled out by hand here and must follow SfxOptions and the
// kExit constants.
std::string SfxHelpText() {
    return "Usage: sfx [OPTION]... ARCHIVE\n"
           "Run the self-extracting archive ARCHIVE as Windows 3.1 runs it: the archive is the\n"
           "running program (its module ARCHIVE), and its wizard appears in a window.\n"
           "\n"
           "      --headless       run on a virtual screen, without a window\n"
           "      --script FILE    answer the wizard with the steps of FILE\n"
           "      --winver VER     the Windows version reported: 3.10 (short file names only)\n"
           "                         or 3.95 (long file names; the default)\n"
           "      --drive L=DIR    show the host folder DIR as drive L: (may be repeated;\n"
           "                         C: shows the host's root unless mapped otherwise)\n"
           "      --screen WxH     the screen's size in pixels (default 640x480)\n"
           "      --scale N        show every screen pixel as N x N pixels of the window\n"
           "                         (default 1)\n"
           "  -h, --help           display this help and exit\n"
           "      --version        output version information and exit\n"
           "\n"
           "Exit status:\n"
           "  1   the wizard ended (finished or cancelled)\n"
           "  0   the program could not register its window class\n"
           "  2   a script step failed or timed out\n"
           "  64  usage error\n"
           "  65  the script does not parse\n"
           "  66  ARCHIVE, the script or a drive's folder cannot be read\n"
           "  69  no display to open the window on (see --headless)\n";
}

std::string SfxVersionText() {
    return std::string("sfx (ARCHIVE: Morvane Self-Extracting Archive) ") + SFX_VERSION + "\n";
}

}  // namespace platform::runner
