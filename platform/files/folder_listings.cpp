#include "platform/files/folder_listings.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <unordered_map>

namespace platform::files {
namespace {

// A folder modified more recently than this may change again within the same tick of its
// file system's clock, and its listing is not kept: a file system with times finer than a
// second ticks at least every jiffy (at most 10 ms on Linux); one without (FAT keeps two
// seconds) is given three.
constexpr auto kSettledFine = std::chrono::milliseconds(100);
constexpr auto kSettledCoarse = std::chrono::seconds(3);
// The entries kept in all, about 100 bytes each; the least used folder goes first.
constexpr size_t kMostEntries = 20000;

struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modified = 0;  // nanoseconds since the epoch
    bool operator==(const Stamp&) const = default;
};

using Entries = std::shared_ptr<std::vector<FolderEntry>>;

struct Kept {
    Stamp stamp;
    Entries entries;  // handed out as a Listing; changed in place while nobody else holds it
    uint64_t lastUse = 0;
};

struct Cache {
    std::unordered_map<std::string, Kept> folders;
    size_t entries = 0;
    uint64_t uses = 0;
};

Cache& TheCache() {
    static Cache instance;
    return instance;
}

int64_t Nanoseconds(const timespec& time) {
    return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

bool StampOf(const std::string& folder, Stamp& stamp) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    stamp = Stamp{status.st_dev, status.st_ino, Nanoseconds(status.st_mtim)};
    return true;
}

bool Settled(const Stamp& stamp) {
    using std::chrono::nanoseconds;
    const int64_t now =
        std::chrono::duration_cast<nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const bool fine = stamp.modified % 1000000000 != 0;
    const auto margin = fine ? nanoseconds(kSettledFine) : nanoseconds(kSettledCoarse);
    return now - stamp.modified > margin.count();
}

// The entries with their short names, numbered in byte order of the names.
Entries Numbered(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::vector<std::string> shortNames = AssignShortNames(names);
    auto entries = std::make_shared<std::vector<FolderEntry>>(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        (*entries)[i] = FolderEntry{std::move(names[i]), std::move(shortNames[i])};
    return entries;
}

void Drop(Cache& c, std::unordered_map<std::string, Kept>::iterator it) {
    c.entries -= it->second.entries->size();
    c.folders.erase(it);
}

void Keep(const std::string& folder, const Stamp& stamp, Entries entries) {
    Cache& c = TheCache();
    if (auto it = c.folders.find(folder); it != c.folders.end()) Drop(c, it);
    if (entries->size() > kMostEntries) return;
    while (c.entries + entries->size() > kMostEntries && !c.folders.empty()) {
        auto oldest = std::min_element(
            c.folders.begin(), c.folders.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        Drop(c, oldest);
    }
    c.entries += entries->size();
    c.folders[folder] = Kept{stamp, std::move(entries), ++c.uses};
}

// The kept listing of a folder this process has just changed, with the folder's time now in
// stamp; null when none is kept (or the folder cannot be looked at any more: then none is).
Kept* KeptAfterChange(const std::string& folder, Stamp& stamp) {
    Cache& c = TheCache();
    auto it = c.folders.find(folder);
    if (it == c.folders.end()) return nullptr;
    if (!StampOf(folder, stamp)) {
        Drop(c, it);
        return nullptr;
    }
    return &it->second;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Listing HostListing(const std::string& hostFolder, const ReadNames& read) {
    Stamp stamp;
    if (!StampOf(hostFolder, stamp)) return nullptr;
    Cache& c = TheCache();
    if (auto it = c.folders.find(hostFolder); it != c.folders.end()) {
        if (it->second.stamp == stamp) {
            it->second.lastUse = ++c.uses;
            return it->second.entries;
        }
        Drop(c, it);
    }
    auto names = read();
    if (!names) return nullptr;
    Entries entries = Numbered(std::move(*names));
    if (Settled(stamp)) Keep(hostFolder, stamp, entries);
    return entries;
}

Listing NumberedListing(std::vector<std::string> names) {
    return Numbered(std::move(names));
}

FolderChange::FolderChange(const std::string& hostPath) : folder_(ParentOf(hostPath)) {
    const size_t slash = hostPath.rfind('/');
    name_ = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    Cache& c = TheCache();
    auto it = c.folders.find(folder_);
    if (it == c.folders.end()) return;
    Stamp stamp;
    if (!StampOf(folder_, stamp) || !(it->second.stamp == stamp)) Drop(c, it);
}

// A valid 8.3 name without '~' whose short form no entry holds takes that form and changes no
// other entry's: aliases always hold a '~'. Any other name numbers the folder anew.
void FolderChange::FileAdded() {
    Cache& c = TheCache();
    Stamp stamp;
    Kept* found = KeptAfterChange(folder_, stamp);
    if (!found) return;
    Kept& kept = *found;
    const auto at = std::lower_bound(
        kept.entries->begin(), kept.entries->end(), name_,
        [](const FolderEntry& entry, const std::string& name) { return entry.hostName < name; });
    if (at != kept.entries->end() && at->hostName == name_) {
        kept.stamp = stamp;  // an existing file written anew
        return;
    }
    const auto own = ValidShortNameOf(name_);
    const bool alone =
        own && own->find('~') == std::string::npos &&
        std::none_of(kept.entries->begin(), kept.entries->end(),
                     [&](const FolderEntry& entry) { return entry.shortName == *own; });
    if (alone && c.entries < kMostEntries) {
        const auto index = at - kept.entries->begin();
        if (kept.entries.use_count() > 1)
            kept.entries = std::make_shared<std::vector<FolderEntry>>(*kept.entries);
        kept.entries->insert(kept.entries->begin() + index, FolderEntry{name_, *own});
        kept.stamp = stamp;
        ++c.entries;
        return;
    }
    std::vector<std::string> names;
    names.reserve(kept.entries->size() + 1);
    for (const FolderEntry& entry : *kept.entries) names.push_back(entry.hostName);
    names.push_back(name_);
    Keep(folder_, stamp, Numbered(std::move(names)));
}

void FolderChange::FolderAdded() {
    FileAdded();
    const std::string made = folder_ == "/" ? "/" + name_ : folder_ + "/" + name_;
    Stamp stamp;
    if (StampOf(made, stamp)) Keep(made, stamp, std::make_shared<std::vector<FolderEntry>>());
}

// Taking away an entry whose short name is its own form, without '~', that no other name
// could claim changes no other entry's short name; any other removal numbers the folder anew.
void FolderChange::Removed() {
    Cache& c = TheCache();
    const std::string removed = folder_ == "/" ? "/" + name_ : folder_ + "/" + name_;
    if (auto own = c.folders.find(removed); own != c.folders.end()) Drop(c, own);
    Stamp stamp;
    Kept* found = KeptAfterChange(folder_, stamp);
    if (!found) return;
    Kept& kept = *found;
    const auto at = std::find_if(kept.entries->begin(), kept.entries->end(),
                                 [&](const FolderEntry& entry) { return entry.hostName == name_; });
    if (at == kept.entries->end()) {
        kept.stamp = stamp;
        return;
    }
    const std::string shortName = at->shortName;
    const bool alone =
        shortName.find('~') == std::string::npos &&
        std::none_of(kept.entries->begin(), kept.entries->end(), [&](const FolderEntry& entry) {
            return entry.hostName != name_ && ValidShortNameOf(entry.hostName) == shortName;
        });
    if (alone) {
        const auto index = at - kept.entries->begin();
        if (kept.entries.use_count() > 1)
            kept.entries = std::make_shared<std::vector<FolderEntry>>(*kept.entries);
        kept.entries->erase(kept.entries->begin() + index);
        kept.stamp = stamp;
        --c.entries;
        return;
    }
    std::vector<std::string> names;
    for (const FolderEntry& entry : *kept.entries)
        if (entry.hostName != name_) names.push_back(entry.hostName);
    Keep(folder_, stamp, Numbered(std::move(names)));
}

void ForgetListings() {
    Cache& c = TheCache();
    c.folders.clear();
    c.entries = 0;
}

}  // namespace platform::files
