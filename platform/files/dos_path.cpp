// Drive letters, current folders and the resolution of DOS paths to the names of a store.
#include "platform/files/dos_path.h"

#include <array>
#include <cstring>
#include <optional>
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

// Finds a DOS name among the entries of a folder of the store (FileStore::Lookup).
LookupResult Lookup(const FileStore& store, const std::vector<std::string>& folder,
                    const std::string& name, std::string& storeName) {
    const DosError error = store.Lookup(folder, name, storeName);
    if (error == kDosOk) return LookupResult::Found;
    return error == kDosFileNotFound ? LookupResult::Missing : LookupResult::FolderUnusable;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Which bytes no DOS name takes (1), and the wildcards (2).
constexpr std::array<uint8_t, 256> kNameBytes = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 1;
    for (const char c : std::string_view("<>|\":")) table[static_cast<uint8_t>(c)] = 1;
    table['*'] = table['?'] = 2;
    return table;
}();

bool HasForbiddenCharacter(std::string_view name, bool wildcardsAllowed) {
    const uint8_t refused = wildcardsAllowed ? 1 : 3;
    for (const char c : name) {
        if (kNameBytes[static_cast<uint8_t>(c)] & refused) return true;
    }
    return false;
}

// A name in UTF-8: an ASCII one is its own.
std::string Utf8Of(std::string_view text, CodePage page) {
    return codepages::IsAscii(text) ? std::string(text) : DecodeToUtf8(text, page);
}

// The store names that the folder parts of DOS paths resolved to, kept between calls: a
// program that works on many files of a folder names it again and again, and finding every
// component in its folder costs a look at the store for each. The folder part is kept by its
// text as the program wrote it (drive, code page and the text up to the last separator of a
// path that starts at a root), so that a path whose folder is kept costs the lookup of its last
// name only. A kept folder is taken without a look of its own: the lookup of the last part finds
// it unusable when it is gone (then the path is resolved anew), and a folder put in its place
// under the same name is the one the path names. A store that learns of others' changes tells
// by its count of name changes when a kept resolution may no longer hold.
constexpr size_t kMostKeptFolders = 256;

struct KeptFolder {
    uint64_t nameChanges;  // the store's count when the folder was resolved
    std::vector<std::string> components;
};

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

using KeptFolderMap = std::unordered_map<std::string, KeptFolder, TextHash, std::equal_to<>>;

KeptFolderMap& KeptFolders() {
    static KeptFolderMap folders;
    return folders;
}

// Where a path's folder part and last name lie in its text, for a path that starts at a root
// ("C:\DIR\NAME", "\DIR\NAME").
struct RootedPath {
    int drive;
    size_t folderStart;  // the first separator
    size_t nameStart;    // behind the last separator
};

std::optional<RootedPath> SplitRooted(std::string_view path, int currentDrive) {
    RootedPath split{currentDrive, 0, 0};
    if (path.size() >= 2 && path[1] == ':') {
        const auto drive = DriveOfLetter(path[0]);
        if (!drive) return std::nullopt;
        split.drive = *drive;
        split.folderStart = 2;
    }
    if (split.folderStart >= path.size() || !IsSeparator(path[split.folderStart]))
        return std::nullopt;
    size_t end = path.size();
    while (end > split.folderStart && !IsSeparator(path[end - 1])) --end;
    split.nameStart = end;
    return split;
}

using FolderTextBuffer = std::array<char, kMaxDosPath + 3>;

// The key of a rooted path's folder part, in buffer.
std::string_view FolderText(std::string_view path, CodePage page, const RootedPath& split,
                            FolderTextBuffer& buffer) {
    const size_t length = split.nameStart - split.folderStart;
    buffer[0] = static_cast<char>('A' + split.drive);
    buffer[1] = page == CodePage::Oem850 ? 'O' : 'A';
    std::memcpy(buffer.data() + 2, path.data() + split.folderStart, length);
    return std::string_view(buffer.data(), length + 2);
}

