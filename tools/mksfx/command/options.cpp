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
       mksfx --list ARCHIVE                      show the settings and members of an archive
       mksfx --test ARCHIVE                      extract an archive as the extractor does and check it

Builds a self-extracting archive for the 16-bit extractor: the program image, the settings
block at 0xA500, then the ZIP data with offsets counted from the start of the file.

options:
  --title TEXT          title of the welcome page (at most 79 characters)
  --intro TEXT|@FILE    introduction text, or the contents of FILE (one trailing line break is
                        dropped); line breaks are stored as CR LF (at most 999 characters)
  --folder DIR          default destination folder (at most 259 characters)
  --run FILE            file opened when the user presses "Fertig" (at most 299 characters)
  --confirm-overwrite   ask before replacing existing files
  --password PW         encrypt every file with the traditional ZIP encryption (at most 40
                        characters; stored in code page 1252, as the extractor's dialog types it).
                        A command line can be read by other users of the machine: prefer
                        --password-file
  --level N             0 stores, 1..9 deflate level (default 6); a member that deflate does
                        not make smaller is stored
  --span SIZE           split into volumes of at most SIZE bytes: a plain number, k = 1024 bytes,
                        m = 1000k (1.44m = 1440k = 1474560, as floppy disks are labelled).
                        Further volumes are named like SETUP2.EXE, SETUP3.EXE; 8.3 names stay 8.3
                        (INSTALLS.EXE -> INSTALL2.EXE)
  --stub FILE           program image to put in front (483 to 42240 bytes); its bytes
                        0x1E0..0x1E2 are overwritten with the volume number and the
                        more-volumes flag. Default: a built-in minimal MS-DOS program
  --from-zip ZIP        take the members of ZIP (their data copied as it is, UTF-8 names
                        converted to code page 850; not with --password or --level; ZIP64
                        and multi-disk archives are refused)
  --list ARCHIVE        print the settings and the member table, checked against the file; exit
                        status 1 when something is damaged or a name would be refused
  --test ARCHIVE        run the extractor (the sfx program) unattended on ARCHIVE into a scratch
                        folder: every member decoded and checked against its CRC-32, further
                        volumes found beside the first; one line per member, exit status 1
                        when one failed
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
Exit status: 0 success, 1 failure, 2 usage error.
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
    kFromZip,
    kList,
    kVersion,
    kTest,
    kPasswordFile,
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
    {"from-zip", required_argument, nullptr, kFromZip},
    {"list", required_argument, nullptr, kList},
    {"test", required_argument, nullptr, kTest},
    {"password-file", required_argument, nullptr, kPasswordFile},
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
    while ((id = getopt_long(argc, argv, ":qhfj:", kOptions, nullptr)) != -1) {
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
            case kFromZip:
                line->fromZip = v;
                break;
            case kList:
                line->list = v;
                break;
            case kTest:
                line->test = v;
                break;
            case kPasswordFile:
                line->passwordFile = v;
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
