/*
 * Turns the command line into an SfxOptions and one SfxCommand, and builds the help and version
 * texts as strings for the caller to print. ParseSfxOptions walks argv with getopt_long; the small
 * parsers turn one argument each into a value and answer false when it does not fit, and the
 * caller then words the error. Once argv is used up and exactly one ARCHIVE is found,
 * CheckCombination judges the options together, so their order on the command line does not matter
 * there. The scan uses getopt's global state (optind, opterr, optarg), so two parses must not run
 * at the same time.
 */
#include "sfx/sfx_options.h"

#include <getopt.h>

#include <cctype>
#include <cstdlib>

namespace sfx {
namespace {

// These limits are also written out as plain numbers in the --screen and --scale error messages,
// so a change here needs the same change there.
constexpr int kMaxScreenSide = 4096;
constexpr int kMinScreenWidth = 320;
constexpr int kMinScreenHeight = 200;
constexpr int kMaxScale = 8;

// Values for options without a short form. They start at 256, above every character code, so none
// can be mistaken for 'q' or 'h' in the switch.
enum LongOnly {
    kHeadless = 256,
    kScript,
    kWinver,
    kDrive,
    kScreen,
    kScale,
    kVersion,
    kUnattended,
    kOverwrite,
    kPasswordFile,
    kReport,
    kRunAfter,
    kHelpScript,
};

// The last field is what getopt_long returns for the entry. The all-zero entry must stay last, as
// it is how getopt_long finds the end of the table.
const option kOptions[] = {
    {"headless", no_argument, nullptr, kHeadless},
    {"script", required_argument, nullptr, kScript},
    {"winver", required_argument, nullptr, kWinver},
    {"drive", required_argument, nullptr, kDrive},
    {"screen", required_argument, nullptr, kScreen},
    {"scale", required_argument, nullptr, kScale},
    {"unattended", required_argument, nullptr, kUnattended},
    {"overwrite", required_argument, nullptr, kOverwrite},
    {"password-file", required_argument, nullptr, kPasswordFile},
    {"report", no_argument, nullptr, kReport},
    {"run-after", no_argument, nullptr, kRunAfter},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"help-script", no_argument, nullptr, kHelpScript},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// A whole decimal number in [low, high].
bool ParseNumber(const std::string& text, int low, int high, int* value) {
    // Six digits at most keeps the value at 999999 or less, so atoi cannot overflow. The limit
    // counts leading zeros: "000008" can pass, "0000008" cannot.
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // Signs and spaces, which atoi would accept, have been refused by the digit test: "+5" and "
    // 5" never get here.
    const int number = std::atoi(text.c_str());
    // *value is written only after this test, so a refused text leaves the earlier value in place.
    if (number < low || number > high) return false;
    *value = number;
    return true;
}

bool ParseScreen(const std::string& text, SfxOptions* options) {
    // The split is at the first x of either case. "800X600" gives 800 and 600; in "640x480x2" the
    // second part is "480x2", which the digit test refuses.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    // The width is stored before the height is looked at, so "800x100" returns false with width
    // already 800. Callers must not use the options after a failure.
    return ParseNumber(text.substr(0, x), kMinScreenWidth, kMaxScreenSide, &options->width) &&
           ParseNumber(text.substr(x + 1), kMinScreenHeight, kMaxScreenSide, &options->height);
}

bool ParseDrive(const std::string& text, SfxOptions* options) {
    // The length is tested first, so that text[0] and text[1] exist when they are read; it also
    // refuses "C=", which names no folder. The casts matter because isalpha and toupper are
    // undefined for negative char values.
    if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // "c=/srv/data" is stored as 'C' and "/srv/data". Each --drive adds an entry in command-line
    // order, and a letter given twice is kept twice.
    options->drives.emplace_back(letter, text.substr(2));
    return true;
}

bool ParseOverwrite(const std::string& text, Overwrite* overwrite) {
    // The match is exact and case-sensitive: "All" is refused, and *overwrite then keeps its
    // value.
    if (text == "ask") {
        *overwrite = Overwrite::Ask;
    } else if (text == "all") {
        *overwrite = Overwrite::All;
    } else if (text == "none") {
        *overwrite = Overwrite::None;
    } else {
        return false;
    }
    return true;
}

// The options that only an unattended run takes, and the one it cannot be combined with.
std::string CheckCombination(const SfxOptions& options) {
    // An empty folder name stands for "not unattended". The first rule broken gives the message,
    // so only one problem is reported at a time.
    if (options.unattended.empty()) {
        if (options.headless && options.script.empty())
            return "--headless needs --script FILE: nobody could answer the wizard (or extract "
                   "with --unattended DIR)";
        // The flag is tested rather than the value, because Ask is also the default: "--overwrite
        // ask" would otherwise look the same as no option at all.
        if (options.overwriteGiven) return "--overwrite needs --unattended";
        if (!options.passwordFile.empty()) return "--password-file needs --unattended";
        if (options.report) return "--report needs --unattended";
        if (options.runAfter) return "--run-after needs --unattended";
        return {};
    }
    // --headless is accepted here without a script, since an unattended run gives the answers.
    if (!options.script.empty()) return "--unattended answers the wizard itself; drop --script";
    return {};
}

}  // namespace

SfxCommand ParseSfxOptions(int argc, char** argv, SfxOptions* options, std::string* error) {
    // The default case below returns without writing a reason, so a text left from an earlier call
    // has to go first.
    error->clear();
    // Zero makes glibc drop its hidden position too. A parse that returned at the 'h' of "-hq"
    // would otherwise leave the 'q' pending for the next one.
    optind = 0;  // a full rescan, as each parse starts afresh
    opterr = 1;
    int choice;
    // By default getopt_long moves plain arguments behind the options, so "sfx ARCHIVE --quiet"
    // works like "sfx --quiet ARCHIVE". A repeated option overwrites its earlier value, except
    // --drive, which adds.
    while ((choice = getopt_long(argc, argv, "hq", kOptions, nullptr)) != -1) {
        // optarg is null for options that take no argument, and a std::string must not be built
        // from a null pointer.
        const std::string argument = optarg ? optarg : "";
        switch (choice) {
            case kHeadless:
                options->headless = true;
                break;
            case kScript:
                options->script = argument;
                break;
            case kWinver:
                // Compared as text, not as a number: "3.1" is refused although it equals 3.10.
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
                // Asking for 640x480 leaves the same size as the default, so only this flag shows
                // that the option was given.
                options->screenGiven = true;
                break;
            case kScale:
                if (!ParseNumber(argument, 1, kMaxScale, &options->scale)) {
                    *error = "--scale takes a whole number from 1 to 8, not '" + argument + "'";
                    return SfxCommand::UsageError;
                }
                break;
            case kUnattended:
                // getopt_long reports a missing argument itself but lets "--unattended=" through
                // with an empty one, which CheckCombination would read as no unattended run.
                if (argument.empty()) {
                    *error = "--unattended takes the folder to extract into";
                    return SfxCommand::UsageError;
                }
                options->unattended = argument;
                break;
            case kOverwrite:
                if (!ParseOverwrite(argument, &options->overwrite)) {
                    *error = "--overwrite takes ask, all or none, not '" + argument + "'";
                    return SfxCommand::UsageError;
                }
                options->overwriteGiven = true;
                break;
            case kPasswordFile:
                // Refused for the same reason as an empty --unattended: an empty name means that
                // the option was not given.
                if (argument.empty()) {
                    *error = "--password-file takes a file";
                    return SfxCommand::UsageError;
                }
                options->passwordFile = argument;
                break;
            case kReport:
                options->report = true;
                break;
            case kRunAfter:
                options->runAfter = true;
                break;
            case 'q':
                options->quiet = true;
                break;
            case 'h':
                // Returns at once, so nothing after it is examined: "--help --scale 9" shows the
                // help, while "--scale 9 --help" is a usage error. --help-script and --version
                // work the same way.
                return SfxCommand::Help;
            case kHelpScript:
                return SfxCommand::HelpScript;
            case kVersion:
                return SfxCommand::Version;
            default:
                return SfxCommand::UsageError;  // getopt_long has said what was wrong
        }
    }
    // After the scan optind is the index of the first plain argument, or argc when there is none.
    if (optind >= argc) {
        *error = "missing ARCHIVE";
        return SfxCommand::UsageError;
    }
    options->archive = argv[optind++];
    // optind has moved past ARCHIVE, so anything still left is a second plain argument.
    if (optind < argc) {
        *error = std::string("unexpected argument '") + argv[optind] + "'";
        return SfxCommand::UsageError;
    }
    *error = CheckCombination(*options);
    // CheckCombination returns an empty text when the options agree, so the text alone decides
    // between Run and UsageError.
    return error->empty() ? SfxCommand::Run : SfxCommand::UsageError;
}

// The defaults told here (3.95, 640x480, scale 1) repeat the initial values in SfxOptions, and the
// exit statuses repeat the kExit constants; nothing ties them together, so they must be changed
// together.
std::string SfxHelpText() {
    return "Usage: sfx [OPTION]... ARCHIVE\n"
           "Run the self-extracting archive ARCHIVE as Windows 3.1 runs it: the archive is the\n"
           "running program (its module ARCHIVE), and its wizard appears in a window.\n"
           "\n"
           "      --headless             run on a virtual screen, without a window (with\n"
           "                               --script, which answers the wizard there)\n"
           "      --script FILE          answer the wizard with the steps of FILE (the language:\n"
           "                               sfx --help-script)\n"
           "      --winver VER           the Windows version reported: 3.10 (short file names\n"
           "                               only) or 3.95 (long file names; the default)\n"
           "      --drive L=DIR          show the host folder DIR as drive L: (may be repeated;\n"
           "                               C: shows the host's root unless mapped otherwise)\n"
           "      --screen WxH           the screen's size in pixels (default 640x480)\n"
           "      --scale N              show every screen pixel as N x N pixels of the window\n"
           "                               (default 1)\n"
           "\n"
           "Unattended runs:\n"
           "      --unattended DIR       extract into the host folder DIR without a person: the\n"
           "                               wizard runs headless (shown with --screen) and sfx\n"
           "                               answers it; DIR is made when missing\n"
           "      --overwrite WHAT       a file that exists: ask (stop the run before it is\n"
           "                               replaced), all (replace every such file) or none\n"
           "                               (keep them all); given, it holds also when the\n"
           "                               archive does not ask. Without it, the archive's\n"
           "                               question is answered as by ask, and an archive\n"
           "                               that does not ask replaces the files\n"
           "      --password-file FILE   the password of encrypted members: the first line of\n"
           "                               FILE; a missing or wrong one stops the run\n"
           "      --report               each member's outcome on stdout (OK, FAILED with the\n"
           "                               reason, SKIPPED); failures are then told there only\n"
           "      --run-after            open the archive's file to open at the end, as\n"
           "                               \"Fertig\" does in the wizard (not opened otherwise)\n"
           "  -q, --quiet                errors only: no progress line, summary or warnings\n"
           "\n"
           "  -h, --help                 display this help and exit\n"
           "      --help-script          the script language, the program's controls and an\n"
           "                               example, and exit\n"
           "      --version              output version information and exit\n"
           "\n"
           "Exit status, in every mode:\n"
           "  0   every member was written (files kept by the answer Nein count as written)\n"
           "  2   a script step failed or timed out, or the script ended with the program\n"
           "        still waiting for input\n"
           "  3   members failed, or a part of the archive is missing\n"
           "  4   the run was cancelled or stopped before the finished page: Abbrechen,\n"
           "        Ctrl-C or SIGTERM (the member being written is removed), a password\n"
           "        missing or refused, a file that exists with --overwrite ask, a question\n"
           "        sfx cannot answer\n"
           "  64  usage error\n"
           "  65  ARCHIVE is not a self-extracting archive, or the script or the password\n"
           "        file does not parse\n"
           "  66  ARCHIVE, the script, the password file or a drive's folder cannot be read\n"
           "  69  no display to open the window on (see --headless and --unattended)\n"
           "  70  the program could not start\n"
           "  73  unattended: the program could not create DIR\n";
}

std::string SfxVersionText() {
    // Starting from a std::string makes each + join text; two string literals cannot be added to
    // each other.
    return std::string("sfx ") + SFX_VERSION +
           "\nRuns self-extracting archives for 16-bit Windows (3.1 and 95) on Linux.\n";
}

}  // namespace sfx
