// An output file written under a temporary name beside its final path. MoveIntoPlace() renames
// it there; a file that never is is removed when the object goes away, so a failed build leaves
// nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mksfx/format/bytes.h"

namespace mksfx {

// Tests only: the bytes all output files together may still put on disk before a write fails as
// on a full disk.
struct WriteBudget {
    uint64_t remaining = 0;
};

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool Open(const std::string& finalPath, std::string* error,
              std::shared_ptr<WriteBudget> budget = nullptr);
    bool Write(ByteView bytes, std::string* error);
    // Overwrites bytes already written (a field known only later); works on a closed file too.
    bool WriteAt(uint64_t offset, ByteView bytes, std::string* error);
    // Cuts the file back to `size` bytes; works on a closed file too, which stays open after.
    bool Truncate(uint64_t size, std::string* error);
    uint64_t Size() const { return size_; }
    const std::string& FinalPath() const { return finalPath_; }
    const std::string& TempPath() const { return tempPath_; }
    // Flushes and closes the file; it keeps its temporary name until MoveIntoPlace().
    bool Close(std::string* error);
    // Closes the file and renames it to its final path.
    bool MoveIntoPlace(std::string* error);
    // A call failed because the system refused it (the file, the disk, the folder).
    bool Failed() const { return failed_; }

private:
    bool Flush(std::string* error);
    bool Reopen(std::string* error);
    bool Spend(size_t bytes, std::string* error);
    std::string SystemError(const std::string& what, const std::string& path);

    int fd_ = -1;
    std::string finalPath_, tempPath_;
    Bytes buffer_;
    uint64_t size_ = 0;  // bytes written, buffer included
    bool committed_ = false;
    bool failed_ = false;
    std::shared_ptr<WriteBudget> budget_;
};

}  // namespace mksfx
