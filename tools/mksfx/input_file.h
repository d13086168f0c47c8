// A file opened for reading at given offsets.
#pragma once

#include <cstdint>
#include <string>

#include "bytes.h"

namespace mksfx {

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool Open(const std::string& path, std::string* error);
    uint64_t Size() const { return size_; }
    // Reads exactly `length` bytes at `offset`; fails at the end of the file.
    bool ReadAt(uint64_t offset, size_t length, Bytes* out, std::string* error) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string path_;
};

}  // namespace mksfx
