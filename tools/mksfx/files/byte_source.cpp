/*
 * Walks a range of a source through one reused buffer, and serves reads from memory with a bounds
 * check before the copy.
 */
#include "mksfx/files/byte_source.h"

#include <algorithm>

namespace mksfx {

bool ReadInPieces(const ByteSource& source, uint64_t from, uint64_t to,
                  const std::function<bool(ByteView piece, std::string* error)>& take,
                  std::string* error) {
    // The next read overwrites this buffer, so `take` must not keep the view it is given.
    Bytes piece;
    for (uint64_t at = from; at < to; at += piece.size()) {
        piece.resize(static_cast<size_t>(std::min<uint64_t>(kCopyPiece, to - at)));
        if (!source.ReadAt(at, piece, error) || !take(piece, error)) return false;
    }
    return true;
}

bool MemoryByteSource::ReadAt(uint64_t offset, std::span<uint8_t> out, std::string* error) const {
    // Subtracting after the first test avoids the overflow that offset + out.size() could have.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        *error = name_ + " ends at " + std::to_string(bytes_.size()) + ", within a record";
        return false;
    }
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
}

}  // namespace mksfx
