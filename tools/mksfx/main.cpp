// mksfx: command-line front of the archive builder.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "builder.h"
#include "host_files.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Nothing ties this text to the code: the option names must be kept in step with Parse, the exit
// statuses with the constants above.
constexpr const char* kHelp = R"(usage: mksfx [options] OUTPUT INPUT...        pack files and folders
       mksfx [options] --from-zip ZIP OUTPUT     put an existing ZIP archive behind the program
       mksfx --list ARCHIVE                      show the settings and members of an archive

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
                        characters; stored in code page 1252, as the extractor's dialog types it)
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
  --list ARCHIVE        print the settings and the member table
  -q, --quiet           no progress or warnings on stderr
  -h, --help            this text

Texts are UTF-8 and must have a form in code page 1252; member names must have one in code
page 850. Outputs are written under temporary names and renamed at the end: on error nothing
is left behind. Exit status: 0 success, 1 failure, 2 usage error.
)";

// What Parse collects. Files to read and modes that exclude one another are kept apart from the
// options, so that main can judge them once the whole line is known, whatever the order of the
// arguments.
struct CommandLine {
    mksfx::Options options;
    std::optional<std::string> fromZip, list, introFile, stubFile;
    // levelGiven stands beside options.level because an explicit `--level 6` must be refused with
    // --from-zip although it equals the default.
    bool levelGiven = false, help = false;
    std::vector<std::string> positional;
};

// Hands the status back so that a caller can print and leave in one statement, `return Fail(...)`.
int Fail(const std::string& message, int status) {
    std::cerr << "mksfx: " << message << "\n";
    if (status == kExitUsage) std::cerr << "mksfx: try 'mksfx -h'\n";
    return status;
}

// Returns an empty string on success, else the usage error.
std::string Parse(int argc, char** argv, CommandLine* line) {
    mksfx::Options& o = line->options;
    o.quiet = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone `-` is too short for an option and counts as positional, as does everything
        // behind `--`. Options may also follow positional arguments.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line->positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string> inlineValue;
        // The cut is at the first `=`: `--title=A=B` becomes `--title` with the value `A=B`, and
        // `--title=` gives an empty value, which still counts as given. Short options are not cut.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        // Takes the inline value, else the next argument, even one that starts with `-`. It moves
        // `i` on, so the branches below must compare the option's name before they call it.
        const auto value = [&](std::string* out) -> bool {
            if (inlineValue) {
                *out = *inlineValue;
                return true;
            }
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        // A switch written with a value, such as `--quiet=yes`, fails this test and falls through
        // to the unknown options.
        const auto flag = [&]() { return !inlineValue; };
        std::string v;
        if (arg == "-h" || arg == "--help") {
            line->help = true;
        } else if ((arg == "-q" || arg == "--quiet") && flag()) {
            o.quiet = true;
        } else if (arg == "--confirm-overwrite" && flag()) {
            o.settings.confirmOverwrite = true;
        } else if (arg == "--title" && value(&v)) {
            o.settings.title = v;
        } else if (arg == "--intro" && value(&v)) {
            if (!v.empty() && v[0] == '@') {
                // Just the path is noted here; main reads the file after it has dealt with --help
                // and --list.
                line->introFile = v.substr(1);
            } else {
                o.settings.intro = v;
            }
        } else if (arg == "--folder" && value(&v)) {
            o.settings.defaultFolder = v;
        } else if (arg == "--run" && value(&v)) {
            o.settings.runAfter = v;
        } else if (arg == "--password" && value(&v)) {
            if (v.empty()) return "--password needs a non-empty password";
            o.password = v;
        } else if (arg == "--level" && value(&v)) {
            // Exactly one digit is accepted, so `10`, `-1` and an empty value are refused before
            // the subtraction below.
            if (v.size() != 1 || v[0] < '0' || v[0] > '9') return "--level takes 0..9, not '" + v + "'";
            o.level = v[0] - '0';
            line->levelGiven = true;
        } else if (arg == "--span" && value(&v)) {
            std::string error;
            if (!mksfx::ParseSize(v, &o.spanSize, &error)) return "--span: " + error;
            if (o.spanSize == 0) return "--span needs a size above 0";
        } else if (arg == "--stub" && value(&v)) {
            line->stubFile = v;
        } else if (arg == "--from-zip" && value(&v)) {
            line->fromZip = v;
        } else if (arg == "--list" && value(&v)) {
            line->list = v;
        } else if (arg == "--title" || arg == "--intro" || arg == "--folder" || arg == "--run" ||
                   arg == "--password" || arg == "--level" || arg == "--span" || arg == "--stub" ||
                   arg == "--from-zip" || arg == "--list") {
            // The branches above have tried value() already, so an option arrives here when it was
            // the last argument and had no `=`.
            return arg + " needs a value";
        } else {
            // Quotes argv[i], not `arg`, which may have been cut at its `=`.
            return "unknown option " + std::string(argv[i]);
        }
    }
    return {};
}

