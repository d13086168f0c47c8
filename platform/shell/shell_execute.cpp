// SHELL's ShellExecute on the host: the file, a DOS path in code page 1252, is resolved against
// the folder given (when it names no folder of its own) through the file services' view of the
// drives; a program (an executable host file) is run with the parameters, anything else is
// opened with the desktop's opener. The started process is detached: ShellExecute does not
// wait for it, and its end is nobody's business.
//
// Results, as Windows 3.1 gives them: above 32 for success; 2 file not found, 3 path not found
// (the folder does not exist), 5 access denied, 11 not a program, 31 nothing to open it with
// (an unknown operation, or no opener).
#include <shellapi.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepages/code_pages.h"
#include "platform/files/dos_environment.h"
#include "platform/shell/shell.h"

namespace platform::shell {

namespace {

// ShellExecute copies its arguments into a ShellCall, Execute resolves the file and may start it,
// and the outcome is then logged and stored, failures included. Execute fills in the host fields
// as it goes, so a call that fails early leaves the later ones empty. StartDetached forks twice
// and brings an exec failure back through a pipe as an errno, which Execute turns into a Windows
// result. The launch switch, the opener and the recorded calls live in one state for the whole
// process.
constexpr int kStarted = 42;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kBadFormat = 11;
constexpr int kNoAssociation = 31;

struct ShellState {
    bool configured = false;
    bool launching = true;
    std::string opener = "xdg-open";
    std::vector<ShellCall> calls;
};

ShellState& State() {
    static ShellState state;
    // The environment is read at the first access only. SetLaunching comes through here too before
    // it stores its value, so it overrides SFX_SHELL_LAUNCH.
    if (!state.configured) {
        state.configured = true;
        const char* launch = std::getenv("SFX_SHELL_LAUNCH");
        if (launch && std::string(launch) == "0") state.launching = false;
    }
    return state;
}

std::string Text(LPCSTR text) {
    return text ? text : "";
}

std::string ToOem(const std::string& ansi) {
    std::string oem = ansi;
    for (char& c : oem) c = static_cast<char>(codepages::AnsiToOemChar(static_cast<uint8_t>(c)));
    return oem;
}

std::string Utf8(const std::string& ansi) {
    return codepages::DecodeToUtf8(ansi, codepages::CodePage::Ansi1252);
}

// A drive without a backslash counts too: C:README.TXT is not joined to the call's directory.
bool HasFolderOfItsOwn(const std::string& path) {
    return (path.size() >= 2 && path[1] == ':') ||
           (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both must end together, so that neither "op" nor "opening" passes as "open".
    return i == a.size() && !b[i];
}

std::vector<std::string> SplitParameters(const std::string& parameters) {
    std::vector<std::string> words;
    std::string word;
    // Runs of blanks give no empty words: "/s", two spaces and "a.txt" make two words.
    for (char c : Utf8(parameters)) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Starts argv in folder, detached (a grandchild the init process adopts). Returns 0 when the
// program started, else the errno of what failed.
int StartDetached(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
    // Close-on-exec is what signals success: the exec closes the grandchild's write end with
    // nothing written, and the parent reads end of file.
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        // The middle process leaves at once, so the parent's waitpid is short and reaps it. _exit
        // skips the exit handlers and stdio buffers copied from the parent.
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        int error = 0;
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) {
            dup2(nothing, 0);
            close(nothing);
        }
        if (!folder.empty() && chdir(folder.c_str()) != 0) error = errno;
        if (!error) {
            execvp(argv[0], argv.data());
            error = errno;
        }
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    // The parent's own write end has to be closed first, or after a successful exec the read below
    // would wait forever.
    close(report[1]);
    int status = 0;
    waitpid(child, &status, 0);
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got != static_cast<ssize_t>(sizeof error)) error = 0;  // closed by a successful exec
    // When the pipe brought no errno but the middle process exited with 1, the second fork failed
    // and nothing was started; ECHILD stands for that.
    if (!error && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) error = ECHILD;
    return error;
}

void Log(const ShellCall& call) {
    const char* path = std::getenv("SFX_SHELL_LOG");
    if (!path || !*path) return;
    std::ofstream log(path, std::ios::app);
    log << Utf8(call.operation) << '\t' << Utf8(call.file) << '\t' << Utf8(call.parameters) << '\t'
        << Utf8(call.directory) << '\t' << call.hostFile << '\t' << call.result << '\n';
}

int Execute(ShellCall& call) {
    ShellState& state = State();
    if (!call.operation.empty() && !SameIgnoringCase(call.operation, "open")) return kNoAssociation;
    if (call.file.empty()) return kFileNotFound;

    std::string dosPath = call.file;
    if (!HasFolderOfItsOwn(call.file) && !call.directory.empty()) {
        // C:\APP and README.TXT give C:\APP\README.TXT; after a bare C: no backslash is added,
        // which would turn it into the root folder.
        dosPath = call.directory;
        if (dosPath.back() != '\\' && dosPath.back() != ':') dosPath += '\\';
        dosPath += call.file;
    }
    std::string hostFolder;
    if (!call.directory.empty()) hostFolder = files::HostPathOf(ToOem(call.directory));
    struct stat info {};
    const std::string hostFile = files::HostPathOf(ToOem(dosPath));
    if (hostFile.empty() || stat(hostFile.c_str(), &info) != 0) {
        // Only the directory argument can lead to 3; a missing folder within the file name itself
        // gives 2.
        const bool folderMissing =
            !call.directory.empty() && (hostFolder.empty() || stat(hostFolder.c_str(), &info) != 0);
        return folderMissing ? kPathNotFound : kFileNotFound;
    }
    call.hostFile = hostFile;
    // Without a usable folder the program runs in the file's own: /home/u/app/run gives
    // /home/u/app, and /run gives / rather than an empty string.
    if (hostFolder.empty() || stat(hostFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        const size_t slash = hostFile.rfind('/');
        hostFolder = slash == 0 ? "/" : hostFile.substr(0, slash);
    }
    call.hostDirectory = hostFolder;
    // The folder check above may have overwritten info, so the file is looked up again.
    stat(hostFile.c_str(), &info);
    // Folders can pass the X_OK test as well, hence the check for a regular file; a folder goes to
    // the opener.
    call.program = S_ISREG(info.st_mode) && access(hostFile.c_str(), X_OK) == 0;
    // The call still reports success, with its host fields filled in, while launched stays false.
    if (!state.launching) return kStarted;

    std::vector<std::string> arguments;
    if (call.program) {
        arguments.push_back(hostFile);
        for (std::string& word : SplitParameters(call.parameters))
            arguments.push_back(std::move(word));
    } else {
        arguments = {state.opener, hostFile};
    }
    const int error = StartDetached(arguments, hostFolder);
    call.launched = error == 0;
    switch (error) {
        case 0:
            return kStarted;
        case ENOENT:
            // For a document the exec that failed was the opener's, so a missing program means 31
            // here, not 2.
            return call.program ? kFileNotFound : kNoAssociation;
        case EACCES:
            return kAccessDenied;
        case ENOEXEC:
            return kBadFormat;
        default:
            return call.program ? kFileNotFound : kNoAssociation;
    }
}

}  // namespace

void SetLaunching(bool launch) {
    State().launching = launch;
}
void SetOpener(std::string command) {
    State().opener = std::move(command);
}
const std::vector<ShellCall>& ShellCalls() {
    return State().calls;
}
void ForgetShellCalls() {
    State().calls.clear();
}

}  // namespace platform::shell

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       int showCommand) {
    using namespace platform::shell;
    ShellCall call;
    call.operation = Text(operation);
    call.file = Text(file);
    call.parameters = Text(parameters);
    call.directory = Text(directory);
    call.showCommand = showCommand;
    call.result = Execute(call);
    Log(call);
    State().calls.push_back(call);
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(call.result));
}
