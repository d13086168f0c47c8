// KERNEL's file calls: _lopen, _lcreat, _llseek, _lread, _lwrite and _lclose.
//
// Paths are in the ANSI character set (code page 1252). The handles are those of the one DOS
// handle table, so _read and _close work on them too. Sharing modes are accepted and not
// enforced: the host has no such locks, and the program opens each file only once.
#include <windows.h>

#include "platform/files/attributes.h"
#include "platform/files/dos_path.h"
#include "platform/files/handle_table.h"

using namespace platform::files;

namespace {

constexpr UINT kUintError = 0xFFFF;  // HFILE_ERROR as the UINT that _lread and _lwrite return

}  // namespace

HFILE _lopen(LPCSTR path, int mode) {
    const int access = mode & 0x03;
    if (access == 0x03) return HFILE_ERROR;
    ResolvedPath resolved;
    if (ResolveProgramPath(path, CodePage::Ansi1252, resolved) != kDosOk) return HFILE_ERROR;
    int handle = -1;
    if (OpenExistingFile(resolved, static_cast<Access>(access), handle) != kDosOk) {
        return HFILE_ERROR;
    }
    return handle;
}

// attribute 0 normal, 1 read-only, 2 hidden, 3 system; a new file also gets the archive bit, as
// MS-DOS gives every file it creates.
HFILE _lcreat(LPCSTR path, int attribute) {
    constexpr uint8_t kAttributes[] = {kAttrArchive, kAttrArchive | kAttrReadOnly,
                                       kAttrArchive | kAttrHidden, kAttrArchive | kAttrSystem};
    if (attribute < 0 || attribute > 3) return HFILE_ERROR;
    ResolvedPath resolved;
    if (ResolveProgramPath(path, CodePage::Ansi1252, resolved) != kDosOk) return HFILE_ERROR;
    int handle = -1;
    if (CreateFile(resolved, kAttributes[attribute], handle) != kDosOk) return HFILE_ERROR;
    return handle;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    int32_t position = 0;
    if (SeekHandle(file, offset, origin, position) != kDosOk) return HFILE_ERROR;
    return position;
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    uint32_t done = 0;
    if (ReadHandle(file, buffer, count, done) != kDosOk) return kUintError;
    return static_cast<UINT>(done);
}

// Reports the bytes actually written: fewer than count on a full disk. A count of 0 writes
// nothing and leaves the file as it is (MS-DOS would cut the file at the current position; a
// program that writes an empty piece means no harm to the data behind it).
UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    uint32_t done = 0;
    if (WriteHandle(file, buffer, count, done) != kDosOk) return kUintError;
    return static_cast<UINT>(done);
}

HFILE _lclose(HFILE file) {
    return CloseHandle(file) == kDosOk ? 0 : HFILE_ERROR;
}
