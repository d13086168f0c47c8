// The store of a drive that shows a host folder: the host's file system below it, reached
// through the kept folders (host_folders.h), each call on an entry relative to its folder.
//
// What the store refuses beyond what MS-DOS would:
//   - a symbolic link is never changed, and nothing is changed through one: opening it for
//     writing, creating, deleting or setting attributes by its name fail with access denied.
//     It may be read through while what it names lies inside its folder (a folder there is
//     passed through, a file read); a link leading out of its folder is an entry that exists
//     and that nothing reaches through;
//   - a FIFO, socket or device is an entry that exists and cannot be written: it is never
//     opened on the host (an open for reading gives a handle that reads nothing), so that no
//     call blocks on it or wakes a device;
//   - a file in use (pinned_files.h) is not emptied, deleted, written or given other
//     attributes or dates: those fail as with a sharing violation.
#pragma once

#include <memory>
#include <string>

#include "platform/files/file_store.h"
#include "platform/files/host_folders.h"

namespace platform::files {

// A host descriptor that the handles and the store share: closed with the last that holds it.
struct SharedDescriptor {
    explicit SharedDescriptor(int descriptor) : fd(descriptor) {}
    ~SharedDescriptor() { Close(); }
    SharedDescriptor(const SharedDescriptor&) = delete;
    SharedDescriptor& operator=(const SharedDescriptor&) = delete;
    int Close();
    int fd;
};
using Descriptor = std::shared_ptr<SharedDescriptor>;

class HostStore final : public FileStore {
public:
    // root: an absolute host folder without a trailing '/' (except "/" itself).
    explicit HostStore(std::string root);

    std::string PathOf(StorePath path) const;

    DosError Probe(StorePath path) const override;
    std::optional<std::vector<std::string>> Names(StorePath folder) const override;
    Listing List(StorePath folder) const override;
    DosError Lookup(StorePath folder, const std::string& name,
                    std::string& storeName) const override;
    DosError KindOf(StorePath path, EntryKind& kind) const override;
    std::string ShortNameOf(StorePath folder, const std::string& name) const override;
    DosError Status(StorePath path, EntryStatus& status) const override;
    DosError SetAttributes(StorePath path, uint8_t attributes) override;
    DosError Open(StorePath path, Access access, std::unique_ptr<StoreFile>& file) override;
    DosError Create(StorePath path, uint8_t attributes, std::unique_ptr<StoreFile>& file) override;
    DosError Delete(StorePath path) override;
    DosError MakeFolder(StorePath path) override;
    DosError RemoveFolder(StorePath path) override;
    DosError Enter(StorePath folder) override;
    std::optional<std::vector<std::string>> WorkingFolder() const override;
    const std::string* HostRoot() const override { return &root_; }
    std::string Key(StorePath path) const override { return PathOf(path); }
    void CatchUp() const override { folders_.Look(); }
    uint64_t NameChanges() const override { return folders_.Generation(); }
    void Forget() override { folders_.Lost(); }
    // Pins the short names on the way to an entry and the volume pattern of its folder, for the
    // module's name as GetModuleFileName gives it (pinned_files.h).
    void PinNamesOnTheWay(StorePath path) const;

private:
    void BeginCall() const;

    // The file this store made (or emptied) last, held open while its name stays its own: the
    // program opens it again at once to give it its date, then sets its attributes. What its
    // status is holds until the host is looked at again (a look reads it anew).
    struct Made {
        const HostFolder* folder = nullptr;
        std::string name;
        Descriptor file;
        struct stat status {};
        StoredBits stored;
        uint64_t looks = 0;       // the look its status belongs to
        uint64_t generation = 0;  // the kept folders' count of name changes when it was made
    };

    // Where the entry of a path (not empty) is: its kept folder, and what it is there.
    struct Located {
        HostFolder* folder = nullptr;
        bool exists = false;
        EntryKind kind = EntryKind::Unknown;
    };

    // The kept folder that holds the last name of a path (not empty).
    HostFolder* FolderOf(StorePath path, DosError& error) const;
    // Every call on one entry starts so: the host looked at when due, the folder reached.
    DosError Locate(StorePath path, Located& at) const;
    // An entry that is gone leaves the folder's listing.
    void TakeOut(HostFolder& folder, const std::string& name) const;
    // The status of an entry that is a file or folder itself, not followed if it is a link.
    DosError EntryStatusAt(HostFolder& folder, const std::string& name, struct stat& status) const;
    // Whether the existing file is in use (pinned_files.h).
    bool InUse(HostFolder& folder, const std::string& name, const struct stat& status) const;
    Made* MadeHere(const HostFolder& folder, const std::string& name) const;

    std::string root_;
    mutable HostFolders folders_;
    mutable Made made_;
};

// The names of a host path between its '/' separators.
std::vector<std::string> SplitHostPath(std::string_view path);
// The host path made absolute, with its symbolic links resolved as far as it exists.
std::string CanonicalHostPath(std::string_view hostPath);
// The components of a canonical host path below root, when root holds it.
std::optional<std::vector<std::string>> ComponentsBelow(const std::string& root,
                                                        const std::string& path);
// The host's working folder.
std::optional<std::string> HostWorkingFolder();

}  // namespace platform::files
