// The process's inotify instance and the watchers of its watches.
#include "platform/files/folder_watch.h"

#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace platform::files {
namespace {

// Carries the kernel's change events for folders to the objects that keep something about them.
// Add places a watch and notes its holder; Look drains the queue, finds the holders by watch
// number and calls Changed, then tells each registered watcher that a look was taken. A watcher
// has to Register to hear of lost events and of looks, and to Unregister before it is destroyed,
// since plain pointers are kept. Writes to a file's contents are not in the mask and bring no
// event.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// File systems whose folders change from other machines too, where inotify sees only what
// this machine does: NFS, SMB and CIFS, FUSE (sshfs and the like), 9P, Ceph, AFS, Coda.
bool IsNetworkFileSystem(int folderFd) {
    struct statfs info {};
    // A folder whose file system cannot be told counts as a network one and gets no watch.
    if (fstatfs(folderFd, &info) != 0) return true;
    switch (static_cast<uint32_t>(info.f_type)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x65735546:  // FUSE
        case 0x01021997:  // 9P
        case 0x00C36400:  // Ceph
        case 0x5346414F:  // AFS
        case 0x73757245:  // Coda
            return true;
        default:
            return false;
    }
}

// inotify gives the same number again for a folder already watched, so a watch has a list of
// holders, and one watcher can stand in it twice.
struct Registry {
    std::unordered_map<int, std::vector<FolderWatch::Watcher*>> byWatch;
    std::vector<FolderWatch::Watcher*> watchers;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

FolderWatch& FolderWatch::The() {
    static FolderWatch watch;
    return watch;
}

int FolderWatch::Instance() {
    if (fd_ == -2) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The failure is remembered, so inotify is tried once and Add gives -1 from then on.
        if (fd_ < 0) fd_ = -1;
    }
    return fd_;
}

int FolderWatch::Add(int folderFd, const std::string& hostPath, Watcher* watcher) {
    if (Instance() < 0 || IsNetworkFileSystem(folderFd)) return -1;
    // Through the descriptor, so that the watch is on the folder that is open, whatever its
    // path names by now.
    const std::string viaFd = "/proc/self/fd/" + std::to_string(folderFd);
    int watch = inotify_add_watch(fd_, viaFd.c_str(), kWatchedEvents);
    if (watch < 0 && errno == ENOENT)
        watch = inotify_add_watch(fd_, hostPath.c_str(), kWatchedEvents);
    if (watch < 0) return -1;
    TheRegistry().byWatch[watch].push_back(watcher);
    return watch;
}

void FolderWatch::Remove(int watch, Watcher* watcher) {
    auto& byWatch = TheRegistry().byWatch;
    const auto it = byWatch.find(watch);
    if (it == byWatch.end()) return;
    auto& holders = it->second;
    // One entry goes per call, to match the one each Add put in; the kernel's watch ends with the
    // last.
    if (const auto at = std::find(holders.begin(), holders.end(), watcher); at != holders.end())
        holders.erase(at);
    if (holders.empty()) {
        byWatch.erase(it);
        if (fd_ >= 0) inotify_rm_watch(fd_, watch);
    }
}

void FolderWatch::Register(Watcher* watcher) {
    TheRegistry().watchers.push_back(watcher);
}

void FolderWatch::Unregister(Watcher* watcher) {
    Registry& registry = TheRegistry();
    std::erase(registry.watchers, watcher);
    for (auto it = registry.byWatch.begin(); it != registry.byWatch.end();) {
        std::erase(it->second, watcher);
        if (it->second.empty()) {
            if (fd_ >= 0) inotify_rm_watch(fd_, it->first);
            it = registry.byWatch.erase(it);
        } else {
            ++it;
        }
    }
}

void FolderWatch::LookAfterYields(bool afterYields) {
    afterYields_ = afterYields;
    lookedAtYield_ = UINT64_MAX;
}

void FolderWatch::Look() {
    if (afterYields_) {
        // With yields_ at 3 the first call looks and notes 3, further calls return here, and the
        // next look comes once Yielded has made it 4.
        if (lookedAtYield_ == yields_) return;
        lookedAtYield_ = yields_;
    }
    ++looks_;
    Registry& registry = TheRegistry();
    if (fd_ >= 0) {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            // A read gives as many whole events as fit. One takes at most 16 + 256 bytes, so a
            // read of less than 65536 - 272 = 65264 bytes had room for another and found none.
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    for (Watcher* watcher : std::vector(registry.watchers)) watcher->Lost();
                    continue;
                }
                const auto it = registry.byWatch.find(event->wd);
                // Events still queued for a removed watch, its final IN_IGNORED among them, have
                // no holder and are passed over.
                if (it == registry.byWatch.end()) continue;
                const std::string_view name =
                    event->len > 0 ? std::string_view(event->name, strnlen(event->name, event->len))
                                   : std::string_view();
                // The list is copied because a watcher may call Remove while it is told, which
                // shrinks or erases the list being walked.
                for (Watcher* watcher : std::vector(it->second))
                    watcher->Changed(event->wd, event->mask, name);
                if (event->mask & IN_IGNORED) registry.byWatch.erase(event->wd);
            }
            // A buffer not filled was all there was.
            if (static_cast<size_t>(got) + sizeof(inotify_event) + 256 < sizeof buffer) break;
        }
    }
    for (Watcher* watcher : std::vector(registry.watchers)) watcher->Looked();
}

}  // namespace platform::files
