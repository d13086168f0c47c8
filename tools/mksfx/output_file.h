// An output file written under a temporary name beside its final path. Commit() renames it into
// place; a file that is never committed is removed when the object goes away, so a failed build
// leaves nothing behind.
#pragma once

#include <cstdint>
#include <string>

#include "bytes.h"

namespace mksfx {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool Open(const std::string& finalPath, std::string* error);
    bool Write(ByteView bytes, std::string* error);
    // Overwrites bytes already written (for example a flag that is known only later).
    bool WriteAt(uint64_t offset, ByteView bytes, std::string* error);
    uint64_t Size() const { return size_; }
    const std::string& FinalPath() const { return finalPath_; }
    // Flushes and closes the file; it keeps its temporary name until Commit().
    bool Close(std::string* error);
    bool Commit(std::string* error);

private:
    bool Flush(std::string* error);

    int fd_ = -1;
    std::string finalPath_, tempPath_;
    Bytes buffer_;
    uint64_t size_ = 0;      // bytes written, buffer included
    uint64_t flushed_ = 0;   // bytes on disk
    bool committed_ = false;
};

}  // namespace mksfx
