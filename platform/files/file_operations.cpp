// Deleting files and making and removing folders, with MS-DOS's refusals.
#include "platform/files/file_operations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/attributes.h"
#include "platform/files/folder_listings.h"

namespace platform::files {
DosError DeleteDosFile(const ResolvedPath& path) {
    if (!path.exists) return kDosFileNotFound;
    const std::string host = path.HostPath();
    struct stat status {};
    if (lstat(host.c_str(), &status) != 0) return DosErrorOf(errno);
    if (S_ISDIR(status.st_mode)) return kDosAccessDenied;
    if (stat(host.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode) || IsReadOnlyMode(status.st_mode)) return kDosAccessDenied;
    }
    FolderChange change(host);
    if (unlink(host.c_str()) != 0) return DosErrorOf(errno);
    change.Removed();
    return kDosOk;
}

DosError MakeDosFolder(const ResolvedPath& path) {
    if (path.exists || path.components.empty()) return kDosAccessDenied;
    const std::string host = path.HostPath();
    FolderChange change(host);
    if (mkdir(host.c_str(), 0777) == 0) {
        change.FolderAdded();
        return kDosOk;
    }
    return errno == EEXIST ? kDosAccessDenied : DosErrorOf(errno);
}

DosError RemoveDosFolder(const ResolvedPath& path) {
    if (!path.exists) return kDosPathNotFound;
    const std::string host = path.HostPath();
    struct stat status {};
    if (stat(host.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return kDosPathNotFound;
    for (int drive = 0; drive < kDriveCount; ++drive) {
        if (IsDriveMapped(drive) && CurrentFolderOf(drive).HostPath() == host) {
            return kDosCurrentDirectory;
        }
    }
    if (path.components.empty()) return kDosAccessDenied;
    FolderChange change(host);
    if (rmdir(host.c_str()) == 0) {
        change.Removed();
        return kDosOk;
    }
    return errno == ENOENT ? kDosPathNotFound : kDosAccessDenied;
}

}  // namespace platform::files
