// The open-file table and the operations on its handles.
#include "platform/files/handle_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/files/folder_listings.h"

namespace platform::files {
namespace {

class HostFile {
public:
    HostFile() = default;
    explicit HostFile(int fd) : fd_(fd) {}
    HostFile(HostFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HostFile& operator=(HostFile&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    ~HostFile() { Close(); }

    int fd() const { return fd_; }
    int Close() {
        const int result = fd_ >= 0 ? close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_ = -1;
};

// A file opened for reading only is read ahead in pieces of this size: a program that reads
// an archive a few thousand bytes at a time, with a seek before each header, costs the host
// one read per piece, and its seeks cost nothing. Files that are written are not buffered, so
// that every write reports its own outcome.
constexpr size_t kReadAhead = 64 * 1024;

struct ReadAhead {
    std::vector<uint8_t> bytes;  // the file's bytes from start on
    off_t start = 0;
    off_t position = 0;          // the handle's position, which the host's does not follow
};

struct OpenFile {
    HostFile file;
    Access access = Access::Read;
    std::optional<time_t> timeSet;  // modification time set through the handle
    bool writtenSinceTimeSet = false;
    std::unique_ptr<ReadAhead> ahead;  // read-only files
    std::optional<off_t> hostPosition;  // other files: the host's position when known, so that a
                                        // seek to where the file stands costs no call
};

using Table = std::array<std::optional<OpenFile>, kHandleLimit>;

Table& Handles() {
    static Table table;
    return table;
}

OpenFile* Find(int handle) {
    if (handle < kFirstHandle || handle >= kHandleLimit) return nullptr;
    auto& slot = Handles()[handle];
    return slot ? &*slot : nullptr;
}

DosError Register(HostFile file, Access access, int& handle) {
    auto& table = Handles();
    for (int i = kFirstHandle; i < kHandleLimit; ++i) {
        if (!table[i]) {
            table[i] = OpenFile{std::move(file), access, std::nullopt, false,
                                access == Access::Read ? std::make_unique<ReadAhead>() : nullptr,
                                access == Access::Read ? std::nullopt : std::optional<off_t>(0)};
            handle = i;
            return kDosOk;
        }
    }
    return kDosTooManyOpenFiles;
}

bool HasFreeHandle() {
    auto& table = Handles();
    for (int i = kFirstHandle; i < kHandleLimit; ++i) {
        if (!table[i]) return true;
    }
    return false;
}

DosError ApplyTime(int fd, time_t time) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time, 0}};
    return futimens(fd, times) == 0 ? kDosOk : DosErrorOf(errno);
}

bool IsFullDisk(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Reads at position, retrying an interrupted read; the count read, or -1.
ssize_t ReadAt(int fd, uint8_t* bytes, size_t count, off_t position) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, bytes + done, count - done, position + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// A read of a read-only file: from the piece read ahead where it holds the bytes, else from the
// host, a large read straight into the caller's buffer and a small one through a new piece.
DosError ReadThroughPiece(OpenFile& open, uint8_t* bytes, uint32_t count, uint32_t& done) {
    ReadAhead& ahead = *open.ahead;
    while (done < count) {
        const off_t offset = ahead.position - ahead.start;
        if (offset >= 0 && offset < static_cast<off_t>(ahead.bytes.size())) {
            const size_t take = std::min<size_t>(count - done, ahead.bytes.size() - static_cast<size_t>(offset));
            std::memcpy(bytes + done, ahead.bytes.data() + offset, take);
            done += static_cast<uint32_t>(take);
            ahead.position += static_cast<off_t>(take);
            continue;
        }
        if (count - done >= kReadAhead) {
            const ssize_t got = ReadAt(open.file.fd(), bytes + done, count - done, ahead.position);
            if (got < 0) return done > 0 ? kDosOk : DosErrorOf(errno);
            done += static_cast<uint32_t>(got);
            ahead.position += got;
            return kDosOk;
        }
        ahead.bytes.resize(kReadAhead);
        const ssize_t got = ReadAt(open.file.fd(), ahead.bytes.data(), kReadAhead, ahead.position);
        if (got < 0) {
            ahead.bytes.clear();
            return done > 0 ? kDosOk : DosErrorOf(errno);
        }
        ahead.bytes.resize(static_cast<size_t>(got));
        ahead.start = ahead.position;
        if (got == 0) break;  // the end of the file
    }
    return kDosOk;
}

}  // namespace

DosError OpenExistingFile(const ResolvedPath& path, Access access, int& handle) {
    if (!path.exists) return kDosFileNotFound;
    const std::string host = path.HostPath();
    struct stat status {};
    if (stat(host.c_str(), &status) != 0) return DosErrorOf(errno);
    if (S_ISDIR(status.st_mode)) return kDosAccessDenied;
    if (access != Access::Read && IsReadOnlyMode(status.st_mode)) return kDosAccessDenied;
    if (!HasFreeHandle()) return kDosTooManyOpenFiles;
    const int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
    HostFile file(open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0) return DosErrorOf(errno);
    return Register(std::move(file), access, handle);
}

DosError CreateFile(const ResolvedPath& path, uint8_t attributes, int& handle) {
    const std::string host = path.HostPath();
    if (path.components.empty()) return kDosAccessDenied;
    struct stat status {};
    if (stat(host.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode) || IsReadOnlyMode(status.st_mode)) return kDosAccessDenied;
    }
    if (!HasFreeHandle()) return kDosTooManyOpenFiles;
    FolderChange change(host);
    HostFile file(open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
    if (file.fd() < 0) return DosErrorOf(errno);
    change.FileAdded();
    if (fstat(file.fd(), &status) == 0 && S_ISREG(status.st_mode)) {
        (void)SetDosAttributes(host, attributes);
    }
    return Register(std::move(file), Access::ReadWrite, handle);
}

DosError ReadHandle(int handle, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    if (open->access == Access::Write) return kDosAccessDenied;
    auto* bytes = static_cast<uint8_t*>(buffer);
    if (open->ahead) return ReadThroughPiece(*open, bytes, count, done);
    open->hostPosition.reset();
    while (done < count) {
        const ssize_t got = read(open->file.fd(), bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done > 0 ? kDosOk : DosErrorOf(errno);
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    return kDosOk;
}

DosError WriteHandle(int handle, const void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    if (open->access == Access::Read) return kDosAccessDenied;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const std::optional<off_t> before = open->hostPosition;
    open->hostPosition.reset();
    while (done < count) {
        const ssize_t put = write(open->file.fd(), bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            if (done > 0 || IsFullDisk(errno)) break;
            return DosErrorOf(errno);
        }
        if (put == 0) break;
        done += static_cast<uint32_t>(put);
    }
    if (done > 0) open->writtenSinceTimeSet = true;
    if (before && done == count) open->hostPosition = *before + static_cast<off_t>(done);
    return kDosOk;
}

DosError SeekHandle(int handle, int32_t offset, int origin, int32_t& position) {
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    off_t base = 0;
    if (origin == 1) {
        base = open->ahead          ? open->ahead->position
               : open->hostPosition ? *open->hostPosition
                                    : lseek(open->file.fd(), 0, SEEK_CUR);
    } else if (origin == 2) {
        struct stat status {};
        base = fstat(open->file.fd(), &status) == 0 ? status.st_size : -1;
    } else if (origin != 0) {
        return kDosInvalidFunction;
    }
    if (base < 0) return DosErrorOf(errno);
    const int64_t target = static_cast<int64_t>(base) + offset;
    if (target < 0 || target > INT32_MAX) return kDosInvalidFunction;
    if (open->ahead) {
        open->ahead->position = static_cast<off_t>(target);
    } else if (open->hostPosition != static_cast<off_t>(target)) {
        open->hostPosition.reset();
        if (lseek(open->file.fd(), static_cast<off_t>(target), SEEK_SET) < 0) return DosErrorOf(errno);
        open->hostPosition = static_cast<off_t>(target);
    }
    position = static_cast<int32_t>(target);
    return kDosOk;
}

DosError GetHandleTime(int handle, DosDateTime& dateTime) {
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    struct stat status {};
    if (fstat(open->file.fd(), &status) != 0) return DosErrorOf(errno);
    dateTime = DosDateTimeOf(status.st_mtime);
    return kDosOk;
}

DosError SetHandleTime(int handle, DosDateTime dateTime) {
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    const time_t time = HostTimeOf(dateTime);
    open->timeSet = time;
    open->writtenSinceTimeSet = false;
    return ApplyTime(open->file.fd(), time);
}

DosError CloseHandle(int handle) {
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    if (open->timeSet && open->writtenSinceTimeSet) (void)ApplyTime(open->file.fd(), *open->timeSet);
    const int result = open->file.Close();
    Handles()[handle].reset();
    return result == 0 || errno == EINTR ? kDosOk : DosErrorOf(errno);
}

void CloseAllHandles() {
    for (auto& slot : Handles()) slot.reset();
}

}  // namespace platform::files
