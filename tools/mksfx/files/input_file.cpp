/*
 * Reads host files in two ways: InputFile keeps one descriptor open for reads at any offset, and
 * ReadFileUpTo takes a small file whole. Both retry interrupted calls and go on after short reads.
 * InputFile must be opened successfully before it is read.
 */
#include "mksfx/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mksfx {

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool InputFile::Open(const std::string& path, std::string* error) {
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // If only fstat fails, the descriptor stays in fd_ and the destructor closes it.
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // The size is as of opening; ReadAt does not consult it and finds the end by reading.
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

bool InputFile::ReadAt(uint64_t offset, std::span<uint8_t> out, std::string* error) const {
    size_t done = 0;
    // pread may return less than asked, and it leaves the file position alone, so concurrent reads
    // do not disturb each other.
    while (done < out.size()) {
        const ssize_t n =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = n == 0
                         ? path_ + " ends at " + std::to_string(offset + done) + ", within a record"
                         : "cannot read " + path_ + ": " + std::strerror(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadFileUpTo(const std::string& path, size_t limit, const std::string& what, Bytes* data,
                  std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // The spare byte reveals an oversized file: with a limit of 100, a file of 100 bytes stops at
    // done = 100, while a longer one reaches 101 and is refused.
    data->assign(limit + 1, 0);
    size_t done = 0;
    while (done < data->size()) {
        const ssize_t n = ::read(fd, data->data() + done, data->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done > limit) {
        *error = path + " holds more than " + std::to_string(limit) + " bytes, the most " + what +
                 " can take";
        data->clear();
        return false;
    }
    data->resize(done);
    return true;
}

}  // namespace mksfx
