// Drive letters, current folders and the resolution of DOS paths to the names of a store.
#include "platform/files/dos_path.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/files/dos_environment.h"
#include "platform/files/host_store.h"
#include "platform/files/short_names.h"

namespace platform::files {

using codepages::DecodeToUtf8;
using codepages::EqualIgnoringCase;

namespace {

constexpr int kDriveC = 2;

struct Drive {
    std::shared_ptr<FileStore> store;  // none: the drive is not mapped
    std::vector<std::string> current;  // the drive's current folder below its root
};

struct DriveTable {
    std::array<Drive, kDriveCount> drives{};
    int current = kDriveC;
};

// The drive whose root is the longest one holding a canonical host path.
std::optional<ResolvedPath> MatchDrive(const DriveTable& table, const std::string& canonical) {
    std::optional<ResolvedPath> best;
    size_t bestDepth = 0;
    for (int drive = 0; drive < kDriveCount; ++drive) {
        const Drive& entry = table.drives[drive];
        const std::string* root = entry.store ? entry.store->HostRoot() : nullptr;
        if (root == nullptr) continue;
        auto below = ComponentsBelow(*root, canonical);
        if (!below) continue;
        const size_t depth = SplitHostPath(*root).size();
        if (!best || depth > bestDepth || (depth == bestDepth && drive == kDriveC)) {
            best = ResolvedPath{drive, std::move(*below), true};
            bestDepth = depth;
        }
    }
    return best;
}

void Adopt(DriveTable& table) {
    const auto cwd = HostWorkingFolder();
    if (!cwd) return;
    if (auto match = MatchDrive(table, CanonicalHostPath(*cwd))) {
        table.current = match->drive;
        table.drives[match->drive].current = std::move(match->components);
    }
}

void SetDefaults(DriveTable& table) {
    table = DriveTable{};
    table.drives[kDriveC] = Drive{std::make_shared<HostStore>("/"), {}};
    Adopt(table);
}

DriveTable& Table() {
    static DriveTable table = [] {
        DriveTable initial;
        SetDefaults(initial);
        return initial;
    }();
    return table;
}

enum class LookupResult { Found, Missing, FolderUnusable };

// Finds a DOS name among the entries of a folder of the store. The folder's path is the first
// names of path, the name looked for follows them.
LookupResult Lookup(const FileStore& store, std::vector<std::string>& path, const std::string& name,
                    std::string& storeName) {
    path.push_back(name);
    const DosError probe = store.Probe(path);
    path.pop_back();
    if (probe == kDosOk) {
        storeName = name;
        return LookupResult::Found;
    }
    if (probe != kDosFileNotFound) return LookupResult::FolderUnusable;
    const auto entries = ListFolder(store, path);
    if (!entries) return LookupResult::FolderUnusable;
    // Short names are unique in a folder, so they settle which of several names that differ
    // only in case is meant ("Readme.Txt" beside readme.txt and README.TXT); a single match
    // without regard to case is found either way, as a valid 8.3 name is its own short name.
    // Short names are upper-case OEM: the name is put in that form once to be compared.
    if (auto upper = codepages::EncodeFromUtf8(name, CodePage::Oem850)) {
        for (char& c : *upper) c = static_cast<char>(codepages::UpperOem(static_cast<uint8_t>(c)));
        for (const FolderEntry& entry : *entries) {
            if (entry.shortName == *upper) {
                storeName = entry.hostName;
                return LookupResult::Found;
            }
        }
    }
    for (const FolderEntry& entry : *entries) {
        if (EqualIgnoringCase(entry.hostName, name)) {
            storeName = entry.hostName;
            return LookupResult::Found;
        }
    }
    return LookupResult::Missing;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool HasForbiddenCharacter(std::string_view name, bool wildcardsAllowed) {
    for (const char c : name) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20) return true;
        if (c == '<' || c == '>' || c == '|' || c == '"' || c == ':') return true;
        if (!wildcardsAllowed && (c == '*' || c == '?')) return true;
    }
    return false;
}

struct Part {
    std::string name;
    bool storeName;  // already a store name (from the current folder): no lookup
};

// The store names that the folder parts of DOS paths resolved to, kept between calls: a
// program that works on many files of a folder names it again and again, and finding every
// component in its folder costs a look at the store for each. A kept folder is taken without a
// look of its own: the lookup of the last part finds it missing when it is gone (then the path
// is resolved anew), and a folder put in its place under the same name is the one the path
// names.
constexpr size_t kMostKeptFolders = 4096;

std::unordered_map<std::string, std::vector<std::string>>& KeptFolders() {
    static std::unordered_map<std::string, std::vector<std::string>> folders;
    return folders;
}

// The key of the first count parts on a drive: the names as given, store names told apart.
std::string FolderKey(int drive, const std::vector<Part>& parts, size_t count) {
    std::string key(1, static_cast<char>('A' + drive));
    for (size_t i = 0; i < count; ++i) {
        key += parts[i].storeName ? '\x01' : '\x02';
        key += parts[i].name;
    }
    return key;
}

void KeepFolder(const std::string& key, const std::vector<std::string>& components) {
    auto& folders = KeptFolders();
    if (folders.size() >= kMostKeptFolders) folders.clear();
    folders[key] = components;
}

// Whether a kept folder is still there as a folder.
bool StillThere(const FileStore& store, StorePath folder) {
    EntryStatus status;
    return store.Status(folder, status) == kDosOk && status.folder;
}

}  // namespace

