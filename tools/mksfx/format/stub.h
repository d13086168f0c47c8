// The bytes in front of the ZIP data: the program image of the first volume (padded to the
// settings block at 0xA500) and the fixed header area of every continuation volume.
#pragma once

#include <cstdint>
#include <string>

#include "mksfx/format/bytes.h"

namespace mksfx {

constexpr uint32_t kVolumeNumberOffset = 0x1E0;  // 16-bit LE, in the MS-DOS header's spare area
constexpr uint32_t kMoreVolumesOffset = 0x1E2;   // nonzero: a further volume follows
constexpr uint32_t kStubLimit = 0xA500;          // the settings block starts here
constexpr uint32_t kCarriedSizeOffset = 8752;    // continuation volumes: 32-bit LE
constexpr uint32_t kContinuationDataOffset = 8756;

// A minimal MS-DOS program with a 512-byte header (e_cparhdr = 32) that prints
// "This program requires Microsoft Windows." and exits with code 1.
Bytes BuiltInStub();

// The first volume's 0xA500 bytes: the stub (empty: the built-in one) with volume number 1 at
// 0x1E0 and more-volumes byte 0 at 0x1E2, zero-filled. The stub must hold 0x1E2 and end by
// 0xA500. Its bytes 0x1E0..0x1E2 are overwritten; *spareWasUsed tells whether they were nonzero.
bool MakeFirstVolumePrefix(ByteView stub, Bytes* prefix, bool* spareWasUsed, std::string* error);

// A continuation volume's 8756 bytes: the built-in stub's header and code, the volume number,
// more-volumes byte 0, zero fill and the carried size at 8752.
Bytes MakeContinuationPrefix(uint16_t volumeNumber, uint32_t carriedSize);

}  // namespace mksfx
