// The C run-time's low-level file calls: _open, _lseek, _read, _close and _unlink.
//
// Paths are in the OEM character set. Files are opened without text-mode translation: _O_TEXT is
// refused rather than served half, and no flag creates a file.
#include <io.h>

#include <cerrno>
#include <climits>

#include "platform/files/dos_path.h"
#include "platform/files/file_operations.h"
#include "platform/files/handle_table.h"
#include "platform/files/pinned_files.h"
#include "platform/files/short_names.h"

namespace platform::files {
namespace {

// Sets errno as the run-time does and gives its -1.
int Fail(DosError error) {
    errno = ErrnoOf(error);
    return -1;
}

}  // namespace

}  // namespace platform::files

using namespace platform::files;

int _open(const char* path, int flags) {
    constexpr int kAccessMask = _O_WRONLY | _O_RDWR;
    if ((flags & ~(kAccessMask | _O_BINARY)) != 0 || (flags & kAccessMask) == kAccessMask) {
        errno = EINVAL;
        return -1;
    }
    ResolvedPath resolved;
    DosError error = ResolveProgramPath(path, CodePage::Oem850, resolved);
    if (error != kDosOk) return Fail(error);
    const Access access = (flags & _O_RDWR)     ? Access::ReadWrite
                          : (flags & _O_WRONLY) ? Access::Write
                                                : Access::Read;
    int handle = -1;
    error = OpenExistingFile(resolved, access, handle);
    if (error != kDosOk) return Fail(error);
    // The program reads its volumes through _open: one of a volume's name is held as part of
    // the running archive.
    if (access == Access::Read && !resolved.components.empty() &&
        IsVolumeName(ShortNameIn(*resolved.Store(), resolved.Folder(), resolved.components.back())))
        HoldHandleInUse(handle);
    return handle;
}

int32_t _lseek(int handle, int32_t offset, int origin) {
    int32_t position = 0;
    const DosError error = SeekHandle(handle, offset, origin, position);
    if (error == kDosInvalidFunction) {
        errno = EINVAL;
        return -1;
    }
    return error == kDosOk ? position : Fail(error);
}

int _read(int handle, void* buffer, unsigned count) {
    uint32_t done = 0;
    if (count > INT_MAX) count = INT_MAX;
    const DosError error = ReadHandle(handle, buffer, count, done);
    if (error == kDosAccessDenied) {
        errno = EBADF;
        return -1;
    }
    return error == kDosOk ? static_cast<int>(done) : Fail(error);
}

int _close(int handle) {
    const DosError error = CloseHandle(handle);
    return error == kDosOk ? 0 : Fail(error);
}

int _unlink(const char* path) {
    ResolvedPath resolved;
    DosError error = ResolveProgramPath(path, CodePage::Oem850, resolved);
    if (error == kDosOk) error = DeleteDosFile(resolved);
    return error == kDosOk ? 0 : Fail(error);
}
