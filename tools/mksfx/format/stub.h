// The bytes in front of the ZIP data: the program image of the first volume with the settings
// block at 0xA500 (program_image.h lays out images too large for the room in front of it) and
// the fixed header area of every continuation volume.
#pragma once

#include <cstdint>
#include <string>

#include "common/zip_records.h"
#include "mksfx/format/bytes.h"

namespace mksfx {

// The places the extractor reads (common/zip_records.h), in the builder's unsigned arithmetic.
constexpr uint32_t kVolumeNumberOffset = ::kVolumeNumberOffset;  // 16-bit LE, in the MS-DOS
                                                                 // header's spare area
constexpr uint32_t kMoreVolumesOffset = ::kMoreVolumesOffset;  // nonzero: a further volume follows
constexpr uint32_t kStubLimit = ::kSettingsOffset;             // the settings block starts here
constexpr uint64_t kLargestProgramImage = 16u << 20;           // what --stub reads at most
constexpr uint32_t kCarriedSizeOffset = ::kCarriedSizeOffset;  // continuation volumes: 32-bit LE
constexpr uint32_t kContinuationDataOffset = ::kVolumeDataOffset;

// A minimal MS-DOS program with a 512-byte header (e_cparhdr = 32) that prints
// "This program requires Microsoft Windows." and exits with code 1.
Bytes BuiltInStub();

// The first volume's bytes in front of the ZIP data: the image's first 0xA500 bytes, zero-filled,
// with volume number 1 at 0x1E0 and more-volumes byte 0 at 0x1E2; the settings block; and for an
// image longer than 0xA500 (a Windows program, laid out as program_image.h says) zero fill up to
// 0xAC00 and the image from there to its end. The image must hold 0x1E2; its bytes 0x1E0..0x1E2
// are overwritten, and *spareWasUsed tells whether they were nonzero.
bool MakeFirstVolumeStart(ByteView image, ByteView settingsBlock, Bytes* start, bool* spareWasUsed,
                          std::string* error);

// A continuation volume's 8756 bytes: the built-in stub's header and code, the volume number,
// more-volumes byte 0, zero fill and the carried size at 8752.
Bytes MakeContinuationPrefix(uint16_t volumeNumber, uint32_t carriedSize);

}  // namespace mksfx