void KeepFolder(const FileStore& store, std::string_view key,
                const std::vector<std::string>& components) {
    auto& folders = KeptFolders();
    if (folders.size() >= kMostKeptFolders) folders.clear();
    folders.insert_or_assign(std::string(key), KeptFolder{store.NameChanges(), components});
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

namespace {

// A rooted path whose folder part is kept: only its last name is looked up. Returns false when
// the path has to be resolved part by part (no kept folder, or a last name that is no plain
// name); error then stays kDosOk.
bool ResolveInKeptFolder(std::string_view path, CodePage page, ResolvedPath& out, DosError& error) {
    const auto split = SplitRooted(path, CurrentDrive());
    if (!split || split->nameStart >= path.size() || split->nameStart == split->folderStart + 1)
        return false;
    FileStore* store = StoreOf(split->drive);
    if (store == nullptr) return false;
    std::string_view piece = path.substr(split->nameStart);
    while (!piece.empty() && (piece.back() == '.' || piece.back() == ' ')) piece.remove_suffix(1);
    if (piece.empty() || piece == "." || piece == "..") return false;
    FolderTextBuffer buffer;
    const std::string_view key = FolderText(path, page, *split, buffer);
    store->CatchUp();
    const auto kept = KeptFolders().find(key);
    if (kept == KeptFolders().end()) return false;
    if (kept->second.nameChanges != store->NameChanges()) {
        KeptFolders().erase(kept);
        return false;
    }
    const std::string name = Utf8Of(piece, page);
    if (HasForbiddenCharacter(name, false)) {
        error = kDosFileNotFound;
        return true;
    }
    ResolvedPath resolved;
    resolved.drive = split->drive;
    resolved.components = kept->second.components;
    std::string storeName;
    switch (Lookup(*store, resolved.components, name, storeName)) {
        case LookupResult::Found:
            resolved.components.push_back(std::move(storeName));
            resolved.exists = true;
            break;
        case LookupResult::Missing:
            resolved.components.push_back(name);
            break;
        case LookupResult::FolderUnusable:
            KeptFolders().erase(kept);
            return false;
    }
    out = std::move(resolved);
    return true;
}

}  // namespace

DosError ResolveDosPath(std::string_view path, CodePage page, ResolvedPath& out,
                        bool wildcardsInName) {
    DriveTable& table = Table();
    if (path.empty()) return kDosFileNotFound;
    if (path.size() > kMaxDosPath) return kDosPathNotFound;
    DosError error = kDosOk;
    if (!wildcardsInName && ResolveInKeptFolder(path, page, out, error)) return error;
    const std::string text = Utf8Of(path, page);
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

    std::vector<std::string> parts;
    const bool rooted = position < text.size() && IsSeparator(text[position]);
    if (!rooted) parts = CurrentFolderOf(drive).components;
    const size_t fromCurrentFolder = parts.size();  // store names already: no lookup
    std::vector<std::string_view> pieces;
    for (size_t start = position; start <= text.size();) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        if (end > start) pieces.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    size_t looked = fromCurrentFolder;  // parts before this one come from the current folder
    // Whether each part of the text is a name of its own: only then is the text before the last
    // separator the folder of the last part, to be kept by that text.
    bool plainNames = true;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        const bool last = i + 1 == pieces.size();
        if (piece == "." || piece == "..") plainNames = false;
        if (piece == ".") continue;
        if (piece == "..") {
            if (parts.empty()) return kDosPathNotFound;
            parts.pop_back();
            looked = std::min(looked, parts.size());
            continue;
        }
        while (!piece.empty() && (piece.back() == '.' || piece.back() == ' ')) {
            piece.remove_suffix(1);
        }
        if (piece.empty()) return kDosPathNotFound;
        if (HasForbiddenCharacter(piece, wildcardsInName && last)) {
            return last ? kDosFileNotFound : kDosPathNotFound;
        }
        parts.emplace_back(piece);
    }

    ResolvedPath resolved;
    resolved.drive = drive;
    const size_t folderParts = parts.empty() ? 0 : parts.size() - 1;
    // Only the folder of a rooted path is kept, by its text.
    FolderTextBuffer buffer;
    std::string_view key;
    if (rooted && folderParts > 0 && plainNames) {
        const auto split = SplitRooted(path, table.current);
        if (split && split->nameStart < path.size()) key = FolderText(path, page, *split, buffer);
    }
    bool lastFound = false;  // the last part was found in its folder
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool lastPart = i + 1 == parts.size();
        std::string storeName;
        if (i < looked) {
            storeName = parts[i];
        } else if (lastPart && wildcardsInName && HasWildcards(parts[i])) {
            resolved.components.push_back(parts[i]);
            out = std::move(resolved);
            return kDosOk;
        } else {
            switch (Lookup(*store, resolved.components, parts[i], storeName)) {
                case LookupResult::Found:
                    lastFound = lastPart;
                    break;
                case LookupResult::FolderUnusable:
                    return kDosPathNotFound;
                case LookupResult::Missing:
                    if (!lastPart) return kDosPathNotFound;
                    resolved.components.push_back(parts[i]);
                    out = std::move(resolved);
                    return kDosOk;
            }
        }
        resolved.components.push_back(std::move(storeName));
        if (i + 1 == folderParts && !key.empty()) KeepFolder(*store, key, resolved.components);
    }
    resolved.exists = lastFound || store->Probe(resolved.components) == kDosOk;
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

void ForgetListings() {
    for (const Drive& drive : Table().drives)
        if (drive.store) drive.store->Forget();
    KeptFolders().clear();
}

void AdoptHostWorkingFolder() {
    Adopt(Table());
}

}  // namespace platform::files
