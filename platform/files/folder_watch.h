// How the file services learn what others change in the host folders they keep (host_folders.h):
// one inotify instance of the process watches every kept folder, and its events are taken in
// at each look. Every change of a watched folder's entries by any process is queued before the
// call that made it returns, so a look sees everything done before it.
//
// When a look is due:
//   - by default before every call that relies on what is kept;
//   - once the program runs under the window manager (LookAfterYields), at the first such call
//     after the program has yielded, that is looked at its message queue. Under Windows 3.1
//     other programs run only while a program yields, and the extraction yields once per member:
//     a change made between two members is seen by the second one, and the calls of one member
//     (make its folders, delete the old file, create, date, attributes) cost no look at all.
//
// A folder that cannot be watched (no inotify, no watches left, or a network file system,
// whose changes from other machines inotify does not see) is kept for one look only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::files {

class FolderWatch {
public:
    // Told of each event of its watches.
    class Watcher {
    public:
        virtual ~Watcher() = default;
        // An entry of the watched folder changed (mask: inotify's IN_ bits), or the folder
        // itself (name empty).
        virtual void Changed(int watch, uint32_t mask, std::string_view name) = 0;
        // Events were lost: nothing kept can be trusted.
        virtual void Lost() = 0;
        // A look was taken: what cannot be watched is forgotten.
        virtual void Looked() = 0;
    };

    static FolderWatch& The();

    // A watch on the folder open as folderFd (hostPath names it for hosts without /proc);
    // -1 when it cannot be watched.
    int Add(int folderFd, const std::string& hostPath, Watcher* watcher);
    // The watcher no longer needs the watch (it goes when no watcher holds it).
    void Remove(int watch, Watcher* watcher);
    void Register(Watcher* watcher);
    void Unregister(Watcher* watcher);

    // Takes in the events since the last look when a look is due.
    void Look();
    // How many looks were taken: what the file services learnt of an entry between two looks
    // (by making it) holds while this stays the same.
    uint64_t Looks() const { return looks_; }

    void LookAfterYields(bool afterYields);
    void Yielded() { ++yields_; }

private:
    FolderWatch() = default;
    int Instance();

    int fd_ = -2;  // -2: not made yet; -1: inotify is not to be had
    bool afterYields_ = false;
    uint64_t yields_ = 0;
    uint64_t lookedAtYield_ = UINT64_MAX;
    uint64_t looks_ = 0;
};

}  // namespace platform::files
