// GetModuleFileName and GetTickCount, and the module path behind the first.
#include <windows.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "platform/files/dos_environment.h"
#include "platform/files/dos_path.h"
#include "platform/files/host_store.h"
#include "platform/files/layer_reset.h"
#include "platform/files/pinned_files.h"

namespace platform::files {
namespace {

std::optional<std::string>& ModulePath() {
    static std::optional<std::string> path;
    return path;
}

// The module path the pins were made for.
std::optional<std::string>& PinnedPath() {
    static std::optional<std::string> path;
    return path;
}

std::string RunningExecutable() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace

// A program started anew holds the file it is started from, whatever stood there before.
void SetModulePath(std::string hostPath) {
    ModulePath() = std::move(hostPath);
    PinnedPath().reset();
    ResetPins();
}

void ResetModulePath() {
    ModulePath().reset();
    PinnedPath().reset();
}

}  // namespace platform::files

using namespace platform::files;

// The archive being run, as Windows gives it to a 16-bit program: its full short path in upper
// case ("C:\SETUP\DISK1.EXE"). The short name is in the OEM character set, the set the program
// hands this path on in (to _open and to the find services), so a name with letters such as Ä
// reaches the same file again. Returns the number of characters copied (the path is cut to
// size - 1 characters), 0 when the file lies on no drive.
int GetModuleFileName(HINSTANCE, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const std::string host = ModulePath().value_or(RunningExecutable());
    if (PinnedPath() != host) {
        PinModule(host);
        PinnedPath() = host;
    }
    const auto resolved = ResolveHostPath(host);
    if (!resolved) return 0;
    const auto dosPath = DosFormOf(*resolved, NameForm::Short);
    if (!dosPath) return 0;
    if (const auto* store = dynamic_cast<const HostStore*>(resolved->Store()))
        store->PinNamesOnTheWay(resolved->components);
    const size_t length = std::min(dosPath->size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, dosPath->data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// Milliseconds since the host started, wrapping after 49.7 days as Windows' count does.
DWORD GetTickCount(void) {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t milliseconds =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(milliseconds);
}
