/*
 * Writes a file under a temporary name and renames it to its final one only when MoveIntoPlace is
 * called, so a run that fails before then leaves the final path untouched. Write gathers bytes in
 * a buffer, Flush charges them to the optional budget and writes them out, and WriteAt and
 * Truncate flush first so that the file matches size_. After Close, a further write, patch or cut
 * reopens the temporary file.
 */
#include "mksfx/files/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace mksfx {
namespace {

constexpr size_t kBufferSize = 1 << 20;

}  // namespace

// Reads errno, so no other system call may come between the failure and this one.
std::string OutputFile::SystemError(const std::string& what, const std::string& path) {
    failed_ = true;
    return what + " " + path + ": " + std::strerror(errno);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    // Without the rename the temporary file is deleted, and bytes still in the buffer are dropped.
    if (!tempPath_.empty() && !committed_) ::unlink(tempPath_.c_str());
}

bool OutputFile::Open(const std::string& finalPath, std::string* error,
                      std::shared_ptr<WriteBudget> budget) {
    finalPath_ = finalPath;
    budget_ = std::move(budget);
    std::random_device random;
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(random()));
        tempPath_ = finalPath + suffix;
        // O_EXCL refuses a name already in use, so no existing file is overwritten; only that case
        // is retried with a new suffix.
        fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        *error = SystemError("cannot create", tempPath_);
        tempPath_.clear();
        return false;
    }
    buffer_.reserve(kBufferSize);
    return true;
}

bool OutputFile::Reopen(std::string* error) {
    if (fd_ >= 0) return true;
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CLOEXEC);
    // A reopened file starts at offset 0; without the seek, appended bytes would overwrite its
    // beginning.
    if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_END) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        *error = SystemError("cannot open", tempPath_);
        return false;
    }
    return true;
}

bool OutputFile::Spend(size_t bytes, std::string* error) {
    if (budget_ == nullptr) return true;
    if (bytes > budget_->remaining) {
        // Emptying the budget makes later non-empty writes that draw on it fail too, even small
        // ones. ENOSPC makes the message read like that of a full disk.
        budget_->remaining = 0;
        errno = ENOSPC;
        *error = SystemError("cannot write", tempPath_);
        return false;
    }
    budget_->remaining -= bytes;
    return true;
}

bool OutputFile::Flush(std::string* error) {
    if (!Spend(buffer_.size(), error)) return false;
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = SystemError("cannot write", tempPath_);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool OutputFile::Write(ByteView bytes, std::string* error) {
    if (fd_ < 0 && !Reopen(error)) return false;
    if (buffer_.size() + bytes.size() > kBufferSize && !Flush(error)) return false;
    // A piece larger than the buffer's usual size is written at once, after the flush above has
    // put earlier bytes ahead of it.
    if (bytes.size() > kBufferSize) {
        buffer_.assign(bytes.begin(), bytes.end());
        size_ += bytes.size();
        return Flush(error);
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    size_ += bytes.size();
    return true;
}

bool OutputFile::WriteAt(uint64_t offset, ByteView bytes, std::string* error) {
    if (offset > size_ || bytes.size() > size_ - offset) {
        *error = "internal error: patch beyond the end of " + tempPath_;
        return false;
    }
    const bool wasClosed = fd_ < 0;
    // The bytes to patch may still be in the buffer, so they must reach the file first. pwrite
    // then leaves the append position at the end, and the budget is not charged twice for the same
    // bytes.
    if (!Reopen(error) || !Flush(error)) return false;
    if (::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(bytes.size())) {
        *error = SystemError("cannot write", tempPath_);
        return false;
    }
    // A file that was closed before the patch is closed again.
    return !wasClosed || Close(error);
}

bool OutputFile::Truncate(uint64_t size, std::string* error) {
    if (size > size_) {
        *error = "internal error: cutting " + tempPath_ + " to more than it holds";
        return false;
    }
    if (!Reopen(error) || !Flush(error)) return false;
    // ftruncate does not move the file position; without the seek, the next write would leave a
    // gap of zeros.
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 ||
        ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) {
        *error = SystemError("cannot write", tempPath_);
        return false;
    }
    // The flush has charged every byte, so those cut off are given back.
    if (budget_ != nullptr) budget_->remaining += size_ - size;
    size_ = size;
    return true;
}

bool OutputFile::Close(std::string* error) {
    if (fd_ < 0) return true;
    // The descriptor is closed even when the flush fails, and the flush's error is the one
    // reported.
    const bool flushed = Flush(error);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (!flushed) return false;
    if (closed != 0) {
        *error = SystemError("cannot write", tempPath_);
        return false;
    }
    return true;
}

bool OutputFile::MoveIntoPlace(std::string* error) {
    // Closing first brings out late write errors before the final name is replaced.
    if (!Close(error)) return false;
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        *error = SystemError("cannot rename to", finalPath_);
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace mksfx
