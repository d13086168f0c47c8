// The tree of kept host folders: opened below the root name by name, listed with getdents,
// kept current by the watch's events.
#include "platform/files/host_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

#include "platform/files/pinned_files.h"

namespace platform::files {
namespace {

// Keeps a tree of open host folders below one root, so that a path is resolved name by name from
// descriptors and listings already in memory. Folder walks the tree and extends it, Entries reads
// a folder's names when they are not kept, and Entry tells what a name is. Changed corrects the
// tree from the watch's events, Lost discards it, and Looked prunes what no watch keeps current. A
// pointer to a folder is good only until that folder is closed; closings_ counts closings so that
// remembered pointers can be told to be stale.
bool ProcAvailable() {
    static const bool available = access("/proc/self/fd", X_OK) == 0;
    return available;
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

EntryKind KindOfType(unsigned char type) {
    switch (type) {
        case DT_REG:
            return EntryKind::File;
        case DT_DIR:
            return EntryKind::Folder;
        case DT_LNK:
            return EntryKind::Link;
        case DT_UNKNOWN:
            return EntryKind::Unknown;
        default:
            return EntryKind::Other;
    }
}

// The entries of an open folder, or false when it cannot be read.
bool ReadEntries(int fd, std::vector<NamedEntry>& entries) {
    // The descriptor stays open and is read again once its listing was dropped; without the rewind
    // the second reading would start at the end and find nothing. An O_PATH descriptor from
    // OpenFolderAt fails here.
    if (lseek(fd, 0, SEEK_SET) != 0) return false;
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        const ssize_t got = getdents64(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            // Advanced before the names are tested, so that skipping "." and ".." does not read
            // the same record again.
            at += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            entries.push_back(NamedEntry{std::string(name), KindOfType(entry->d_type)});
        }
    }
}

// A folder to work in: readable (it can be listed and watched), else at least passable.
int OpenFolderAt(int parentFd, const char* name, int extraFlags) {
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
    if (fd < 0 && errno == EACCES)
        fd = openat(parentFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC | extraFlags);
    return fd;
}

}  // namespace

// Through the descriptor the path still leads into this folder after the folder was renamed on the
// host.
std::string HostFolder::EntryPath(std::string_view entry) const {
    if (ProcAvailable()) return Join("/proc/self/fd/" + std::to_string(fd), entry);
    return Join(hostPath, entry);
}

std::string RealPathOf(int fd) {
    if (!ProcAvailable()) return {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char buffer[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
    // readlink cuts a long path without an error, so a result that fills the buffer counts as cut.
    // One that does not begin with a slash is no path.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer || buffer[0] != '/') return {};
    return std::string(buffer, static_cast<size_t>(length));
}

// Compares whole components: within "/a/b" lie "/a/b" itself and "/a/b/c", where a slash follows
// the prefix, but not "/a/bc", where a "c" does. "/" is apart because it already ends in the
// slash.
bool LiesWithin(std::string_view path, std::string_view folder) {
    if (folder == "/") return !path.empty() && path.front() == '/';
    if (!path.starts_with(folder)) return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

EntryKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::Link;
    return EntryKind::Other;
}

HostFolders::HostFolders(std::string root) : rootPath_(std::move(root)) {
    FolderWatch::The().Register(this);
}

HostFolders::~HostFolders() {
    // The folders give back their watches one by one while this object is still registered;
    // Unregister comes last and takes out what is left.
    if (root_) Close(*root_);
    root_.reset();
    if (rootParentWatch_ >= 0) FolderWatch::The().Remove(rootParentWatch_, this);
    FolderWatch::The().Unregister(this);
}

HostFolder* HostFolders::Root(DosError& error) {
    // Also the way back after Drop or Lost has discarded the tree: the next use opens the root by
    // its path again.
    if (!root_) {
        auto root = std::make_unique<HostFolder>();
        root->hostPath = rootPath_;
        root->fd = OpenFolderAt(AT_FDCWD, rootPath_.c_str(), 0);
        if (root->fd < 0) {
            error = errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : DosErrorOf(errno);
            return nullptr;
        }
        ++openFolders_;
        root_ = std::move(root);
        Prepare(*root_);
        WatchAboveRoot();
    }
    root_->lastUse = ++clock_;
    return root_.get();
}

// A folder that is open is removed without an event of its own until the last descriptor of it
// is closed; its parent's watch tells at once. So the root's parent is watched for its name.
void HostFolders::WatchAboveRoot() {
    // This watch outlives the root it was made for, so a root opened again later finds it in
    // place.
    if (rootParentWatch_ >= 0 || rootPath_ == "/") return;
    const size_t slash = rootPath_.rfind('/');
    if (slash == std::string::npos) return;
    const std::string parent = slash == 0 ? "/" : rootPath_.substr(0, slash);
    rootName_ = rootPath_.substr(slash + 1);
    const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    rootParentWatch_ = FolderWatch::The().Add(fd, parent, this);
    // The watch is on the folder and not on the descriptor, which is no longer needed.
    close(fd);
}

bool HostFolders::Prepare(HostFolder& folder) {
    struct stat status {};
    if (fstat(folder.fd, &status) != 0) return false;
    folder.device = status.st_dev;
    folder.inode = status.st_ino;
    // The watch is made before the folder is first listed, so a change during the reading is
    // queued and put into the listing at a later look.
    folder.watch = FolderWatch::The().Add(folder.fd, folder.hostPath, this);
    if (folder.watch >= 0) {
        byWatch_[folder.watch].push_back(&folder);
    } else {
        pruneAtLook_ = true;
    }
    return true;
}

HostFolder* HostFolders::Folder(StorePath path, DosError& error) {
    // The calls on one member name its folder, and those on the way to it, again and again.
    for (const Found& found : found_) {
        // A remembered pointer may belong to a folder that is gone. It is used only if nothing at
        // all was closed since it was noted, which the count tells without touching the folder.
        if (found.folder != nullptr && found.closings == closings_ &&
            std::equal(path.begin(), path.end(), found.path.begin(), found.path.end())) {
            found.folder->lastUse = ++clock_;
            return found.folder;
        }
    }
    HostFolder* folder = FindFolder(path, error);
    if (folder != nullptr) {
        Found& slot = found_[nextFound_];
        // The slots are filled in turn, so the result remembered longest ago is overwritten.
        nextFound_ = (nextFound_ + 1) % found_.size();
        slot.folder = folder;
        slot.path.assign(path.begin(), path.end());
        slot.closings = closings_;
    }
    return folder;
}

HostFolder* HostFolders::FindFolder(StorePath path, DosError& error) {
    HostFolder* folder = Root(error);
    for (size_t i = 0; folder != nullptr && i < path.size(); ++i) {
        const auto child = folder->children.find(path[i]);
        if (child != folder->children.end()) {
            folder = child->second.get();
            folder->lastUse = ++clock_;
        } else {
            folder = OpenChild(*folder, path[i], error);
        }
    }
    return folder;
}

// Opens a folder below parent and hangs it into the tree, following a link only as far as
// OpenLinkTarget allows. Anything that is no folder, or cannot be opened, gives null and
// kDosPathNotFound.
HostFolder* HostFolders::OpenChild(HostFolder& parent, const std::string& name, DosError& error) {
    error = kDosPathNotFound;
    EntryKind kind = EntryKind::Unknown;
    if (!Entry(parent, name, kind)) return nullptr;
    int fd = -1;
    std::string hostPath;
    if (kind == EntryKind::Folder) {
        // With O_NOFOLLOW a folder that was replaced by a link fails to open, and the new kind
        // found below sends it the way of links.
        fd = OpenFolderAt(parent.fd, name.c_str(), O_NOFOLLOW);
        if (fd < 0 && (errno == ELOOP || errno == ENOTDIR || errno == ENOENT)) {
            // Changed behind the listing: looked at again.
            struct stat status {};
            kind = fstatat(parent.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
                       ? KindOfMode(status.st_mode)
                       : EntryKind::Unknown;
            // Entry has just been through Entries, so this listing is shared with no one and can
            // be changed in place.
            if (FolderListing* listing = parent.listing.get()) {
                const size_t entry = listing->Find(name);
                if (entry != FolderListing::kNone) {
                    if (kind == EntryKind::Unknown) {
                        listing->Remove(entry);
                    } else {
                        listing->SetKind(entry, kind);
                    }
                    ++generation_;
                }
            }
        }
        hostPath = Join(parent.hostPath, name);
    }
    if (fd < 0 && kind == EntryKind::Link) {
        fd = OpenLinkTarget(parent, name, true);
        if (fd >= 0) hostPath = RealPathOf(fd);
        // Without /proc the descriptor gives no path, and the link is resolved by name instead.
        if (fd >= 0 && hostPath.empty()) {
            char resolved[PATH_MAX];
            if (realpath(Join(parent.hostPath, name).c_str(), resolved) != nullptr)
                hostPath = resolved;
        }
    }
    if (fd < 0) return nullptr;
    if (openFolders_ >= kMostOpenFolders) EvictFolders();
    auto child = std::make_unique<HostFolder>();
    child->parent = &parent;
    child->name = name;
    child->hostPath = std::move(hostPath);
    child->fd = fd;
    child->lastUse = ++clock_;
    ++openFolders_;
    HostFolder* made = child.get();
    parent.children[name] = std::move(child);
    Prepare(*made);
    error = kDosOk;
    return made;
}

// Opens what a link leads to if that lies within the link's own folder, else gives -1. For a link
// in "/r/a", a target "/r/a/sub" is accepted and "/r/b" refused. The caller owns the descriptor
// returned.
int HostFolders::OpenLinkTarget(HostFolder& folder, std::string_view name, bool wantFolder) {
    const std::string text(name);
    // Following the link, but opening nothing that is not what is wanted: O_DIRECTORY fails
    // on anything else before it is opened, and O_PATH opens no file for reading.
    const int fd =
        openat(folder.fd, text.c_str(), (wantFolder ? O_RDONLY | O_DIRECTORY : O_PATH) | O_CLOEXEC);
    if (fd < 0) return -1;
    std::string real = RealPathOf(fd);
    if (real.empty()) {
        char resolved[PATH_MAX];
        if (realpath(Join(folder.hostPath, name).c_str(), resolved) != nullptr) real = resolved;
    }
    // The path tested is that of what was opened where /proc is there, so changing the link
    // afterwards does not change the answer.
    if (real.empty() || !LiesWithin(real, folder.hostPath)) {
        close(fd);
        return -1;
    }
    if (wantFolder) return fd;
    struct stat status {};
    int readable = -1;
    // The regular file is opened for reading through the descriptor already checked, not by its
    // name, which could lead elsewhere by now.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const std::string viaFd = "/proc/self/fd/" + std::to_string(fd);
        readable = open(viaFd.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    }
    close(fd);
    return readable;
}

// The listing to read or change, null when the folder cannot be listed. It belongs to the folder
// and may be dropped at a later look or eviction, so the pointer is not to be kept.
FolderListing* HostFolders::Entries(HostFolder& folder) {
    if (folder.listing) {
        // Someone still holds a listing given out by SharedEntries. The folder goes on with a
        // copy, so that changes do not show in theirs.
        if (folder.listing.use_count() > 1)
            folder.listing = std::make_shared<FolderListing>(*folder.listing);
        return folder.listing.get();
    }
    std::vector<NamedEntry> entries;
    if (!ReadEntries(folder.fd, entries)) return nullptr;
    const std::vector<PinnedShortName> pins = PinnedNamesIn(folder.device, folder.inode);
    // Without a watch the listing would go stale unnoticed, and one with too many names is not
    // worth its memory; both serve until the next look.
    folder.keptListing = folder.watch >= 0 && entries.size() <= kMostListedEntries;
    folder.listing =
        std::make_shared<FolderListing>(FolderListing::Numbered(std::move(entries), pins));
    if (folder.keptListing) {
        EvictListings(&folder);
    } else {
        pruneAtLook_ = true;
    }
    return folder.listing.get();
}

Listing HostFolders::SharedEntries(HostFolder& folder) {
    if (!Entries(folder)) return nullptr;
    return folder.listing;
}

// Tells whether the folder has the name and what kind it is, without following a link.
bool HostFolders::Entry(HostFolder& folder, std::string_view name, EntryKind& kind) {
    const std::string text(name);
    FolderListing* listing = Entries(folder);
    // A folder that may be passed through but not listed still answers for single names.
    if (listing == nullptr) {
        struct stat status {};
        if (fstatat(folder.fd, text.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
        kind = KindOfMode(status.st_mode);
        return true;
    }
    const size_t entry = listing->Find(name);
    if (entry == FolderListing::kNone) return false;
    kind = listing->Kind(entry);
    // Some file systems give no kind with the names, and events do not tell files from links. The
    // kind is found at the first question and noted, so later ones cost no call.
    if (kind == EntryKind::Unknown) {
        struct stat status {};
        if (fstatat(folder.fd, text.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            listing->Remove(entry);
            ++generation_;
            return false;
        }
        kind = KindOfMode(status.st_mode);
        listing->SetKind(entry, kind);
    }
    return true;
}

void HostFolders::Forget(HostFolder& folder, std::string_view name) {
    // The name may be a view into the child itself, as Drop and EvictFolders pass it, so it is not
    // read after the erase.
    const auto child = folder.children.find(std::string(name));
    if (child == folder.children.end()) return;
    Close(*child->second);
    folder.children.erase(child);
    ++generation_;
}

// Releases the descriptors, watches and listings of a folder and all below it. The object itself
// stays, and the caller has to destroy it or take it out of its parent.
void HostFolders::Close(HostFolder& folder) {
    // Raised first, which makes every result remembered by Folder invalid at once.
    ++closings_;
    for (auto& [name, child] : folder.children) Close(*child);
    folder.children.clear();
    if (folder.watch >= 0) {
        auto& holders = byWatch_[folder.watch];
        std::erase(holders, &folder);
        if (holders.empty()) byWatch_.erase(folder.watch);
        // Gives back the one hold that Prepare took for this folder. If the same host folder is
        // also kept under another path, that one's hold keeps the watch alive.
        FolderWatch::The().Remove(folder.watch, this);
        folder.watch = -1;
    }
    if (folder.fd >= 0) {
        close(folder.fd);
        folder.fd = -1;
        --openFolders_;
    }
    folder.listing.reset();
}

// Closes the folder and takes it out of the tree; the reference is dangling afterwards.
void HostFolders::Drop(HostFolder& folder) {
    ++generation_;
    if (folder.parent == nullptr) {
        Close(folder);
        root_.reset();
        return;
    }
    HostFolder& parent = *folder.parent;
    Forget(parent, folder.name);
}

// Visits a folder before its subfolders. The visitor must not add or remove folders, since the
// children are being walked; the evictions therefore pick one first and act after the walk.
void HostFolders::ForEach(HostFolder& from, const std::function<void(HostFolder&)>& visit) {
    visit(from);
    for (auto& [name, child] : from.children) ForEach(*child, visit);
}

// The least recently used folder without kept subfolders goes.
void HostFolders::EvictFolders() {
    if (!root_) return;
    HostFolder* oldest = nullptr;
    ForEach(*root_, [&](HostFolder& folder) {
        // The root has no parent and is not chosen, nor is a folder with kept subfolders, as
        // closing it would close them too.
        if (folder.parent != nullptr && folder.children.empty() &&
            (oldest == nullptr || folder.lastUse < oldest->lastUse))
            oldest = &folder;
    });
    if (oldest != nullptr) Forget(*oldest->parent, oldest->name);
}

// Drops kept listings, least recently used first, until those other than keep's take at most
// kMostListedBytes. The folders stay open and are listed again when asked.
void HostFolders::EvictListings(const HostFolder* keep) {
    if (!root_) return;
    for (;;) {
        size_t bytes = 0;
        HostFolder* oldest = nullptr;
        ForEach(*root_, [&](HostFolder& folder) {
            // The listing just read is spared because the caller is about to use it. Those not
            // marked as kept go at the next look anyway.
            if (!folder.listing || !folder.keptListing || &folder == keep) return;
            bytes += folder.listing->Bytes();
            if (oldest == nullptr || folder.lastUse < oldest->lastUse) oldest = &folder;
        });
        if (bytes <= kMostListedBytes || oldest == nullptr) return;
        oldest->listing.reset();
        ++generation_;
    }
}

void HostFolders::Changed(int watch, uint32_t mask, std::string_view name) {
    if (watch == rootParentWatch_) {
        if (mask & IN_IGNORED) {
            // The kernel has ended this watch; with -1 the next opening of the root can make a new
            // one.
            rootParentWatch_ = -1;
        } else if (name == rootName_ && root_) {
            // Any event for the root's name means that the path may now name another folder, so
            // the whole tree goes and is opened anew at the next use.
            Drop(*root_);
        }
        return;
    }
    const auto found = byWatch_.find(watch);
    if (found == byWatch_.end()) return;
    // Copied because Drop takes folders out of byWatch_ while they are being walked.
    const std::vector<HostFolder*> folders = found->second;
    for (HostFolder* folder : folders) {
        // An earlier drop in this loop may have taken the folder with it.
        const auto still = byWatch_.find(watch);
        if (still == byWatch_.end() ||
            std::find(still->second.begin(), still->second.end(), folder) == still->second.end())
            continue;
        // The folder is gone, has moved away from its place in the tree, or is no longer watched,
        // so nothing kept below it can be relied on.
        if (mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
            Drop(*folder);
            continue;
        }
        if (name.empty()) continue;
        // A folder not listed yet is not read for an event, since a later reading finds the change
        // anyway. Entries is called for its copy of a shared listing.
        FolderListing* listing = folder->listing ? Entries(*folder) : nullptr;
        const size_t entry = listing ? listing->Find(name) : FolderListing::kNone;
        if (mask & (IN_DELETE | IN_MOVED_FROM)) {
            if (entry != FolderListing::kNone) {
                listing->Remove(entry);
                ++generation_;
            }
            // Done without a listing too: a kept subfolder of that name would otherwise go on
            // answering for a folder that has left.
            Forget(*folder, name);
        } else if (mask & (IN_CREATE | IN_MOVED_TO)) {
            // The event tells only folders from the rest; Entry finds out later whether it is a
            // file or a link.
            const EntryKind kind = (mask & IN_ISDIR) ? EntryKind::Folder : EntryKind::Unknown;
            if (listing && entry == FolderListing::kNone) {
                listing->Add(name, kind);
                ++generation_;
            } else if (listing && (mask & IN_MOVED_TO)) {
                // Something else was moved over the entry.
                listing->SetKind(entry, kind);
                ++generation_;
            } else if (listing && kind == EntryKind::Folder &&
                       listing->Kind(entry) != EntryKind::Folder) {
                listing->SetKind(entry, kind);
                ++generation_;
            }
            // A folder kept under this name is not the one that was moved in.
            if (mask & IN_MOVED_TO) Forget(*folder, name);
        }
    }
}

void HostFolders::Lost() {
    if (!root_) return;
    // With events missing it is unknown which listings are wrong, so all go. The watch above the
    // root stays.
    Close(*root_);
    root_.reset();
    ++generation_;
}

// What no watch keeps current is forgotten at each look: the listings of unwatched folders and
// of those too large to keep, and the subfolders of unwatched folders.
void HostFolders::Looked() {
    if (!root_ || !pruneAtLook_) return;
    // Cleared before the walk, because Prune sets it again when an unwatched folder remains.
    pruneAtLook_ = false;
    Prune(*root_);
}

// Below a watched folder only listings too large to keep go, and the walk continues. An unwatched
// folder loses its listing and its whole subtree, since even the names leading there may have
// changed.
void HostFolders::Prune(HostFolder& folder) {
    if (folder.listing && (folder.watch < 0 || !folder.keptListing)) {
        folder.listing.reset();
        ++generation_;
    }
    if (folder.watch < 0) {
        if (!folder.children.empty()) ++generation_;
        for (auto& [name, child] : folder.children) Close(*child);
        folder.children.clear();
        // Whatever is listed or opened below it before the next look has to be forgotten then as
        // well.
        pruneAtLook_ = true;  // the folder itself stays, unwatched
        return;
    }
    for (auto& [name, child] : folder.children) Prune(*child);
}

}  // namespace platform::files
