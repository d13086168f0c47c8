// The open-file table and the operations on its handles.
#include "platform/files/handle_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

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

struct OpenFile {
    HostFile file;
    Access access = Access::Read;
    std::optional<time_t> timeSet;  // modification time set through the handle
    bool writtenSinceTimeSet = false;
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
            table[i] = OpenFile{std::move(file), access, std::nullopt, false};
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
    HostFile file(open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
    if (file.fd() < 0) return DosErrorOf(errno);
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
    return kDosOk;
}

DosError SeekHandle(int handle, int32_t offset, int origin, int32_t& position) {
    OpenFile* open = Find(handle);
    if (open == nullptr) return kDosInvalidHandle;
    off_t base = 0;
    if (origin == 1) {
        base = lseek(open->file.fd(), 0, SEEK_CUR);
    } else if (origin == 2) {
        struct stat status {};
        base = fstat(open->file.fd(), &status) == 0 ? status.st_size : -1;
    } else if (origin != 0) {
        return kDosInvalidFunction;
    }
    if (base < 0) return DosErrorOf(errno);
    const int64_t target = static_cast<int64_t>(base) + offset;
    if (target < 0 || target > INT32_MAX) return kDosInvalidFunction;
    if (lseek(open->file.fd(), static_cast<off_t>(target), SEEK_SET) < 0) return DosErrorOf(errno);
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
