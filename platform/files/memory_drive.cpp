// The control calls of dos_environment.h for memory drives, and DrivePathOf.
#include <memory>

#include "platform/files/dos_environment.h"
#include "platform/files/dos_path.h"
#include "platform/files/memory_store.h"

namespace platform::files {
namespace {

// Lets a caller set up and inspect a drive held in memory by its letter. Each call on an existing
// drive finds the MemoryStore behind the letter, splits the '/'-separated path into names and
// hands both to the store. A letter that has no drive, or whose drive has another kind of store,
// gives null here, and the calls turn that into false, nothing or an empty list. DrivePathOf goes
// the other way, from a DOS path to such a '/' path.
MemoryStore* MemoryStoreOf(char letter) {
    const auto drive = DriveOfLetter(letter);
    return drive ? dynamic_cast<MemoryStore*>(StoreOf(*drive)) : nullptr;
}

// The names of a '/'-separated path; nothing for a "." or ".." among them, which no store holds.
std::optional<std::vector<std::string>> NamesOf(std::string_view path) {
    // Empty names are dropped, so "A//B/" gives A and B, and an empty path gives no names, which
    // stands for the root.
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name == "." || name == "..") return std::nullopt;
        if (!name.empty()) names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

}  // namespace

void MapMemoryDrive(char letter, uint64_t capacity) {
    if (const auto drive = DriveOfLetter(letter)) {
        MapDriveStore(*drive, std::make_shared<MemoryStore>(capacity));
    }
}

bool PutMemoryFile(char letter, std::string_view path, std::span<const uint8_t> bytes) {
    MemoryStore* store = MemoryStoreOf(letter);
    const auto names = NamesOf(path);
    return store != nullptr && names && store->PutFile(*names, bytes);
}

bool PutMemoryFile(char letter, std::string_view path, std::string_view bytes) {
    return PutMemoryFile(letter, path,
                         std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool PutMemoryFolder(char letter, std::string_view path) {
    MemoryStore* store = MemoryStoreOf(letter);
    const auto names = NamesOf(path);
    return store != nullptr && names && store->PutFolder(*names);
}

std::optional<std::vector<uint8_t>> ReadMemoryFile(char letter, std::string_view path) {
    const MemoryStore* store = MemoryStoreOf(letter);
    const auto names = NamesOf(path);
    if (store == nullptr || !names) return std::nullopt;
    return store->ReadFile(*names);
}

std::vector<MemoryEntry> ListMemoryDrive(char letter) {
    const MemoryStore* store = MemoryStoreOf(letter);
    return store != nullptr ? store->List() : std::vector<MemoryEntry>{};
}

// A store found here implies that the letter has a drive, so the optional can be dereferenced
// below. The current folder goes back to the root because the folder it named is gone.
void ClearMemoryDrive(char letter) {
    MemoryStore* store = MemoryStoreOf(letter);
    if (store == nullptr) return;
    store->Clear();
    (void)ChangeFolder(ResolvedPath{*DriveOfLetter(letter), {}, true});
}

// The drive letter is left out of the result, and the root gives an empty string rather than
// nothing. Whether the path exists isn't checked.
std::optional<std::string> DrivePathOf(std::string_view dosPath) {
    ResolvedPath resolved;
    if (ResolveDosPath(dosPath, CodePage::Oem850, resolved) != kDosOk) return std::nullopt;
    std::string path;
    for (const std::string& name : resolved.components) {
        if (!path.empty()) path += '/';
        path += name;
    }
    return path;
}

}  // namespace platform::files
