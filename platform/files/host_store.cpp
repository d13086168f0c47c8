// The host store: the host's file system under a drive's folder.
#include "platform/files/host_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/files/attributes.h"
#include "platform/files/folder_listings.h"

namespace platform::files {
namespace {

std::string JoinHostPath(const std::string& root, StorePath components) {
    std::string path = root;
    for (const std::string& name : components) {
        if (path.empty() || path.back() != '/') path += '/';
        path += name;
    }
    return path;
}

bool IsFullDisk(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// A file opened for reading only is read ahead in pieces of this size: a program that reads an
// archive a few thousand bytes at a time, with a seek before each header, costs the host one
// read per piece, and its seeks cost nothing. Files that are written are not buffered, so that
// every write reports its own outcome; a seek to where such a file stands costs no call.
constexpr size_t kReadAhead = 64 * 1024;

// Reads at position, retrying an interrupted read; the count read, or -1.
ssize_t ReadAt(int fd, uint8_t* bytes, size_t count, off_t position) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got =
            pread(fd, bytes + done, count - done, position + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

class HostFile final : public StoreFile {
public:
    HostFile(int fd, bool readOnly) : fd_(fd), readOnly_(readOnly), position_(0) {}
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    ~HostFile() override { Close(); }

    DosError Read(void* buffer, uint32_t count, uint32_t& done) override {
        auto* bytes = static_cast<uint8_t*>(buffer);
        done = 0;
        if (readOnly_) return ReadThroughPiece(bytes, count, done);
        position_.reset();
        while (done < count) {
            const ssize_t got = read(fd_, bytes + done, count - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return done > 0 ? kDosOk : DosErrorOf(errno);
            if (got == 0) break;
            done += static_cast<uint32_t>(got);
        }
        return kDosOk;
    }

    DosError Write(const void* buffer, uint32_t count, uint32_t& done) override {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        done = 0;
        const std::optional<int64_t> before = position_;
        position_.reset();
        while (done < count) {
            const ssize_t put = write(fd_, bytes + done, count - done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                if (done > 0 || IsFullDisk(errno)) break;
                return DosErrorOf(errno);
            }
            if (put == 0) break;
            done += static_cast<uint32_t>(put);
        }
        if (before && done == count) position_ = *before + done;
        return kDosOk;
    }

    DosError Position(int64_t& position) override {
        if (position_) {
            position = *position_;
            return kDosOk;
        }
        const off_t at = lseek(fd_, 0, SEEK_CUR);
        if (at < 0) return DosErrorOf(errno);
        position = at;
        return kDosOk;
    }

    DosError Size(int64_t& size) override {
        struct stat status {};
        if (fstat(fd_, &status) != 0) return DosErrorOf(errno);
        size = status.st_size;
        return kDosOk;
    }

    DosError MoveTo(int64_t position) override {
        if (position_ == position) return kDosOk;
        if (readOnly_) {
            position_ = position;  // the host's position is not used: reads name their offset
            return kDosOk;
        }
        position_.reset();
        if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return DosErrorOf(errno);
        position_ = position;
        return kDosOk;
    }

    DosError Modified(DosDateTime& modified) override {
        struct stat status {};
        if (fstat(fd_, &status) != 0) return DosErrorOf(errno);
        modified = DosDateTimeOf(status.st_mtime);
        return kDosOk;
    }

    DosError SetModified(DosDateTime modified) override {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {HostTimeOf(modified), 0}};
        return futimens(fd_, times) == 0 ? kDosOk : DosErrorOf(errno);
    }

    DosError Close() override {
        if (fd_ < 0) return kDosOk;
        const int result = close(fd_);
        fd_ = -1;
        return result == 0 || errno == EINTR ? kDosOk : DosErrorOf(errno);
    }

private:
    // A read of a read-only file: from the piece read ahead where it holds the bytes, else from
    // the host, a large read straight into the caller's buffer and a small one through a new
    // piece. position_ is always known here.
    DosError ReadThroughPiece(uint8_t* bytes, uint32_t count, uint32_t& done) {
        int64_t& position = *position_;
        while (done < count) {
            const int64_t offset = position - pieceStart_;
            if (offset >= 0 && offset < static_cast<int64_t>(piece_.size())) {
                const size_t take =
                    std::min<size_t>(count - done, piece_.size() - static_cast<size_t>(offset));
                std::memcpy(bytes + done, piece_.data() + offset, take);
                done += static_cast<uint32_t>(take);
                position += static_cast<int64_t>(take);
                continue;
            }
            if (count - done >= kReadAhead) {
                const ssize_t got =
                    ReadAt(fd_, bytes + done, count - done, static_cast<off_t>(position));
                if (got < 0) return done > 0 ? kDosOk : DosErrorOf(errno);
                done += static_cast<uint32_t>(got);
                position += got;
                return kDosOk;
            }
            piece_.resize(kReadAhead);
            const ssize_t got =
                ReadAt(fd_, piece_.data(), kReadAhead, static_cast<off_t>(position));
            if (got < 0) {
                piece_.clear();
                return done > 0 ? kDosOk : DosErrorOf(errno);
            }
            piece_.resize(static_cast<size_t>(got));
            pieceStart_ = position;
            if (got == 0) break;  // the end of the file
        }
        return kDosOk;
    }

    int fd_;
    bool readOnly_;
    std::optional<int64_t> position_;  // the position when known (always for a read-only file)
    std::vector<uint8_t> piece_;       // read-only files: bytes from pieceStart_ on
    int64_t pieceStart_ = 0;
};

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::string HostStore::PathOf(StorePath path) const {
    return JoinHostPath(root_, path);
}

DosError HostStore::Probe(StorePath path) const {
    struct stat status {};
    return lstat(PathOf(path).c_str(), &status) == 0 ? kDosOk : DosErrorOf(errno);
}

std::optional<std::vector<std::string>> HostStore::Names(StorePath folder) const {
    std::unique_ptr<DIR, DirCloser> dir(opendir(PathOf(folder).c_str()));
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

DosError HostStore::Status(StorePath path, EntryStatus& out) const {
    const std::string host = PathOf(path);
    struct stat status {};
    if (stat(host.c_str(), &status) != 0) return DosErrorOf(errno);
    out.folder = S_ISDIR(status.st_mode);
    out.size = out.folder ? 0 : static_cast<uint64_t>(status.st_size);
    out.modified = DosDateTimeOf(status.st_mtime);
    out.attributes = DosAttributesOf(host, status);
    return kDosOk;
}

DosError HostStore::SetAttributes(StorePath path, uint8_t attributes) {
    return SetDosAttributes(PathOf(path), attributes);
}

DosError HostStore::Open(StorePath path, Access access, std::unique_ptr<StoreFile>& file) {
    const int flags = access == Access::Read    ? O_RDONLY
                      : access == Access::Write ? O_WRONLY
                                                : O_RDWR;
    const int fd = open(PathOf(path).c_str(), flags | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return DosErrorOf(errno);
    file = std::make_unique<HostFile>(fd, access == Access::Read);
    return kDosOk;
}

DosError HostStore::Create(StorePath path, uint8_t attributes, std::unique_ptr<StoreFile>& file) {
    const std::string host = PathOf(path);
    FolderChange change(host);
    const int fd = open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return DosErrorOf(errno);
    change.FileAdded();
    file = std::make_unique<HostFile>(fd, false);
    // A device behind a link (/dev/full) takes no attributes.
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        (void)SetDosAttributes(host, attributes);
    return kDosOk;
}

DosError HostStore::Delete(StorePath path) {
    const std::string host = PathOf(path);
    struct stat status {};
    if (lstat(host.c_str(), &status) != 0) return DosErrorOf(errno);
    if (S_ISDIR(status.st_mode)) return kDosAccessDenied;
    FolderChange change(host);
    if (unlink(host.c_str()) != 0) return DosErrorOf(errno);
    change.Removed();
    return kDosOk;
}

DosError HostStore::MakeFolder(StorePath path) {
    const std::string host = PathOf(path);
    FolderChange change(host);
    if (mkdir(host.c_str(), 0777) == 0) {
        change.FolderAdded();
        return kDosOk;
    }
    return errno == EEXIST ? kDosAccessDenied : DosErrorOf(errno);
}

DosError HostStore::RemoveFolder(StorePath path) {
    const std::string host = PathOf(path);
    FolderChange change(host);
    if (rmdir(host.c_str()) == 0) {
        change.Removed();
        return kDosOk;
    }
    return errno == ENOENT ? kDosPathNotFound : kDosAccessDenied;
}

DosError HostStore::Enter(StorePath folder) {
    return chdir(PathOf(folder).c_str()) == 0 ? kDosOk : DosErrorOf(errno);
}

std::optional<std::vector<std::string>> HostStore::WorkingFolder() const {
    const auto cwd = HostWorkingFolder();
    if (!cwd) return std::nullopt;
    return ComponentsBelow(root_, CanonicalHostPath(*cwd));
}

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

std::optional<std::vector<std::string>> ComponentsBelow(const std::string& root,
                                                        const std::string& path) {
    const auto rootParts = SplitHostPath(root);
    auto pathParts = SplitHostPath(path);
    if (pathParts.size() < rootParts.size()) return std::nullopt;
    for (size_t i = 0; i < rootParts.size(); ++i) {
        if (rootParts[i] != pathParts[i]) return std::nullopt;
    }
    pathParts.erase(pathParts.begin(),
                    pathParts.begin() + static_cast<ptrdiff_t>(rootParts.size()));
    return pathParts;
}

std::optional<std::string> HostWorkingFolder() {
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    if (error) return std::nullopt;
    return path.string();
}

}  // namespace platform::files
