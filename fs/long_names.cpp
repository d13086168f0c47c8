// The long-file-name services and their run-time counterparts.
//
// Register use (interrupt 21h):
//   7139h make directory    DS:DX path
//   7141h delete file       DS:DX path, CL 25h / CH 0 attribute masks, SI 0 (no wildcards, so
//                           the masks do not apply)
//   7160h get short name    DS:SI path, ES:DI a buffer of a full path's size, CX 0001h
// Each call starts from cleared register and segment records, so no register carries a stale
// value into the service.
#include "fs/long_names.h"

#include <direct.h>
#include <io.h>
#include <string.h>

#include "common/bounded_copy.h"
#include "fs/dos_call.h"
#include "fs/path_map.h"
#include "common/globals.h"

namespace {

constexpr uint16_t kMakeDirectory = 0x7139;
constexpr uint16_t kDeleteFile = 0x7141;
constexpr uint16_t kShortPathName = 0x7160;
constexpr uint16_t kDeleteAttributes = 0x0025;  // CL archive, system, hidden, read-only; CH 0
constexpr uint16_t kGetShortPath = 0x0001;      // CL 1: short path name, CH 0
constexpr int kMappedSize = 300;                // MapPathName's output for a path of up to 299
constexpr int kMinShortNameSize = 80;           // smallest out that GetShortName accepts
constexpr int kNameBufferSize = 261;            // a full path as 7160h writes it

}  // namespace

int MakeDir(const char* path) {
    if (longNames) return CallDos(kMakeDirectory, 0, 0, 0, path, nullptr) ? 0 : -1;
    char mapped[kMappedSize];  // the 8.3 form of path
    MapPathName(path, mapped);
    return _mkdir(mapped);
}

int RemoveFile(const char* path) {
    if (longNames) return CallDos(kDeleteFile, 0, kDeleteAttributes, 0, path, nullptr) ? 0 : -1;
    char mapped[kMappedSize];  // the 8.3 form of path
    MapPathName(path, mapped);
    return _unlink(mapped);
}

/* The service fills a whole path buffer whatever out's size is, so it writes into a buffer of
   its own and the name is copied into out only when it fits in size bytes. */
int GetShortName(const char* path, char* out, int size) {
    if (longNames) {
        union _REGS registers = {};
        struct _SREGS segments = {};
        if (size < kMinShortNameSize) return 0;
        out[0] = '\0';
        char name[kNameBufferSize];  // the short path as the service writes it
        name[0] = '\0';
        segments.ds = _FP_SEG(path);
        registers.x.si = _FP_OFF(path);
        segments.es = _FP_SEG(name);
        registers.x.di = _FP_OFF(name);
        registers.x.cx = kGetShortPath;
        if (!CallDos(kShortPathName, &registers, &segments)) return 0;
        name[kNameBufferSize - 1] = '\0';
        const size_t length = strlen(name);
        if (length >= static_cast<size_t>(size)) return 0;
        memcpy(out, name, length + 1);
        return static_cast<int>(length);
    }
    if (size < 1) return 0;
    return CopyBounded(out, size, path);
}
