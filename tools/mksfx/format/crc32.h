// CRC-32 (the reflected polynomial 0xEDB88320 of ZIP, zlib and PNG), through libdeflate.
#pragma once

#include <cstdint>

#include "mksfx/format/bytes.h"

namespace mksfx {

uint32_t Crc32(ByteView data);

// The CRC-32 of a piece of data continued from the CRC-32 of what precedes it, and of two pieces
// joined (`secondLength` bytes in the second).
uint32_t Crc32Continue(uint32_t crc, ByteView data);
uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondLength);

}  // namespace mksfx
