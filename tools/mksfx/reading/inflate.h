// Raw Deflate (RFC 1951, no zlib or gzip wrapper) and CRC-32, through zlib.
#pragma once

#include <cstdint>
#include <string>

#include "mksfx/format/bytes.h"

namespace mksfx {

bool DeflateRaw(ByteView input, int level, Bytes* output, std::string* error);

// Inflates a complete raw Deflate stream that must produce exactly `expectedSize` bytes.
bool InflateRaw(ByteView input, uint32_t expectedSize, Bytes* output, std::string* error);

uint32_t Crc32(ByteView data);

}  // namespace mksfx
