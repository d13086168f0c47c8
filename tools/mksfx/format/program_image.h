// Windows program images (PE) in front of the archive.
//
// The settings block sits at the fixed offset 0xA500, and a Windows program is larger than the
// room in front of it. Such an image keeps its MS-DOS header and PE headers in front of
// 0xA500 and its sections from kImageResumeOffset on, behind the room the largest settings
// block takes; the ZIP data follows the image's end:
//
//   0x0000  MS-DOS header (512 bytes, with the volume fields at 0x1E0..0x1E2), an MS-DOS
//           program that says Windows is needed, the PE headers
//   0xA500  the settings block, then zero fill
//   0xAC00  the image's sections, in their order, the last one ending the image
//   behind  the ZIP data
//
// The extractor's scan for local headers in a spanned archive starts behind the settings block
// and runs through the sections, so they must hold no ZIP signature.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mksfx/format/bytes.h"

namespace mksfx {

constexpr uint32_t kImageResumeOffset = 0xAC00;
constexpr uint32_t kMsDosHeaderSize = 512;  // e_cparhdr = 32 paragraphs

struct ImageSection {
    std::string name;
    uint32_t rawOffset = 0;
    uint32_t rawSize = 0;
};

// What the headers of a PE image say about its place in the file.
struct PortableImage {
    uint32_t newHeaderOffset = 0;  // e_lfanew: the "PE\0\0" signature
    uint16_t machine = 0;          // 0x014C i386, 0x8664 x86-64
    uint32_t headersSize = 0;      // SizeOfHeaders
    uint32_t end = 0;              // behind the last byte of a section's raw data
    std::vector<ImageSection> sections;
};

// Reads the headers of a PE image ("MZ", e_lfanew, "PE\0\0", the optional header and the
// section table); false when the bytes are not one, or its headers lie outside them.
bool ReadPortableImage(ByteView bytes, PortableImage* image, std::string* error);

// Where the four ZIP signatures (PK 03 04, 01 02, 05 06, 07 08) first occur in bytes, counted
// from `base`; -1 when none does.
int64_t FindZipSignature(ByteView bytes, uint64_t base);

// Checks a program image larger than 0xA500 for its place in front of the archive: a PE image
// with e_lfanew >= 0x200, bytes 0x1E0..0x1E2 zero, headers and sections either ending by 0xA500
// or starting at 0xAC00 or later, nothing but zeros in 0xA500..0xAC00, no bytes behind its
// last section, and no ZIP signature from 0xAC00 to its end.
bool CheckLargeProgramImage(ByteView bytes, std::string* error);

// Lays a PE image as the linker wrote it (file alignment 512, stripped, no certificate or debug
// data) out as above: `dosProgram` (a 512-byte MS-DOS header and its program) in front, the PE
// headers behind it, every section from 0xAC00 on.
bool LayOutProgramImage(ByteView linked, ByteView dosProgram, Bytes* out, std::string* error);

// The image's end as its headers say, when the file starts with a program image laid out as
// above; 0 for any other start (an image that ends by 0xA500, no PE image at all).
uint64_t LargeProgramImageEnd(ByteView head);

}  // namespace mksfx
