// Folder creation along a path. MakeDir fails for folders that exist; that is ignored here.
#include "fs/folders.h"

#include <direct.h>
#include <string.h>

#include "common/bounded_copy.h"
#include "fs/dos_call.h"
#include "fs/long_names.h"

namespace {

constexpr size_t kDriveRootLength = 3;  // "C:\": CreatePathDirs looks behind it
constexpr size_t kMinFolderLength = 4;  // shorter paths are a drive or a root
constexpr int kFolderSize = 260;        // folder part and parent path

/* The parent of path: its drive followed by its folder part, less one trailing separator.
   The folder part of the run-time's split ends in the last backslash or slash, and one of
   either is dropped, so the parent is always shorter than path and the recursion in
   CreateParentDirs ends. */
void FormParent(const char* path, char* parent) {
    char whole[kFolderSize];  // path, cut to 259 characters so that its parts fit
    CopyBounded(whole, kFolderSize, path);

    char drive[_MAX_DRIVE];    // "C:" or empty
    char folder[kFolderSize];  // "\DIR\SUB\" or empty
    _splitpath(whole, drive, folder, nullptr, nullptr);

    size_t used = 0;
    for (const char* c = drive; *c != '\0' && used + 1 < kFolderSize; ++c) parent[used++] = *c;
    for (const char* c = folder; *c != '\0' && used + 1 < kFolderSize; ++c) parent[used++] = *c;
    if (used > 0 && (parent[used - 1] == '\\' || parent[used - 1] == '/')) --used;
    parent[used] = '\0';
}

}  // namespace

int PathKind(const char* path) {
    union _REGS registers = {};
    struct _SREGS segments = {};
    segments.ds = _FP_SEG(path);
    registers.x.dx = _FP_OFF(path);
    if (!CallDos(0x4300, &registers, &segments)) return kPathMissing;
    return (registers.x.cx & 0x10) != 0 ? kPathFolder : kPathFile;
}

int FileAlongPath(const char* path) {
    char along[kFolderSize];  // path up to one of its separators
    CopyBounded(along, kFolderSize, path);
    if (strlen(along) < kDriveRootLength) return 0;
    for (char* separator = strchr(along + kDriveRootLength, '\\'); separator != nullptr;
         separator = strchr(separator + 1, '\\')) {
        *separator = '\0';
        const int kind = PathKind(along);
        *separator = '\\';
        if (kind == kPathFile) return 1;
    }
    return 0;
}

void CreatePathDirs(char* path) {
    if (strlen(path) < kDriveRootLength) return;
    for (char* separator = strchr(path + kDriveRootLength, '\\'); separator != nullptr;
         separator = strchr(separator + 1, '\\')) {
        *separator = '\0';
        MakeDir(path);
        *separator = '\\';
    }
}

void CreateParentDirs(const char* path) {
    if (strlen(path) < kMinFolderLength) return;
    char parent[kFolderSize];  // drive and folder part of path
    FormParent(path, parent);
    CreateParentDirs(parent);
    MakeDir(path);
}

int EnsureFolder(const char* path) {
    if (strlen(path) < kMinFolderLength) return 0;
    char parent[kFolderSize];  // drive and folder part of path
    FormParent(path, parent);
    CreateParentDirs(parent);
    return MakeDir(path) >= 0 ? 1 : 0;
}
