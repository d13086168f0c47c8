#include "mksfx/command/trial_extraction.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

#include "mksfx/builder.h"

namespace mksfx {
namespace {

namespace fs = std::filesystem;

bool Executable(const fs::path& path) {
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

// A fresh folder under TMPDIR (or /tmp), removed with everything in it when this goes.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mksfx-test.XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Exit statuses, as sfx gives them (sysexits.h where one fits).
constexpr int kExitMembersFailed = 3;
constexpr int kExitStopped = 4;
constexpr int kExitNoInput = 66;
constexpr int kExitUnavailable = 69;  // EX_UNAVAILABLE: no sfx to run
constexpr int kExitSoftware = 70;     // EX_SOFTWARE: sfx ended otherwise

struct Counts {
    int ok = 0;
    int failed = 0;
    int skipped = 0;
    int Reported() const { return ok + failed + skipped; }
};

// Passes the extractor's report on to out (only the failures when quiet) and counts it.
void CopyReport(std::FILE* report, std::ostream& out, bool quiet, Counts* counts) {
    char line[4096];
    while (std::fgets(line, sizeof line, report)) {
        const bool failed = std::strncmp(line, "FAILED", 6) == 0;
        if (failed) {
            ++counts->failed;
        } else if (std::strncmp(line, "SKIPPED", 7) == 0) {
            ++counts->skipped;
        } else {
            ++counts->ok;
        }
        if (!quiet || failed) out << line << std::flush;
    }
}

// The members the archive holds as the builder's reader finds them (folders included, as the
// report lists them); -1 when it cannot tell (a damaged archive, a missing part).
int MemberCount(const std::string& archive) {
    ParseOptions options;
    options.readData = false;
    ArchiveContents contents;
    std::string ignored;
    if (!ParseArchive(archive, options, &contents, &ignored)) return -1;
    return static_cast<int>(contents.members.size());
}

// "7 members OK", or what became of them: "5 OK, 1 failed, 6 not reached".
std::string Summary(const Counts& counts, int total, int status, bool good) {
    if (good) {
        const int n = counts.Reported();
        return std::to_string(n) + (n == 1 ? " member OK" : " members OK");
    }
    std::string text;
    const auto add = [&text](int n, const char* what) {
        if (n > 0) text += (text.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    add(counts.ok, "OK");
    add(counts.failed, "failed");
    add(counts.skipped, "skipped");
    if (total >= 0) add(total - counts.Reported(), "not reached");
    // A set whose count cannot be read (a part missing, a damaged directory) leaves the members
    // not reached uncounted.
    if (total < 0) text += std::string(text.empty() ? "" : "; ") + "the rest cannot be counted";
    return text;
}

}  // namespace

std::string FindSfx() {
    if (const char* given = std::getenv("MKSFX_SFX"); given && *given) return given;
    std::error_code ignored;
    const fs::path self = fs::read_symlink("/proc/self/exe", ignored);
    if (!self.empty() && Executable(self.parent_path() / "sfx"))
        return (self.parent_path() / "sfx").string();
#ifdef MKSFX_BUILT_SFX
    if (Executable(MKSFX_BUILT_SFX)) return MKSFX_BUILT_SFX;
#endif
    if (const char* path = std::getenv("PATH")) {
        std::string folders = path;
        for (size_t start = 0; start <= folders.size();) {
            size_t end = folders.find(':', start);
            if (end == std::string::npos) end = folders.size();
            const fs::path candidate = fs::path(folders.substr(start, end - start)) / "sfx";
            if (end > start && Executable(candidate)) return candidate.string();
            start = end + 1;
        }
    }
    return {};
}

int TestArchive(const TestOptions& options, std::ostream& out, std::string* error) {
    const std::string sfx = FindSfx();
    if (sfx.empty()) {
        *error =
            "--test needs the sfx program: none beside mksfx, in the build tree or in PATH (or set "
            "MKSFX_SFX)";
        return kExitUnavailable;
    }
    if (!Executable(sfx)) {
        *error = "--test runs the sfx program, and " + sfx + " is none: " + std::strerror(errno);
        return kExitUnavailable;
    }
    if (access(options.archive.c_str(), R_OK) != 0) {
        *error = options.archive + ": " + std::strerror(errno);
        return kExitNoInput;
    }
    ScratchFolder scratch;
    if (scratch.Path().empty()) {
        *error = std::string("cannot make a scratch folder: ") + std::strerror(errno);
        return kExitSoftware;
    }
    const int total = MemberCount(options.archive);
    std::vector<std::string> arguments = {
        sfx,        "--unattended", (scratch.Path() / "out").string(), "--overwrite", "all",
        "--report", "--quiet"};
    if (!options.passwordFile.empty()) {
        arguments.push_back("--password-file");
        arguments.push_back(options.passwordFile);
    }
    arguments.push_back("--");
    arguments.push_back(options.archive);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        *error = std::string("cannot run ") + sfx + ": " + std::strerror(errno);
        return kExitSoftware;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(sfx.c_str(), argv.data());
        std::fprintf(stderr, "mksfx: %s: %s\n", sfx.c_str(), std::strerror(errno));
        _exit(127);
    }
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        *error = std::string("cannot run ") + sfx + ": " + std::strerror(errno);
        return kExitSoftware;
    }
    Counts counts;
    if (std::FILE* report = fdopen(pipeEnds[0], "r")) {
        CopyReport(report, out, options.quiet, &counts);
        std::fclose(report);
    } else {
        close(pipeEnds[0]);
    }
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;

    // sfx refused to start (no such archive, an input it cannot read, a usage error): it has
    // said why, and no member was tested.
    if (status >= 64 && counts.Reported() == 0) return status;
    const std::string name = fs::path(options.archive).filename().string();
    const bool good = status == 0 && counts.failed == 0 && counts.skipped == 0 &&
                      (total < 0 || counts.Reported() == total);
    if (!options.quiet) out << name << ": " << Summary(counts, total, status, good) << "\n";
    if (good) return 0;
    if (status == kExitStopped) return kExitStopped;
    if (status == 0 || status == kExitMembersFailed) return kExitMembersFailed;
    return status > 0 ? status : kExitSoftware;
}

}  // namespace mksfx
