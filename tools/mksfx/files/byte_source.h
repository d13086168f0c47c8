// Where a member's bytes or an input archive's bytes come from: a file or a piece of memory,
// read at given offsets so that several threads can read one source at once.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "mksfx/format/bytes.h"

namespace mksfx {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Fills `out` with the bytes at `offset`; fails (with a message naming the source) when the
    // source ends first or cannot be read.
    virtual bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string* error) const = 0;
    // Reads exactly `length` bytes at `offset` into *out.
    bool ReadAt(uint64_t offset, size_t length, Bytes* out, std::string* error) const {
        out->resize(length);
        return ReadAt(offset, std::span<uint8_t>(*out), error);
    }
};

// Member data is read and copied in pieces of this size, so that a large member is never held
// whole.
constexpr size_t kCopyPiece = size_t{1} << 20;

// Reads the bytes [from, to) of `source` in pieces of at most kCopyPiece bytes and hands each to
// `take`, in order; stops at the first failure of either.
bool ReadInPieces(const ByteSource& source, uint64_t from, uint64_t to,
                  const std::function<bool(ByteView piece, std::string* error)>& take,
                  std::string* error);

class MemoryByteSource final : public ByteSource {
public:
    // `name` appears in messages; the bytes must outlive the source.
    MemoryByteSource(ByteView bytes, std::string name) : bytes_(bytes), name_(std::move(name)) {}
    uint64_t Size() const override { return bytes_.size(); }
    using ByteSource::ReadAt;
    bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string* error) const override;

private:
    ByteView bytes_;
    std::string name_;
};

}  // namespace mksfx
