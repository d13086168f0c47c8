// The host folders a host store has been into, kept between calls: each one open (the calls on
// its entries name them relative to the folder's descriptor, so the host walks one name and
// not the whole path), watched (folder_watch.h) and, once a call needed its entries, listed
// with their short names (folder_listing.h). What this process changes is written into the
// listings as it changes them; what others change comes in with the watch's events. Nothing
// about a folder is read from the host twice while it is kept.
//
// Folders are reached from the drive's root by their names without following symbolic links,
// so that a path always stays where its names say. A link among the names is followed only when
// what it names lies inside the folder that holds the link (the real paths compared): then no
// link inside a folder leads out of it, whatever that folder is (the destination of an
// extraction is one), while a link to a subfolder beside it works as the subfolder does.
//
// At most kMostOpenFolders folders are kept open, and beside the listing of the folder in use
// listings of kMostListedBytes in all; the least recently used go first. A folder holding more
// than kMostListedEntries entries is listed anew at each look that needs its entries.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/file_store.h"
#include "platform/files/folder_listing.h"
#include "platform/files/folder_watch.h"

namespace platform::files {

constexpr size_t kMostOpenFolders = 256;
constexpr size_t kMostListedBytes = 512 << 10;
constexpr size_t kMostListedEntries = 150000;

// A kept folder.
struct HostFolder {
    HostFolder* parent = nullptr;
    std::string name;      // its name in the parent; empty for the root
    std::string hostPath;  // where it is on the host, links resolved
    int fd = -1;           // open for reading, as a folder
    int watch = -1;        // -1: not watched; what is kept of it holds for one look
    dev_t device = 0;
    ino_t inode = 0;
    std::shared_ptr<FolderListing> listing;  // null until a call needed the entries
    bool keptListing = false;                // the listing is kept (else read for one call)
    std::unordered_map<std::string, std::unique_ptr<HostFolder>> children;
    uint64_t lastUse = 0;
    // Its short name in the parent's listing, while that listing has had this many changes.
    std::string shortName;
    uint64_t shortNameChanges = UINT64_MAX;

    // A path that reaches the entry name without the host following a link at its end, for
    // the calls that take no folder descriptor (the extended attributes).
    std::string EntryPath(std::string_view entry) const;
};

class HostFolders final : public FolderWatch::Watcher {
public:
    explicit HostFolders(std::string root);
    ~HostFolders() override;
    HostFolders(const HostFolders&) = delete;
    HostFolders& operator=(const HostFolders&) = delete;

    // Takes in what others changed when a look is due; every call of the store starts with it.
    void Look() { FolderWatch::The().Look(); }

    // The kept folder at path below the root, opened as needed; null with kDosPathNotFound when
    // a name on the way is missing, no folder, or a link that leads out of its folder, or with
    // the host's error.
    HostFolder* Folder(StorePath path, DosError& error);
    // The folder's entries, read if need be; null when it cannot be read. The listing is the
    // kept one, changed in place by the store's calls (copied first while a caller holds it).
    FolderListing* Entries(HostFolder& folder);
    Listing SharedEntries(HostFolder& folder);
    // Whether the folder has an entry of this exact name, and its kind (looked up when the
    // listing did not know it).
    bool Entry(HostFolder& folder, std::string_view name, EntryKind& kind);
    // A kept subfolder of that name goes (it was removed or replaced).
    void Forget(HostFolder& folder, std::string_view name);
    // Counts changes of the kept folders that can change what a DOS name resolves to (an entry
    // added or taken away by another process, a folder forgotten).
    uint64_t Generation() const { return generation_; }

    // Opens what a link names when it stays inside the folder that holds it: a folder (as
    // O_RDONLY | O_DIRECTORY) or a regular file (for reading). -1 otherwise.
    int OpenLinkTarget(HostFolder& folder, std::string_view name, bool wantFolder);

    void Changed(int watch, uint32_t mask, std::string_view name) override;
    void Lost() override;
    void Looked() override;

private:
    HostFolder* Root(DosError& error);
    HostFolder* FindFolder(StorePath path, DosError& error);
    void WatchAboveRoot();
    HostFolder* OpenChild(HostFolder& parent, const std::string& name, DosError& error);
    bool Prepare(HostFolder& folder);
    void Drop(HostFolder& folder);
    void Close(HostFolder& folder);
    void EvictFolders();
    void EvictListings(const HostFolder* keep);
    void ForEach(HostFolder& from, const std::function<void(HostFolder&)>& visit);
    void Prune(HostFolder& folder);

    std::string rootPath_;
    std::unique_ptr<HostFolder> root_;
    int rootParentWatch_ = -1;  // the folder that holds the root, watched for the root's name
    std::string rootName_;
    std::unordered_map<int, std::vector<HostFolder*>> byWatch_;
    size_t openFolders_ = 0;
    uint64_t clock_ = 0;
    uint64_t generation_ = 0;
    bool pruneAtLook_ = false;  // something is kept that only one look may use
    uint64_t closings_ = 0;     // folders closed so far
    // The folders found last, while no folder was closed since.
    struct Found {
        HostFolder* folder = nullptr;
        std::vector<std::string> path;
        uint64_t closings = 0;
    };
    std::array<Found, 8> found_;
    size_t nextFound_ = 0;
};

// The real host path of an open descriptor, or "" when the host does not tell it.
std::string RealPathOf(int fd);
// Whether a real host path lies at or below a folder's real path.
bool LiesWithin(std::string_view path, std::string_view folder);
// What an entry is by its status (not following a link).
EntryKind KindOfMode(mode_t mode);

}  // namespace platform::files
