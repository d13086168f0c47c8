// Raw Deflate (RFC 1951, no zlib or gzip wrapper) inflated through zlib: how the reader checks a
// member's data.
#pragma once

#include <cstdint>
#include <string>

#include "mksfx/format/bytes.h"

namespace mksfx {

// Inflates a complete raw Deflate stream that must produce exactly `expectedSize` bytes.
bool InflateRaw(ByteView input, uint32_t expectedSize, Bytes* output, std::string* error);

}  // namespace mksfx