FileStore* StoreOf(int drive) {
    return drive >= 0 && drive < kDriveCount ? Table().drives[drive].store.get() : nullptr;
}

FileStore* ResolvedPath::Store() const {
    return StoreOf(drive);
}

StorePath ResolvedPath::Folder() const {
    return StorePath(components).first(components.empty() ? 0 : components.size() - 1);
}

std::string ResolvedPath::HostPath() const {
    const FileStore* store = Store();
    const auto* host = store != nullptr ? dynamic_cast<const HostStore*>(store) : nullptr;
    return host != nullptr ? host->PathOf(components) : std::string();
}

DosError ResolveDosPath(std::string_view path, CodePage page, ResolvedPath& out,
                        bool wildcardsInName) {
    DriveTable& table = Table();
    if (path.empty()) return kDosFileNotFound;
    if (path.size() > kMaxDosPath) return kDosPathNotFound;
    const std::string text = DecodeToUtf8(path, page);
    size_t position = 0;
    int drive = table.current;
    if (text.size() >= 2 && text[1] == ':') {
        const char letter = text[0];
        if (letter >= 'a' && letter <= 'z') {
            drive = letter - 'a';
        } else if (letter >= 'A' && letter <= 'Z') {
            drive = letter - 'A';
        } else {
            return kDosPathNotFound;
        }
        position = 2;
    }
    const std::shared_ptr<FileStore> store = table.drives[drive].store;
    if (!store) return kDosPathNotFound;

    std::vector<Part> parts;
    if (position >= text.size() || !IsSeparator(text[position])) {
        for (auto& name : CurrentFolderOf(drive).components) parts.push_back({name, true});
    }
    std::vector<std::string_view> pieces;
    for (size_t start = position; start <= text.size();) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        if (end > start) pieces.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        const bool last = i + 1 == pieces.size();
        if (piece == ".") continue;
        if (piece == "..") {
            if (parts.empty()) return kDosPathNotFound;
            parts.pop_back();
            continue;
        }
        while (!piece.empty() && (piece.back() == '.' || piece.back() == ' ')) {
            piece.remove_suffix(1);
        }
        if (piece.empty()) return kDosPathNotFound;
        if (HasForbiddenCharacter(piece, wildcardsInName && last)) {
            return last ? kDosFileNotFound : kDosPathNotFound;
        }
        parts.push_back({std::string(piece), false});
    }

    ResolvedPath resolved;
    resolved.drive = drive;
    const size_t folderParts = parts.empty() ? 0 : parts.size() - 1;
    const std::string key = folderParts > 0 ? FolderKey(drive, parts, folderParts) : std::string();
    size_t first = 0;
    if (folderParts > 0) {
        if (const auto it = KeptFolders().find(key); it != KeptFolders().end()) {
            resolved.components = it->second;
            first = folderParts;
        }
    }
    const bool kept = first > 0;  // the folder part came from the kept folders
    // A kept folder that is gone: the path is resolved anew, part by part.
    const auto anew = [&] {
        KeptFolders().erase(key);
        return ResolveDosPath(path, page, out, wildcardsInName);
    };
    bool lastFound = false;  // the last part was found in its folder
    for (size_t i = first; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::string storeName;
        if (parts[i].storeName) {
            storeName = parts[i].name;
        } else if (last && wildcardsInName && HasWildcards(parts[i].name)) {
            if (kept && !StillThere(*store, resolved.components)) return anew();
            resolved.components.push_back(parts[i].name);
            out = std::move(resolved);
            return kDosOk;
        } else {
            switch (Lookup(*store, resolved.components, parts[i].name, storeName)) {
                case LookupResult::Found:
                    lastFound = last;
                    break;
                case LookupResult::FolderUnusable:
                    if (kept) return anew();
                    return kDosPathNotFound;
                case LookupResult::Missing:
                    if (!last) return kDosPathNotFound;
                    resolved.components.push_back(parts[i].name);
                    out = std::move(resolved);
                    return kDosOk;
            }
        }
        resolved.components.push_back(storeName);
        if (i + 1 == folderParts) KeepFolder(key, resolved.components);
    }
    resolved.exists = lastFound || store->Probe(resolved.components) == kDosOk;
    if (kept && !resolved.exists && !StillThere(*store, resolved.Folder())) return anew();
    out = std::move(resolved);
    return kDosOk;
}

