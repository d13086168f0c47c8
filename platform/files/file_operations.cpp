// Deleting files and making and removing folders, with MS-DOS's refusals.
#include "platform/files/file_operations.h"

#include "platform/files/attributes.h"

namespace platform::files {

// Works on the result of an earlier resolution: exists is taken from the path, while folder and
// read-only are asked of the store now.
DosError DeleteDosFile(const ResolvedPath& path) {
    if (!path.exists) return kDosFileNotFound;
    FileStore* store = path.Store();
    if (store == nullptr) return kDosPathNotFound;
    // A link whose target is gone has no status and is deleted all the same.
    EntryStatus status;
    if (store->Status(path.components, status) == kDosOk &&
        (status.folder || (status.attributes & kAttrReadOnly))) {
        return kDosAccessDenied;
    }
    return store->Delete(path.components);
}

DosError MakeDosFolder(const ResolvedPath& path) {
    // The empty component list is the drive's root, which can't be created.
    if (path.exists || path.components.empty()) return kDosAccessDenied;
    FileStore* store = path.Store();
    return store != nullptr ? store->MakeFolder(path.components) : kDosPathNotFound;
}

DosError RemoveDosFolder(const ResolvedPath& path) {
    if (!path.exists) return kDosPathNotFound;
    FileStore* store = path.Store();
    EntryStatus status;
    if (store == nullptr || store->Status(path.components, status) != kDosOk || !status.folder) {
        return kDosPathNotFound;
    }
    // Compares keys and not paths, since two drives may show one host folder. With C: on "/" and
    // D: on "/home", D:'s root being current also blocks removal of C:\home.
    const std::string key = store->Key(path.components);
    for (int drive = 0; drive < kDriveCount; ++drive) {
        if (!IsDriveMapped(drive)) continue;
        const ResolvedPath current = CurrentFolderOf(drive);
        if (StoreOf(drive)->Key(current.components) == key) return kDosCurrentDirectory;
    }
    // Comes after the loop, so a root that is some drive's current folder gives
    // kDosCurrentDirectory and any other root kDosAccessDenied.
    if (path.components.empty()) return kDosAccessDenied;
    return store->RemoveFolder(path.components);
}

}  // namespace platform::files
