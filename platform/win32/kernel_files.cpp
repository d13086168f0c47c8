// KERNEL's file calls: _lopen, _lcreat, _llseek, _lread, _lwrite and _lclose. Paths are in code
// page 1252; handles are numbers of the one handle table, so _read and _close work on them too.
// Sharing modes are accepted and not enforced: the program opens each file only once.
#include <windows.h>

#include "platform/win32/dos_files.h"
#include "platform/win32/wide_names.h"

using namespace platform::win32;

namespace {

constexpr UINT kUintError = static_cast<UINT>(HFILE_ERROR);  // what _lread and _lwrite fail with

}  // namespace

HFILE _lopen(LPCSTR path, int mode) {
    const WideText wide(path, CodePage::Ansi1252);
    int handle = -1;
    if (!wide.ok || OpenExisting(wide.text, mode & 0x03, &handle) != kDosOk) return HFILE_ERROR;
    return handle;
}

// attribute 0 normal, 1 read-only, 2 hidden, 3 system.
HFILE _lcreat(LPCSTR path, int attribute) {
    static constexpr uint8_t kAttributes[] = {0x00, 0x01, 0x02, 0x04};
    if (attribute < 0 || attribute > 3) return HFILE_ERROR;
    const WideText wide(path, CodePage::Ansi1252);
    int handle = -1;
    if (!wide.ok || CreateEmpty(wide.text, kAttributes[attribute], &handle) != kDosOk)
        return HFILE_ERROR;
    return handle;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    int32_t position = 0;
    if (SeekNumbered(file, offset, origin, &position) != kDosOk) return HFILE_ERROR;
    return position;
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    uint32_t done = 0;
    if (ReadNumbered(file, buffer, count, &done) != kDosOk) return kUintError;
    return done;
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    uint32_t done = 0;
    if (WriteNumbered(file, buffer, count, &done) != kDosOk) return kUintError;
    return done;
}

HFILE _lclose(HFILE file) {
    return CloseNumbered(file) == kDosOk ? 0 : HFILE_ERROR;
}
