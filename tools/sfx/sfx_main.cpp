// sfx: runs a self-extracting archive on the layer, as a loader runs a Windows 3.1 program.
// The exit status tells how the run went (run_outcome.h, sfx_options.h); WinMain's own result
// only says that the program ended.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/files/dos_environment.h"
#include "platform/loader/program_start.h"
#include "platform/screen/window_screen.h"
#include "platform/shell/shell.h"
#include "sfx/archive_check.h"
#include "sfx/host_window.h"
#include "sfx/run_outcome.h"
#include "sfx/script_help.h"
#include "sfx/sfx_options.h"
#include "sfx/stop_signals.h"
#include "sfx/unattended.h"
#include "sfx/unattended_inputs.h"

namespace {

using namespace sfx;
using platform::loader::ProgramStart;
using platform::loader::RunProgram;

int UsageError(const std::string& reason) {
    if (!reason.empty()) std::fprintf(stderr, "sfx: %s\n", reason.c_str());
    std::fprintf(stderr, "Try 'sfx --help' for more information.\n");
    return kExitUsage;
}

// "" when path names a file that can be read, else why not.
std::string UnreadableFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (S_ISDIR(status.st_mode)) return "is a folder";
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::strerror(errno != 0 ? errno : EACCES);
    return {};
}

bool IsFolder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// The layer's start reads the drives and the version from the environment; the options come
// in that way, over what the environment held.
void PutIntoEnvironment(const SfxOptions& options) {
    for (const auto& [letter, folder] : options.drives) {
        const std::string name = std::string("SFX_DRIVE_") + letter;
        setenv(name.c_str(), folder.c_str(), 1);
    }
    setenv("SFX_WINVER", options.winver.c_str(), 1);
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The screen: headless when asked for; for an unattended run, unless --screen is given, one
// nobody looks at (the run answers the program's questions by their texts, so no pixels are
// drawn for it); else a window, which needs a display.
std::unique_ptr<platform::screen::Screen> MakeScreen(const SfxOptions& options,
                                                     const std::string& archive, int* status) {
    if (!options.unattended.empty() && !options.screenGiven && !options.headless)
        return platform::screen::MakeUnseenScreen(options.width, options.height);
    if (options.headless)
        return platform::screen::MakeHeadlessScreen(options.width, options.height);
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "sfx: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "run with --headless, or extract with --unattended DIR\n");
        *status = kExitUnavailable;
        return nullptr;
    }
    std::string error;
    auto screen = platform::screen::OpenWindowScreen(options.width, options.height, options.scale,
                                                     ProgramWindowIdentity(archive), &error);
    if (!screen) {
        std::fprintf(stderr, "sfx: cannot open a window: %s\n", error.c_str());
        *status = kExitUnavailable;
    }
    return screen;
}

// Paths of the command line are meant from the folder sfx was started in; the program starts in
// the archive's own folder (below), so they are made absolute first.
void MakePathsAbsolute(SfxOptions* options) {
    const auto absolute = [](std::string& path) {
        if (!path.empty()) path = std::filesystem::absolute(path).lexically_normal().string();
    };
    absolute(options->script);
    absolute(options->passwordFile);
    options->unattendedAsGiven = options->unattended;
    absolute(options->unattended);
    for (auto& [letter, folder] : options->drives) absolute(folder);
}

// The program starts with the current drive and folder set to the archive's own folder, as
// Windows starts a program from its folder: it looks for the further volumes of a spanned
// archive there, and a set on a mapped A: is looked for on A:, wherever sfx was started.
bool StartInArchiveFolder(const std::string& archive) {
    if (chdir(std::filesystem::path(archive).parent_path().c_str()) != 0) {
        std::fprintf(stderr, "sfx: %s: %s\n", archive.c_str(), std::strerror(errno));
        return false;
    }
    platform::files::InitializeFromHost();
    return true;
}

struct UnattendedSetup {
    int status = 0;
    UnattendedOptions options;
};

UnattendedSetup PrepareUnattended(const SfxOptions& options, const std::string& archive) {
    UnattendedSetup setup;
    UnattendedOptions& u = setup.options;
    u.overwrite = options.overwrite;
    u.overwriteGiven = options.overwriteGiven;
    u.archiveHost = archive;
    u.progress = !options.quiet && isatty(STDERR_FILENO);
    u.summary = !options.quiet;
    u.destinationShown = options.unattendedAsGiven;
    u.report = options.report ? stdout : nullptr;
    if (!options.passwordFile.empty()) {
        std::string password, error;
        setup.status = ReadPasswordFile(options.passwordFile, &password, &error);
        if (setup.status != 0) {
            std::fprintf(stderr, "sfx: %s: %s\n", options.passwordFile.c_str(), error.c_str());
            return setup;
        }
        u.password = std::move(password);
        u.passwordFile = options.passwordFile;
    }
    const std::filesystem::path destination =
        std::filesystem::absolute(options.unattended).lexically_normal();
    u.destinationHost = destination.string();
    if (!u.destinationHost.empty() && u.destinationHost.size() > 1 &&
        u.destinationHost.back() == '/')
        u.destinationHost.pop_back();
    // A missing part that the program would make under another name is made here, under its
    // own; the drives then show it to the program under a DOS name it can take.
    if (MissingPartIsOurs(destination, platform::files::LongNamesAvailable())) {
        std::error_code made;
        std::filesystem::create_directories(destination, made);
        if (made) {
            std::fprintf(stderr, "sfx: %s: cannot make this folder: %s\n",
                         options.unattended.c_str(), made.message().c_str());
            setup.status = kExitCannotCreate;
            return setup;
        }
    }
    std::string error;
    u.destination = DosFolderOf(destination, &error);
    if (u.destination.empty()) {
        std::fprintf(stderr, "sfx: %s: %s\n", options.unattended.c_str(), error.c_str());
        setup.status = kExitUsage;
    }
    return setup;
}