// An empty result is also what an empty file gives, so the caller must test *error, which has to
// be empty beforehand, and not the text.
std::string TextFromFile(const std::string& path, std::string* error) {
    mksfx::Bytes bytes;
    if (!mksfx::ReadWholeFile(path, &bytes, error)) return {};
    std::string text(bytes.begin(), bytes.end());
    // The pair is tested first, so that CR LF counts as one line break. Just one break goes:
    // "Hi\r\n\r\n" becomes "Hi\r\n".
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
        text.resize(text.size() - 2);
    } else if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

// Parses the whole line first, then serves help, the listing or a build, in that order. A usage
// error therefore wins over -h: `mksfx -h --level x` reports the level.
int main(int argc, char** argv) {
    CommandLine line;
    if (const std::string usage = Parse(argc, argv, &line); !usage.empty()) return Fail(usage, kExitUsage);
    if (line.help) {
        std::cout << kHelp;
        return kExitOk;
    }
    std::string error;
    if (line.list) {
        if (!line.positional.empty() || line.fromZip) return Fail("--list takes one archive and nothing else", kExitUsage);
        std::vector<std::string> problems;
        if (mksfx::ListArchive(*line.list, std::cout, &problems)) return kExitOk;
        // The part of the listing already printed goes out ahead of the problems on stderr, so
        // that the two keep their order on a terminal.
        std::cout.flush();
        for (const std::string& problem : problems) Fail(problem, kExitFailed);
        return kExitFailed;
    }
    mksfx::Options& o = line.options;
    if (line.introFile) {
        o.settings.intro = TextFromFile(*line.introFile, &error);
        if (!error.empty()) return Fail("--intro: " + error, kExitFailed);
    }
    if (line.stubFile && !mksfx::ReadWholeFile(*line.stubFile, &o.stub, &error)) return Fail("--stub: " + error, kExitFailed);
    // Without --stub, o.stub stays as Options sets it, so an empty file is caught here, where the
    // two cases can still be told apart.
    if (line.stubFile && o.stub.empty()) return Fail("--stub: " + *line.stubFile + " is empty", kExitFailed);

    bool built = false;
    std::vector<std::string> volumes;
    if (line.fromZip) {
        if (line.positional.size() != 1) return Fail("--from-zip takes exactly one OUTPUT", kExitUsage);
        if (!o.password.empty()) return Fail("--password cannot be combined with --from-zip", kExitUsage);
        // These conflicts are refused before the builder is called, so no output has been started
        // yet.
        if (line.levelGiven) return Fail("--level cannot be combined with --from-zip", kExitUsage);
        built = mksfx::BuildFromZip(o, line.positional[0], *line.fromZip, &error, &volumes);
    } else {
        if (line.positional.size() < 2) return Fail("need an OUTPUT and at least one INPUT", kExitUsage);
        // The first positional argument is the output: `mksfx A.EXE x y` packs x and y into A.EXE.
        const std::vector<std::string> inputs(line.positional.begin() + 1, line.positional.end());
        built = mksfx::BuildFromPaths(o, line.positional[0], inputs, &error, &volumes);
    }
    return built ? kExitOk : Fail(error, kExitFailed);
}
