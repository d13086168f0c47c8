// The C run-time's folder, drive and status calls: _stat, _mkdir, _rmdir, _chdir, _getcwd,
// _getdrive and _chdrive. Paths are in the OEM character set.
#include <direct.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/files/attributes.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_operations.h"

// glibc spells st_mtime as a macro for st_mtim.tv_sec (through attributes.h), which would
// rename the member of the run-time's struct _stat as well.
#undef st_mtime

namespace platform::files {
namespace {

int Fail(DosError error) {
    errno = ErrnoOf(error);
    return -1;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// "C:\TEMP\" names nothing for the 16-bit run-time's _stat, which looks a path up as MS-DOS's
// find-first does; only a root keeps its backslash ("\", "C:\").
bool EndsInSeparatorPastTheRoot(std::string_view path) {
    if (path.empty() || !IsSeparator(path.back())) return false;
    const bool root = path.size() == 1 || (path.size() == 3 && path[1] == ':');
    return !root;
}

}  // namespace
}  // namespace platform::files

using namespace platform::files;

int _stat(const char* path, struct _stat* buffer) {
    if (path && EndsInSeparatorPastTheRoot(path)) return Fail(kDosFileNotFound);
    ResolvedPath resolved;
    const DosError error = ResolveProgramPath(path, CodePage::Oem850, resolved);
    if (error != kDosOk) return Fail(error);
    EntryStatus status;
    if (!resolved.exists || resolved.Store()->Status(resolved.components, status) != kDosOk) {
        return Fail(kDosFileNotFound);
    }
    if (buffer == nullptr) return Fail(kDosInvalidFunction);
    const bool folder = status.folder;
    buffer->st_dev = static_cast<int16_t>(resolved.drive);
    buffer->st_mode = static_cast<uint16_t>((folder ? _S_IFDIR : _S_IFREG) | _S_IREAD |
                                            ((status.attributes & kAttrReadOnly) ? 0 : _S_IWRITE));
    buffer->st_nlink = 1;
    buffer->st_size = static_cast<int32_t>(std::min<uint64_t>(status.size, INT32_MAX));
    // Through the DOS date and time, as the run-time on MS-DOS gets it: 2-second steps.
    buffer->st_mtime = static_cast<int32_t>(HostTimeOf(status.modified));
    return 0;
}

int _mkdir(const char* path) {
    ResolvedPath resolved;
    DosError error = ResolveProgramPath(path, CodePage::Oem850, resolved);
    if (error != kDosOk) return Fail(error);
    if (resolved.exists) {
        errno = EEXIST;
        return -1;
    }
    error = MakeDosFolder(resolved);
    return error == kDosOk ? 0 : Fail(error);
}

int _rmdir(const char* path) {
    ResolvedPath resolved;
    DosError error = ResolveProgramPath(path, CodePage::Oem850, resolved);
    if (error == kDosOk) error = RemoveDosFolder(resolved);
    return error == kDosOk ? 0 : Fail(error);
}

int _chdir(const char* path) {
    ResolvedPath resolved;
    DosError error = ResolveProgramPath(path, CodePage::Oem850, resolved);
    if (error == kDosOk) error = resolved.exists ? ChangeFolder(resolved) : kDosPathNotFound;
    return error == kDosOk ? 0 : Fail(error);
}

// As the Microsoft run-time does, a null buffer asks for one of at least size bytes from malloc.
char* _getcwd(char* buffer, int size) {
    const auto folder = DosFormOf(CurrentFolderOf(CurrentDrive()), ProgramNameForm());
    if (!folder) {
        errno = ENOENT;
        return nullptr;
    }
    const size_t needed = folder->size() + 1;
    if (buffer == nullptr) {
        const size_t length = std::max(needed, size > 0 ? static_cast<size_t>(size) : 0);
        buffer = static_cast<char*>(std::malloc(length));
        if (buffer == nullptr) {
            errno = ENOMEM;
            return nullptr;
        }
    } else if (size <= 0 || needed > static_cast<size_t>(size)) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, folder->c_str(), needed);
    return buffer;
}

int _getdrive(void) {
    return CurrentDrive() + 1;
}

int _chdrive(int drive) {
    if (drive < 1 || drive > kDriveCount) return Fail(kDosInvalidDrive);
    const DosError error = ChangeDrive(drive - 1);
    return error == kDosOk ? 0 : Fail(error);
}
