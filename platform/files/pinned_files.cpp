// The module's file held open, the short names pinned, the volume pattern and the files opened.
#include "platform/files/pinned_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/files/host_store.h"
#include "platform/files/short_names.h"

namespace platform::files {
namespace {

// A folder is known by device and inode, not by path, so any path leading to it finds the same
// pins.
struct PinnedName {
    dev_t device;  // the folder's
    ino_t inode;
    PinnedShortName pin;
};

// What is held for the running module. A moduleFd of -1 means no module is pinned, and the device
// and inode numbers then say nothing. The descriptors are plain numbers that must be closed by
// hand, which ResetPins does.
struct Pins {
    int moduleFd = -1;
    dev_t moduleDevice = 0;
    ino_t moduleInode = 0;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    std::string moduleName;
    std::vector<PinnedName> names;
    std::optional<FcbPattern> volumePattern;  // in the module's folder
    struct Opened {
        int fd;
        dev_t device;
        ino_t inode;
    };
    std::vector<Opened> opened;
};

// Volumes held open at most: a set of floppies has a few dozen.
constexpr size_t kMostOpened = 128;

Pins& ThePins() {
    static Pins pins;
    return pins;
}

}  // namespace

// Starts by dropping all earlier pins, so names, pattern and opened files must be pinned after it.
// If the file cannot be pinned, the state stays empty.
void PinModule(const std::string& hostPath) {
    ResetPins();
    Pins& pins = ThePins();
    const std::string path = CanonicalHostPath(hostPath);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    // O_NONBLOCK keeps the open from waiting on a pipe, which the check for a regular file then
    // turns away. The open descriptor also keeps the inode number from being given to another file
    // while it is pinned.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    struct stat file {};
    struct stat folder {};
    // "/home/a/X.EXE" gives the folder "/home/a" and the name "X.EXE"; for "/X.EXE" the part
    // before the slash is empty, so the root is named outright.
    const std::string folderPath = slash == 0 ? "/" : path.substr(0, slash);
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || stat(folderPath.c_str(), &folder) != 0) {
        close(fd);
        return;
    }
    pins.moduleFd = fd;
    pins.moduleDevice = file.st_dev;
    pins.moduleInode = file.st_ino;
    pins.folderDevice = folder.st_dev;
    pins.folderInode = folder.st_ino;
    pins.moduleName = path.substr(slash + 1);
}

void PinShortName(dev_t folderDevice, ino_t folderInode, std::string name, uint32_t ordinal) {
    auto& names = ThePins().names;
    for (const PinnedName& pinned : names) {
        // The first pin of a name stands; a later call with another ordinal does not change it.
        if (pinned.device == folderDevice && pinned.inode == folderInode && pinned.pin.name == name)
            return;
    }
    names.push_back(
        PinnedName{folderDevice, folderInode, PinnedShortName{std::move(name), ordinal}});
}

// As the program forms it: up to four leading characters of the name before its last four
// (the dot and the extension), '*', and those four.
void PinVolumePattern(dev_t folderDevice, ino_t folderInode, std::string_view moduleShortName) {
    Pins& pins = ThePins();
    if (folderDevice != pins.folderDevice || folderInode != pins.folderInode) return;
    const size_t n = moduleShortName.size();
    // Shorter names leave no character before the last four. For "DISK1.EXE" n is 9 and lead 4,
    // giving "DISK*.EXE"; for "AB.EXE" lead is 2, giving "AB*.EXE".
    if (n < 5) return;
    const size_t lead = std::min<size_t>(n - 4, 4);
    std::string pattern(moduleShortName.substr(0, lead));
    pattern += '*';
    pattern += moduleShortName.substr(n - 4);
    pins.volumePattern = MakeFcbPattern(pattern);
}

// Goes by the name alone, in whatever folder; IsInUse also asks for the module's folder.
bool IsVolumeName(std::string_view shortName) {
    const Pins& pins = ThePins();
    return pins.volumePattern && MatchesFcbPattern(*pins.volumePattern, shortName);
}

void PinOpenedFile(int fd) {
    auto& opened = ThePins().opened;
    struct stat status {};
    // Once the limit is reached, further files are passed over without a word and those already
    // held stay.
    if (opened.size() >= kMostOpened || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
    for (const Pins::Opened& file : opened)
        if (file.device == status.st_dev && file.inode == status.st_ino) return;
    // A descriptor of our own, so the caller may close fd. While it is open the inode number
    // cannot pass to a new file, which would otherwise seem to be in use.
    const int held = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held >= 0) opened.push_back(Pins::Opened{held, status.st_dev, status.st_ino});
}

std::vector<PinnedShortName> PinnedNamesIn(dev_t folderDevice, ino_t folderInode) {
    std::vector<PinnedShortName> found;
    for (const PinnedName& pinned : ThePins().names) {
        if (pinned.device == folderDevice && pinned.inode == folderInode)
            found.push_back(pinned.pin);
    }
    return found;
}

bool IsModuleFolder(dev_t folderDevice, ino_t folderInode) {
    const Pins& pins = ThePins();
    return pins.moduleFd >= 0 && folderDevice == pins.folderDevice &&
           folderInode == pins.folderInode;
}

// True for the module's file, for a file held open, and for a name in the module's folder that
// fits the volume pattern, even if it was never opened. The first two go by identity, so they hold
// under another name or in another folder.
bool IsInUse(dev_t folderDevice, ino_t folderInode, std::string_view shortName, dev_t device,
             ino_t inode) {
    const Pins& pins = ThePins();
    if (pins.moduleFd >= 0 && device == pins.moduleDevice && inode == pins.moduleInode) return true;
    for (const Pins::Opened& file : pins.opened) {
        if (device == file.device && inode == file.inode) return true;
    }
    return pins.volumePattern && folderDevice == pins.folderDevice &&
           folderInode == pins.folderInode && MatchesFcbPattern(*pins.volumePattern, shortName);
}

// Reaches the file that was pinned even if its name has since been removed or given to another
// file. The name must match the host's spelling exactly. The caller owns the descriptor returned;
// -1 means no match or a failed duplication.
int OpenPinnedModule(dev_t folderDevice, ino_t folderInode, std::string_view name) {
    const Pins& pins = ThePins();
    if (pins.moduleFd < 0 || folderDevice != pins.folderDevice || folderInode != pins.folderInode ||
        name != pins.moduleName)
        return -1;
    return fcntl(pins.moduleFd, F_DUPFD_CLOEXEC, 0);
}

void ResetPins() {
    Pins& pins = ThePins();
    if (pins.moduleFd >= 0) close(pins.moduleFd);
    for (const Pins::Opened& file : pins.opened) close(file.fd);
    // Comes after the closing, as it overwrites the only record of the descriptors. It also sets
    // moduleFd back to -1, so a second reset closes nothing twice.
    pins = Pins{};
}

}  // namespace platform::files
