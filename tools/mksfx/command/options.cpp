// ParseCommandLine: getopt_long over mksfx's options, each value checked as it is read.
#include "mksfx/command/options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdlib>

namespace mksfx {
namespace {

constexpr const char* kHelp =
    R"(usage: mksfx [options] OUTPUT INPUT...        pack files and folders
       mksfx [options] --from-zip ZIP OUTPUT     put an existing ZIP archive behind the program
       mksfx --list [-1|--json] ARCHIVE          show the settings and members of an archive
       mksfx --test [-q] [--password-file FILE] ARCHIVE
                                                 extract an archive as the extractor does and check it

Builds a self-extracting archive: the program image, the settings block at 0xA500, then the ZIP
data with offsets counted from the start of the file. The program in front is the extractor
built for Windows; the file is a ZIP archive for every reader as well.

options:
  --title TEXT          title of the welcome page (at most 79 characters; one wider than the
                        page is warned of)
  --intro TEXT|@FILE    introduction text, or the contents of FILE (one trailing line break is
                        dropped); line breaks are stored as CR LF (at most 999 characters)
  --folder DIR          default destination folder (at most 259 characters)
  --run FILE            file opened when the user presses "Fertig" (at most 299 characters)
  --confirm-overwrite   ask before replacing existing files
  --password PW         encrypt every file with the traditional ZIP encryption (at most 40
                        characters; stored in code page 1252, as the extractor's dialog types it).
                        A command line can be read by other users of the machine; a file
                        named with --password-file cannot
  --level N             0 stores, 1..9 deflate level (default 6); a member that deflate does
                        not make smaller is stored
  --span SIZE           split into volumes of at most SIZE bytes: a plain number, k = 1024 bytes,
                        m = 1000k (1.44m = 1440k = 1474560, as floppy disks are labelled).
                        Further volumes are named like SETUP2.EXE, SETUP3.EXE; 8.3 names stay 8.3
                        (INSTALLS.EXE -> INSTALL2.EXE)
  --windows ARCH        the built-in program to put in front: i686 (the default: a 32-bit
                        Windows program, which runs on every 32- and 64-bit Windows), x86-64
                        (a 64-bit one), or none (a minimal MS-DOS program that only says the
                        archive needs Windows)
  --stub FILE           program image to put in front instead: 483 to 42240 bytes of any kind,
                        or a larger PE image laid out around the settings block (headers in
                        front of 0xA500, sections from 0xAC00 on, none of them holding a ZIP
                        signature); its bytes 0x1E0..0x1E2 are overwritten with the volume
                        number and the more-volumes flag
  --from-zip ZIP        take the members of ZIP (their data copied as it is, UTF-8 names
                        converted to code page 850; not with --password or --level; ZIP64
                        and multi-disk archives are refused)
  --list ARCHIVE        print the settings and the member table, checked against the file; exit
                        status 65 when something is damaged or a name would be refused
  -1                    with --list: the member names alone, one a line
  --json                with --list: one JSON document of the settings, the volumes, the
                        members and the problems found
  --test ARCHIVE        run the extractor (the sfx program) unattended on ARCHIVE into a scratch
                        folder: every member decoded and checked against its CRC-32, further
                        volumes found beside the first; one line per member and a count of
                        those OK, failed and not reached; exit status 3 when members failed
  --password-file FILE  the password in the first line of FILE: to encrypt with when packing, or
                        with --test the password of the encrypted members
  -f, --force           replace an OUTPUT (or a further volume) that is read-only; without it
                        such a file is refused
  -j, --jobs N          compress with N threads, 1..16 (default: one per core, at most 16);
                        the archive is the same whatever N is
  -q, --quiet           no progress or warnings on stderr
  -h, --help            this text
      --version         the version

Texts are UTF-8 and must have a form in code page 1252; member names must have one in code
page 850. Outputs are written under temporary names and renamed at the end (the volumes of a
spanned set all at once, the first one last): on error nothing is left behind and files of an
earlier build stay as they were. On a terminal, progress is shown on stderr.
Exit status (sysexits, as sfx): 0 success, 3 --test: members failed, 4 --test: the run was
stopped, 64 usage error, 65 refused (a name, a size or a text the archive cannot hold, a
damaged archive, a file that is no self-extracting archive), 66 an input cannot be read, 69 no
sfx for --test, 73 an output cannot be made or written.
)";

enum OptionId {
    kTitle = 256,
    kIntro,
    kFolder,
    kRun,
    kConfirm,
    kPassword,
    kLevel,
    kSpan,
    kStub,
    kWindows,
    kFromZip,
    kList,
    kVersion,
    kTest,
    kPasswordFile,
    kJson,
};

constexpr option kOptions[] = {
    {"title", required_argument, nullptr, kTitle},
    {"intro", required_argument, nullptr, kIntro},
    {"folder", required_argument, nullptr, kFolder},
    {"run", required_argument, nullptr, kRun},
    {"confirm-overwrite", no_argument, nullptr, kConfirm},
    {"password", required_argument, nullptr, kPassword},
    {"level", required_argument, nullptr, kLevel},
    {"span", required_argument, nullptr, kSpan},
    {"stub", required_argument, nullptr, kStub},
    {"windows", required_argument, nullptr, kWindows},
    {"from-zip", required_argument, nullptr, kFromZip},
    // The archive of --list and --test is an operand like any other ("--test=A.EXE" too), so that
    // the options around it may come in any order: "--test -q A.EXE", "--test A.EXE -q".
    {"list", optional_argument, nullptr, kList},
    {"test", optional_argument, nullptr, kTest},
    {"password-file", required_argument, nullptr, kPasswordFile},
    {"json", no_argument, nullptr, kJson},
    {"force", no_argument, nullptr, 'f'},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// The option as the user wrote it (without a value given with '='), for messages.
std::string WrittenOption(const char* argument) {
    const std::string written = argument;
    return written.rfind("--", 0) == 0 ? written.substr(0, written.find('=')) : written;
}

}  // namespace

std::string ParseCommandLine(int argc, char** argv, CommandLine* line) {
    Options& o = line->options;
    o.quiet = false;
    opterr = 0;
    int id = 0;
    while ((id = getopt_long(argc, argv, ":qhfj:1", kOptions, nullptr)) != -1) {
        const std::string v = optarg != nullptr ? optarg : "";
        switch (id) {
            case 'h':
                line->help = true;
                break;
            case kVersion:
                line->version = true;
                break;
            case 'q':
                o.quiet = true;
                break;
            case 'f':
                o.force = true;
                break;
            case kConfirm:
                o.settings.confirmOverwrite = true;
                break;
            case kTitle:
                o.settings.title = v;
                break;
            case kIntro:
                if (!v.empty() && v[0] == '@') {
                    line->introFile = v.substr(1);
                } else {
                    o.settings.intro = v;
                }
                break;
            case kFolder:
                o.settings.defaultFolder = v;
                break;
            case kRun:
                o.settings.runAfter = v;
                o.runAfterIsMember = true;
                break;
            case kPassword:
                if (v.empty()) return "--password needs a non-empty password";
                o.password = v;
                break;
            case kLevel:
                if (v.size() != 1 || v[0] < '0' || v[0] > '9')
                    return "--level takes 0..9, not '" + v + "'";
                o.level = v[0] - '0';
                line->levelGiven = true;
                break;
            case kSpan: {
                std::string error;
                if (!ParseSize(v, &o.spanSize, &error)) return "--span: " + error;
                if (o.spanSize == 0) return "--span needs a size above 0";
                break;
            }
            case 'j': {
                char* end = nullptr;
                const long jobs = std::strtol(v.c_str(), &end, 10);
                if (v.empty() || *end != '\0' || jobs < 1 || jobs > kJobsMax) {
                    return "-j takes a number of threads from 1 to " + std::to_string(kJobsMax) +
                           ", not '" + v + "'";
                }
                o.jobs = static_cast<int>(jobs);
                break;
            }
            case kStub:
                line->stubFile = v;
                break;
            case kWindows:
                if (v == "i686") {
                    o.program = BuiltInProgram::kWindowsI686;
                } else if (v == "x86-64") {
                    o.program = BuiltInProgram::kWindowsX8664;
                } else if (v == "none") {
                    o.program = BuiltInProgram::kMsDos;
                } else {
                    return "--windows takes i686, x86-64 or none, not '" + v + "'";
                }
                break;
            case kFromZip:
                line->fromZip = v;
                break;
            case kList:
                line->list = true;
                if (!v.empty()) line->positional.push_back(v);
                break;
            case kTest:
                line->test = true;
                if (!v.empty()) line->positional.push_back(v);
                break;
            case kPasswordFile:
                line->passwordFile = v;
                break;
            case '1':
                line->namesOnly = true;
                break;
            case kJson:
                line->json = true;
                break;
            case ':':
                return WrittenOption(argv[optind - 1]) + " needs a value";
            default:
                // getopt names the option in optopt when it knows it: then a value was given to a
                // flag.
                if (std::any_of(std::begin(kOptions), std::end(kOptions), [](const option& o) {
                        return o.name != nullptr && o.val == optopt;
                    })) {
                    return "option " + WrittenOption(argv[optind - 1]) + " takes no value";
                }
                return "unknown option " + WrittenOption(argv[optind - 1]);
        }
    }
    for (int i = optind; i < argc; ++i) line->positional.push_back(argv[i]);
    return {};
}

const char* HelpText() {
    return kHelp;
}

}  // namespace mksfx
