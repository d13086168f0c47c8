// CRC-32 of output data (the reflected polynomial 0xEDB88320 of ZIP, with the usual inversion
// before and after), fast enough to run over every byte the extraction writes.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Continues the CRC-32 crc (0 for none yet) over count bytes at data and returns the finished
// CRC-32 of everything so far, exactly as zlib's crc32() does: chaining calls over consecutive
// pieces gives the CRC-32 of the whole.
uint32_t Crc32Block(uint32_t crc, const uint8_t* data, size_t count);
