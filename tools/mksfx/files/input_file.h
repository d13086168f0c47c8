// A file opened for reading at given offsets.
#pragma once

#include <cstdint>
#include <string>

#include "mksfx/files/byte_source.h"
#include "mksfx/format/bytes.h"

namespace mksfx {

class InputFile final : public ByteSource {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override;

    bool Open(const std::string& path, std::string* error);
    uint64_t Size() const override { return size_; }
    const std::string& Path() const { return path_; }
    using ByteSource::ReadAt;
    // Fails at the end of the file.
    bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string* error) const override;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string path_;
};

// Reads a whole file that may hold at most `limit` bytes: at most one byte more is read, so a
// device or a growing file cannot make it take more. Fails with `what` and the limit named.
bool ReadFileUpTo(const std::string& path, size_t limit, const std::string& what, Bytes* data,
                  std::string* error);

}  // namespace mksfx
