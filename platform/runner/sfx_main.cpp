// sfx: runs a self-extracting archive on the layer, as a loader runs a Windows 3.1 program.
// The exit status is WinMain's (1 after the wizard, 0 when its window class could not be
// registered) unless sfx itself stops first (sfx_options.h).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/dos_environment.h"
#include "platform/runner/program_start.h"
#include "platform/runner/sfx_options.h"

namespace {

using namespace platform::runner;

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

// A failed step ends the run at once, deep inside the program's message loop: the reason and
// what the screen showed go to stderr.
void ScriptFailed(const std::string& message) {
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
    for (const auto& [letter, folder] : options.drives) {
        if (!IsFolder(folder)) {
            std::fprintf(stderr, "sfx: %s: no such folder (--drive %c=)\n", folder.c_str(), letter);
            return kExitNoInput;
        }
    }
    PutIntoEnvironment(options);
    platform::files::InitializeFromHost();
    const std::string archive = std::filesystem::absolute(options.archive).string();
    if (platform::files::DosPathOf(archive).empty()) {
        std::fprintf(stderr, "sfx: %s: on no drive (map a folder holding it with --drive)\n",
                     options.archive.c_str());
        return kExitUsage;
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
    }

    if (options.headless) {
        start.screen = platform::MakeHeadlessScreen(options.width, options.height);
    } else {
        if (!HasDisplay()) {
            std::fprintf(stderr,
                         "sfx: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                         "run with --headless\n");
            return kExitUnavailable;
        }
        start.screen = platform::MakeSdlScreen(options.width, options.height, options.scale, &error);
        if (!start.screen) {
            std::fprintf(stderr, "sfx: cannot open a window: %s\n", error.c_str());
            return kExitUnavailable;
        }
    }
    return RunProgram(std::move(start));
}
