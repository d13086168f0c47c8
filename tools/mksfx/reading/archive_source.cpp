#include "mksfx/reading/archive_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "mksfx/files/input_file.h"
#include "mksfx/format/stub.h"
#include "mksfx/format/volume_names.h"

namespace fs = std::filesystem;

namespace mksfx {
namespace {

// Of the names of first volumes (word 1 at 0x1E0), the one whose set `continuation` belongs to:
// the extractor would find it from that name, and best it is the name the builder gives that
// continuation. "" for none.
std::string FirstVolumeAmong(const std::vector<std::string>& firstNames,
                             const std::string& continuation, unsigned number) {
    std::string found;
    for (const std::string& name : firstNames) {
        if (!MatchesVolumePattern(VolumeSearchPattern(name), continuation)) continue;
        std::string named, ignored;
        if (ContinuationVolumeName(name, number, &named, &ignored) &&
            SameNameIgnoringCase(named, continuation))
            return name;
        if (found.empty()) found = name;
    }
    return found;
}

// ---- files ------------------------------------------------------------------------------------

// Device and inode: two names of one file (a hard link, "./x" and "x") are the same volume.
std::string FileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "path:" + path;
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// The word at 0x1E0, or -1 when the file cannot be read that far.
long NumberOf(const std::string& path) {
    InputFile file;
    Bytes word;
    std::string ignored;
    if (!file.Open(path, &ignored) || !file.ReadAt(kVolumeNumberOffset, 2, &word, &ignored))
        return -1;
    return GetU16(word.data());
}

class FileSource : public ArchiveSource {
public:
    explicit FileSource(const std::string& path)
        : path_(path),
          folder_(fs::path(path).parent_path()),
          firstName_(fs::path(path).filename().string()) {}

    const std::string& FirstName() const override { return path_; }
    std::string FirstIdentity() const override { return FileIdentity(path_); }

    std::unique_ptr<ByteSource> OpenFirst(std::string* error) override {
        return Open(path_, error);
    }

    std::unique_ptr<ByteSource> OpenContinuation(unsigned number, std::string* name,
                                                 std::string* identity,
                                                 std::string* error) override {
        std::string path;
        if (!Find(number, &path, error)) return nullptr;
        *name = path;
        *identity = FileIdentity(path);
        return Open(path, error);
    }

    std::string FirstOfSet(unsigned number) const override {
        std::vector<std::string> firsts;
        std::error_code code;
        const fs::path folder = folder_.empty() ? fs::path(".") : folder_;
        for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
            std::error_code kind;
            if (it->is_regular_file(kind) && NumberOf(it->path().string()) == 1)
                firsts.push_back(it->path().filename().string());
        }
        std::sort(firsts.begin(), firsts.end());
        const std::string first = FirstVolumeAmong(firsts, firstName_, number);
        return first.empty() ? first : (folder_ / first).string();
    }

private:
    static std::unique_ptr<ByteSource> Open(const std::string& path, std::string* error) {
        auto file = std::make_unique<InputFile>();
        if (!file->Open(path, error)) return nullptr;
        return file;
    }

    bool Find(unsigned number, std::string* path, std::string* error) const {
        std::string named;
        if (ContinuationVolumeName(firstName_, number, &named, error)) {
            const fs::path candidate = folder_ / named;
            std::error_code code;
            if (fs::is_regular_file(candidate, code) &&
                NumberOf(candidate.string()) == long{number}) {
                *path = candidate.string();
                return true;
            }
        }
        const std::string pattern = VolumeSearchPattern(firstName_);
        std::vector<std::string> matches;
        std::error_code code;
        const fs::path folder = folder_.empty() ? fs::path(".") : folder_;
        for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
            const std::string file = it->path().filename().string();
            std::error_code kind;
            if (it->is_regular_file(kind) && MatchesVolumePattern(pattern, file))
                matches.push_back(it->path().string());
        }
        std::sort(matches.begin(), matches.end());
        for (const std::string& match : matches) {
            if (NumberOf(match) == long{number}) {
                *path = match;
                return true;
            }
        }
        *error = "volume " + std::to_string(number) + " not found beside " + firstName_ +
                 (named.empty() ? "" : " (looked for " + named + ")");
        return false;
    }

    std::string path_;
    fs::path folder_;
    std::string firstName_;
};

// ---- memory -----------------------------------------------------------------------------------

class MemorySource : public ArchiveSource {
public:
    explicit MemorySource(std::span<const MemoryVolume> volumes) : volumes_(volumes) {}

    const std::string& FirstName() const override {
        return volumes_.empty() ? none_ : volumes_[0].name;
    }
    std::string FirstIdentity() const override { return "0"; }

    std::unique_ptr<ByteSource> OpenFirst(std::string* error) override {
        if (volumes_.empty()) {
            *error = "no volumes";
            return nullptr;
        }
        return std::make_unique<MemoryByteSource>(volumes_[0].bytes, volumes_[0].name);
    }

    std::unique_ptr<ByteSource> OpenContinuation(unsigned number, std::string* name,
                                                 std::string* identity,
                                                 std::string* error) override {
        const std::string pattern = VolumeSearchPattern(FirstName());
        for (size_t i = 0; i < volumes_.size(); ++i) {
            const MemoryVolume& v = volumes_[i];
            if (!MatchesVolumePattern(pattern, v.name) ||
                v.bytes.size() < kVolumeNumberOffset + 2 ||
                GetU16(v.bytes.data() + kVolumeNumberOffset) != number) {
                continue;
            }
            *name = v.name;
            *identity = std::to_string(i);
            return std::make_unique<MemoryByteSource>(v.bytes, v.name);
        }
        *error = "volume " + std::to_string(number) + " not found beside " + FirstName();
        return nullptr;
    }

    std::string FirstOfSet(unsigned number) const override {
        std::vector<std::string> firsts;
        for (const MemoryVolume& v : volumes_) {
            if (v.bytes.size() >= kVolumeNumberOffset + 2 &&
                GetU16(v.bytes.data() + kVolumeNumberOffset) == 1)
                firsts.push_back(v.name);
        }
        return FirstVolumeAmong(firsts, FirstName(), number);
    }

private:
    std::span<const MemoryVolume> volumes_;
    const std::string none_;
};

}  // namespace

std::unique_ptr<ArchiveSource> FileArchiveSource(const std::string& path) {
    return std::make_unique<FileSource>(path);
}

std::unique_ptr<ArchiveSource> MemoryArchiveSource(std::span<const MemoryVolume> volumes) {
    return std::make_unique<MemorySource>(volumes);
}

}  // namespace mksfx