DosError ResolveProgramPath(const char* path, CodePage page, ResolvedPath& out) {
    if (path == nullptr) return kDosFileNotFound;
    // A path longer than kMaxDosPath is refused; looking a little further finds its end.
    const size_t length = strnlen(path, kMaxDosPath + 1);
    return ResolveDosPath(std::string_view(path, length), page, out);
}

std::optional<std::string> DosFormOf(const ResolvedPath& path, NameForm form) {
    const FileStore* store = path.Store();
    if (store == nullptr) return std::nullopt;
    std::string out;
    out += static_cast<char>('A' + path.drive);
    out += ':';
    if (path.components.empty()) return out + '\\';
    const StorePath components(path.components);
    for (size_t i = 0; i < path.components.size(); ++i) {
        const std::string& name = path.components[i];
        const bool exists = i + 1 < path.components.size() || path.exists;
        out += '\\';
        if (exists) {
            const auto longForm = form == NameForm::Long ? LongFormOf(name) : std::nullopt;
            out += longForm ? *longForm : ShortNameIn(*store, components.first(i), name);
        } else {
            const auto given = form == NameForm::Long ? LongFormOf(name) : ValidShortNameOf(name);
            if (!given) return std::nullopt;
            out += *given;
        }
    }
    return out;
}

NameForm ProgramNameForm() {
    return LongNamesAvailable() ? NameForm::Long : NameForm::Short;
}

std::optional<int> DriveOfLetter(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return std::nullopt;
}

bool IsDriveMapped(int drive) {
    return StoreOf(drive) != nullptr;
}

int CurrentDrive() {
    return Table().current;
}

ResolvedPath CurrentFolderOf(int drive) {
    DriveTable& table = Table();
    Drive& entry = table.drives[drive];
    if (drive == table.current && entry.store) {
        if (auto below = entry.store->WorkingFolder()) entry.current = std::move(*below);
    }
    return ResolvedPath{drive, entry.current, true};
}

DosError ChangeDrive(int drive) {
    if (!IsDriveMapped(drive)) return kDosInvalidDrive;
    DriveTable& table = Table();
    CurrentFolderOf(table.current);  // remember where the drive we leave stood
    Drive& entry = table.drives[drive];
    if (entry.store->Enter(entry.current) != kDosOk) {
        entry.current.clear();
        const DosError error = entry.store->Enter(entry.current);
        if (error != kDosOk) return error;
    }
    table.current = drive;
    return kDosOk;
}

DosError ChangeFolder(const ResolvedPath& folder) {
    FileStore* store = folder.Store();
    EntryStatus status;
    if (store == nullptr || store->Status(folder.components, status) != kDosOk || !status.folder) {
        return kDosPathNotFound;
    }
    DriveTable& table = Table();
    if (folder.drive == table.current) {
        const DosError error = store->Enter(folder.components);
        if (error != kDosOk) return error;
    }
    table.drives[folder.drive].current = folder.components;
    return kDosOk;
}

std::optional<ResolvedPath> ResolveHostPath(std::string_view hostPath) {
    const std::string canonical = CanonicalHostPath(hostPath);
    auto match = MatchDrive(Table(), canonical);
    if (match) match->exists = match->Store()->Probe(match->components) == kDosOk;
    return match;
}

void MapDriveFolder(int drive, const std::string& hostFolder) {
    MapDriveStore(drive, std::make_shared<HostStore>(CanonicalHostPath(hostFolder)));
}

void MapDriveStore(int drive, std::shared_ptr<FileStore> store) {
    Table().drives[drive] = Drive{std::move(store), {}};
    KeptFolders().clear();
}

void UnmapDriveFolder(int drive) {
    Table().drives[drive] = Drive{};
    KeptFolders().clear();
}

void ResetDrives() {
    SetDefaults(Table());
    KeptFolders().clear();
}

void AdoptHostWorkingFolder() {
    Adopt(Table());
}

}  // namespace platform::files