int RunUnattended(ProgramStart start, UnattendedOptions options, bool runAfter) {
    // The file to open at the end is a person's to see; without --run-after it is not opened.
    if (!runAfter) platform::shell::SetLaunching(false);
    UnattendedRun run(std::move(options));
    start.idle = [&run] {
        if (const int signal = StopSignal()) {
            run.Interrupted(signal);
            WindDown();
        } else {
            run.Tick();
        }
    };
    RunProgram(std::move(start));
    run.Ended();
    TellCutShort();
    return run.ExitStatus();
}

// A run of the wizard in a window or headless, a person or a script answering it.
int RunWizard(ProgramStart start) {
    start.idle = [] {
        if (StopSignal()) WindDown();
    };
    const int status = WizardExitStatus(RunProgram(std::move(start)));
    TellCutShort();
    if (const int signal = StopSignal()) {
        std::fprintf(stderr, "sfx: stopped by %s\n", SignalName(signal));
        return kExitCancelled;
    }
    return status;
}

// A failed step ends the run at once, deep inside the program's message loop: the reason and
// what the screen showed go to stderr. Once a stop signal has come the script's steps are left
// undone: the run ends as stopped.
void ScriptFailed(const std::string& message) {
    if (StopSignal()) return;
    std::fprintf(stderr, "sfx: %s\n", message.c_str());
    std::fflush(nullptr);
    std::_Exit(kExitScriptFailed);
}

}  // namespace

int main(int argc, char** argv) {
    SfxOptions options;
    std::string error;
    switch (ParseSfxOptions(argc, argv, &options, &error)) {
        case SfxCommand::Help:
            std::fputs(SfxHelpText().c_str(), stdout);
            return 0;
        case SfxCommand::HelpScript:
            std::fputs(ScriptHelpText().c_str(), stdout);
            return 0;
        case SfxCommand::Version:
            std::fputs(SfxVersionText().c_str(), stdout);
            return 0;
        case SfxCommand::UsageError:
            return UsageError(error);
        case SfxCommand::Run:
            break;
    }

    if (const std::string why = UnreadableFile(options.archive); !why.empty()) {
        std::fprintf(stderr, "sfx: %s: %s\n", options.archive.c_str(), why.c_str());
        return kExitNoInput;
    }
    if (const std::string why = WhyNotAnArchive(options.archive); !why.empty()) {
        std::fprintf(stderr,
                     "sfx: %s is not a self-extracting archive: %s; put a ZIP behind the program "
                     "with mksfx --from-zip\n",
                     options.archive.c_str(), why.c_str());
        return kExitDataError;
    }
    for (const auto& [letter, folder] : options.drives) {
        if (!IsFolder(folder)) {
            std::fprintf(stderr, "sfx: %s: no such folder (--drive %c=)\n", folder.c_str(), letter);
            return kExitNoInput;
        }
    }
    MakePathsAbsolute(&options);
    std::error_code ignored;
    const std::string startFolder = std::filesystem::current_path(ignored).string();
    PutIntoEnvironment(options);
    platform::files::InitializeFromHost();
    const std::string archive =
        std::filesystem::absolute(options.archive).lexically_normal().string();
    if (platform::files::DosPathOf(archive).empty()) {
        std::fprintf(stderr, "sfx: %s: on no drive (map a folder holding it with --drive)\n",
                     options.archive.c_str());
        return kExitUsage;
    }
    if (!StartInArchiveFolder(archive)) return kExitNoInput;
    UnattendedSetup unattended;
    if (!options.unattended.empty()) {
        unattended = PrepareUnattended(options, archive);
        if (unattended.status != 0) return unattended.status;
    }

    ProgramStart start;
    start.archive = archive;
    if (!options.script.empty()) {
        std::ifstream file(options.script, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "sfx: %s: %s\n", options.script.c_str(), std::strerror(errno));
            return kExitNoInput;
        }
        std::ostringstream text;
        text << file.rdbuf();
        platform::responder::ParseResult parsed = platform::responder::ParseScript(text.str());
        if (!parsed.ok) {
            std::fprintf(stderr, "sfx: %s: %s\n", options.script.c_str(), parsed.error.c_str());
            return kExitDataError;
        }
        start.script = std::move(parsed.script);
        start.responderOptions.on_failure = ScriptFailed;
        // A script's pictures go where sfx was started, as its other relative paths do.
        start.responderOptions.shot_folder = startFolder;
    }

    int status = 0;
    start.screen = MakeScreen(options, archive, &status);
    if (!start.screen) return status;
    if (!options.quiet) {
        start.shown = [&options](HWND window) {
            const std::string warning = CutOffWarning(window, options.width, options.height);
            if (!warning.empty()) std::fprintf(stderr, "sfx: warning: %s\n", warning.c_str());
        };
    }
    CatchStopSignals();
    if (!options.unattended.empty())
        return RunUnattended(std::move(start), std::move(unattended.options), options.runAfter);
    return RunWizard(std::move(start));
}
