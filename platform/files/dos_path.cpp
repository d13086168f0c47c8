// Drive letters, current folders and the resolution of DOS paths to host paths.
#include "platform/files/dos_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "platform/files/dos_environment.h"
#include "platform/files/short_names.h"

namespace platform::files {

using codepages::DecodeToUtf8;
using codepages::EqualIgnoringCase;

namespace {

constexpr int kDriveC = 2;

struct Drive {
    bool mapped = false;
    std::string root;                  // absolute host folder, no trailing '/' except for "/"
    std::vector<std::string> current;  // the drive's current folder below its root
};

struct DriveTable {
    std::array<Drive, kDriveCount> drives{};
    int current = kDriveC;
};

std::vector<std::string> SplitHostPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string JoinHostPath(const std::string& root, const std::vector<std::string>& components,
                         size_t count) {
    std::string path = root;
    for (size_t i = 0; i < count; ++i) {
        if (path.empty() || path.back() != '/') path += '/';
        path += components[i];
    }
    return path;
}

std::string CanonicalHostPath(std::string_view hostPath) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(hostPath), error);
    if (error) path = std::filesystem::path(hostPath);
    auto canonical = std::filesystem::weakly_canonical(path, error);
    if (error) canonical = path.lexically_normal();
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The components of path below root, when root holds it.
std::optional<std::vector<std::string>> ComponentsBelow(const std::string& root,
                                                        const std::string& path) {
    const auto rootParts = SplitHostPath(root);
    auto pathParts = SplitHostPath(path);
    if (pathParts.size() < rootParts.size()) return std::nullopt;
    for (size_t i = 0; i < rootParts.size(); ++i) {
        if (rootParts[i] != pathParts[i]) return std::nullopt;
    }
    pathParts.erase(pathParts.begin(), pathParts.begin() + static_cast<ptrdiff_t>(rootParts.size()));
    return pathParts;
}

std::optional<std::string> HostWorkingFolder() {
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    if (error) return std::nullopt;
    return path.string();
}

// The drive whose root is the longest one holding a canonical host path.
std::optional<ResolvedPath> MatchDrive(const DriveTable& table, const std::string& canonical) {
    std::optional<ResolvedPath> best;
    size_t bestDepth = 0;
    for (int drive = 0; drive < kDriveCount; ++drive) {
        const Drive& entry = table.drives[drive];
        if (!entry.mapped) continue;
        auto below = ComponentsBelow(entry.root, canonical);
        if (!below) continue;
        const size_t depth = SplitHostPath(entry.root).size();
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
    table.drives[kDriveC] = Drive{true, "/", {}};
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

// Finds a DOS name among the entries of a host folder.
LookupResult Lookup(const std::string& folder, const std::string& name, std::string& hostName) {
    struct stat status {};
    const std::string candidate = JoinHostPath(folder, {name}, 1);
    if (lstat(candidate.c_str(), &status) == 0) {
        hostName = name;
        return LookupResult::Found;
    }
    if (errno != ENOENT) return LookupResult::FolderUnusable;
    const auto entries = ListFolder(folder);
    if (!entries) return LookupResult::FolderUnusable;
    // Short names are unique in a folder, so they settle which of several names that differ
    // only in case is meant ("Readme.Txt" beside readme.txt and README.TXT); a single match
    // without regard to case is found either way, as a valid 8.3 name is its own short name.
    // Short names are upper-case OEM: the name is put in that form once to be compared.
    if (auto upper = codepages::EncodeFromUtf8(name, CodePage::Oem850)) {
        for (char& c : *upper) c = static_cast<char>(codepages::UpperOem(static_cast<uint8_t>(c)));
        for (const FolderEntry& entry : *entries) {
            if (entry.shortName == *upper) {
                hostName = entry.hostName;
                return LookupResult::Found;
            }
        }
    }
    for (const FolderEntry& entry : *entries) {
        if (EqualIgnoringCase(entry.hostName, name)) {
            hostName = entry.hostName;
            return LookupResult::Found;
        }
    }
    return LookupResult::Missing;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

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
    bool hostName;  // already a host name (from the current folder): no lookup
};

// The host folders that the folder parts of DOS paths resolved to, kept between calls: a
// program that works on many files of a folder names it again and again, and finding every
// component in its folder costs a look at the host for each. A kept folder is taken without a
// look of its own: the lookup of the last part finds it missing when it is gone (then the path
// is resolved anew), and a folder put in its place under the same host path is the one the
// path names.
struct KeptFolder {
    std::vector<std::string> components;
    std::string host;
};

constexpr size_t kMostKeptFolders = 4096;

std::unordered_map<std::string, KeptFolder>& KeptFolders() {
    static std::unordered_map<std::string, KeptFolder> folders;
    return folders;
}

// The key of the first count parts on a drive: the names as given, host names told apart.
std::string FolderKey(int drive, const std::vector<Part>& parts, size_t count) {
    std::string key(1, static_cast<char>('A' + drive));
    for (size_t i = 0; i < count; ++i) {
        key += parts[i].hostName ? '\x01' : '\x02';
        key += parts[i].name;
    }
    return key;
}

bool FindKeptFolder(const std::string& key, std::vector<std::string>& components, std::string& host) {
    const auto& folders = KeptFolders();
    const auto it = folders.find(key);
    if (it == folders.end()) return false;
    components = it->second.components;
    host = it->second.host;
    return true;
}

// Whether the kept folder is still there as a folder.
bool StillThere(const std::string& host) {
    struct stat status {};
    return stat(host.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void KeepFolder(const std::string& key, const std::vector<std::string>& components, const std::string& host) {
    auto& folders = KeptFolders();
    if (folders.size() >= kMostKeptFolders) folders.clear();
    folders[key] = KeptFolder{components, host};
}

}  // namespace

std::string ResolvedPath::HostPath() const {
    if (drive < 0 || drive >= kDriveCount) return {};
    return JoinHostPath(Table().drives[drive].root, components, components.size());
}

std::string ResolvedPath::HostFolder() const {
    if (drive < 0 || drive >= kDriveCount) return {};
    return JoinHostPath(Table().drives[drive].root, components,
                        components.empty() ? 0 : components.size() - 1);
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
    if (!table.drives[drive].mapped) return kDosPathNotFound;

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
    std::string folder = table.drives[drive].root;
    const size_t folderParts = parts.empty() ? 0 : parts.size() - 1;
    const std::string key = folderParts > 0 ? FolderKey(drive, parts, folderParts) : std::string();
    size_t first = 0;
    if (folderParts > 0 && FindKeptFolder(key, resolved.components, folder)) first = folderParts;
    const bool kept = first > 0;  // the folder part came from the kept folders
    // A kept folder that is gone: the path is resolved anew, part by part.
    const auto anew = [&] {
        KeptFolders().erase(key);
        return ResolveDosPath(path, page, out, wildcardsInName);
    };
    bool lastFound = false;  // the last part was found in its folder
    for (size_t i = first; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::string hostName;
        if (parts[i].hostName) {
            hostName = parts[i].name;
        } else if (last && wildcardsInName && HasWildcards(parts[i].name)) {
            if (kept && !StillThere(folder)) return anew();
            resolved.components.push_back(parts[i].name);
            out = std::move(resolved);
            return kDosOk;
        } else {
            switch (Lookup(folder, parts[i].name, hostName)) {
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
        resolved.components.push_back(hostName);
        folder = JoinHostPath(folder, {hostName}, 1);
        if (i + 1 == folderParts) KeepFolder(key, resolved.components, folder);
    }
    struct stat status {};
    resolved.exists = lastFound || lstat(resolved.HostPath().c_str(), &status) == 0;
    if (kept && !resolved.exists && !StillThere(folder)) return anew();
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
    if (path.drive < 0 || path.drive >= kDriveCount) return std::nullopt;
    std::string out;
    out += static_cast<char>('A' + path.drive);
    out += ':';
    if (path.components.empty()) return out + '\\';
    std::string folder = Table().drives[path.drive].root;
    for (size_t i = 0; i < path.components.size(); ++i) {
        const std::string& name = path.components[i];
        const bool exists = i + 1 < path.components.size() || path.exists;
        out += '\\';
        if (exists) {
            const auto longForm = form == NameForm::Long ? LongFormOf(name) : std::nullopt;
            out += longForm ? *longForm : ShortNameIn(folder, name);
        } else {
            const auto given = form == NameForm::Long ? LongFormOf(name) : ValidShortNameOf(name);
            if (!given) return std::nullopt;
            out += *given;
        }
        folder = JoinHostPath(folder, {name}, 1);
    }
    return out;
}

NameForm ProgramNameForm() { return LongNamesAvailable() ? NameForm::Long : NameForm::Short; }

bool IsDriveMapped(int drive) {
    return drive >= 0 && drive < kDriveCount && Table().drives[drive].mapped;
}

int CurrentDrive() { return Table().current; }

ResolvedPath CurrentFolderOf(int drive) {
    DriveTable& table = Table();
    Drive& entry = table.drives[drive];
    if (drive == table.current && entry.mapped) {
        if (const auto cwd = HostWorkingFolder()) {
            if (auto below = ComponentsBelow(entry.root, CanonicalHostPath(*cwd))) {
                entry.current = std::move(*below);
            }
        }
    }
    return ResolvedPath{drive, entry.current, true};
}

DosError ChangeDrive(int drive) {
    if (!IsDriveMapped(drive)) return kDosInvalidDrive;
    DriveTable& table = Table();
    CurrentFolderOf(table.current);  // remember where the drive we leave stood
    Drive& entry = table.drives[drive];
    const std::string folder = JoinHostPath(entry.root, entry.current, entry.current.size());
    if (chdir(folder.c_str()) != 0) {
        entry.current.clear();
        if (chdir(entry.root.c_str()) != 0) return DosErrorOf(errno);
    }
    table.current = drive;
    return kDosOk;
}

DosError ChangeFolder(const ResolvedPath& folder) {
    struct stat status {};
    const std::string host = folder.HostPath();
    if (stat(host.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return kDosPathNotFound;
    DriveTable& table = Table();
    if (folder.drive == table.current && chdir(host.c_str()) != 0) return DosErrorOf(errno);
    table.drives[folder.drive].current = folder.components;
    return kDosOk;
}

std::optional<ResolvedPath> ResolveHostPath(std::string_view hostPath) {
    const std::string canonical = CanonicalHostPath(hostPath);
    auto match = MatchDrive(Table(), canonical);
    if (match) {
        struct stat status {};
        match->exists = lstat(canonical.c_str(), &status) == 0;
    }
    return match;
}

void MapDriveFolder(int drive, const std::string& hostFolder) {
    Table().drives[drive] = Drive{true, CanonicalHostPath(hostFolder), {}};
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

void AdoptHostWorkingFolder() { Adopt(Table()); }

}  // namespace platform::files
