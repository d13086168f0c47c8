// The layouts the program reads: its own executable (the first volume), a continuation volume,
// and the ZIP records. Offsets of fields are counted from the start of their record; every
// number is little-endian and is taken from the bytes one by one (Get16, Get32).
#pragma once

#include <stdint.h>

// The executable, which is the archive's first volume:
//   0x1E0   volume number, in the zero-filled spare area of the MS-DOS header (not read from the
//           first volume, which counts as number 1)
//   0x1E2   more-volumes byte: nonzero when a further volume follows
//   0xA500  settings byte 0: ask before overwriting; byte 1: the archive is spanned
//   0xA502  four zero-terminated texts (default folder, file to run, title, intro text), read
//           with one read of at most 1700 bytes
//   behind them the ZIP data; every offset stored in it counts from the start of the executable
// A continuation volume (the second and every later file of a spanned archive):
//   0x1E0   volume number (2 for the second volume, 3 for the third, ...)
//   0x1E2   more-volumes byte
//   8752    carried size, 32 bits: the compressed size, as its local header records it, of the
//           member whose data runs on from the previous volume into this one; else 0
//   8756    the archive data continues
constexpr int32_t kVolumeNumberOffset = 0x1E0;  // 16-bit volume number
constexpr int32_t kMoreVolumesOffset = 0x1E2;   // more-volumes byte
constexpr int32_t kSettingsOffset = 0xA500;     // the two settings flags, then the texts
constexpr unsigned kSettingsReadSize = 1700;    // room for the four texts and their terminators
constexpr int32_t kCarriedSizeOffset = 8752;    // 32-bit carried size of a continuation volume
constexpr int32_t kVolumeDataOffset = 8756;     // first data byte of a continuation volume

constexpr int kSignatureSize = 4;  // every record starts with "PK" and two bytes of its own

// End-of-central-directory record (22 bytes read; the comment is not).
constexpr uint8_t kEndSignature[kSignatureSize] = {0x50, 0x4B, 0x05, 0x06};
constexpr int kEndRecordSize = 22;
constexpr int kEndTotalEntries = 10;  // 16 bits: entries in the whole directory
constexpr int kEndDirOffset = 16;     // 32 bits: file offset of the central directory

// Central directory file header (46 bytes; the name, the extra field and the comment follow).
constexpr uint8_t kDirSignature[kSignatureSize] = {0x50, 0x4B, 0x01, 0x02};
constexpr int kDirHeaderSize = 46;
constexpr int kDirHostSystem = 5;           // 8 bits: high byte of "version made by"
constexpr int kDirFlags = 8;                // 16 bits: general-purpose flags
constexpr int kDirMethod = 10;              // 16 bits: compression method
constexpr int kDirTime = 12;                // 16 bits: MS-DOS modification time
constexpr int kDirDate = 14;                // 16 bits: MS-DOS modification date
constexpr int kDirCrc = 16;                 // 32 bits: CRC-32
constexpr int kDirCompressedSize = 20;      // 32 bits
constexpr int kDirUncompressedSize = 24;    // 32 bits
constexpr int kDirNameLength = 28;          // 16 bits
constexpr int kDirExtraLength = 30;         // 16 bits
constexpr int kDirCommentLength = 32;       // 16 bits
constexpr int kDirExternalAttributes = 38;  // 32 bits: the low 16 are the MS-DOS attributes
constexpr int kDirLocalOffset = 42;         // 32 bits: file offset of the local header

// Local file header (30 bytes; the name and the extra field follow, then an encrypted member's
// 12-byte encryption header, then the data). In a spanned archive the high byte of the flags
// carries the member's MS-DOS attributes.
constexpr uint8_t kLocalSignature[kSignatureSize] = {0x50, 0x4B, 0x03, 0x04};
constexpr int kLocalHeaderSize = 30;
constexpr int kLocalFlags = 6;              // 16 bits: general-purpose flags
constexpr int kLocalMethod = 8;             // 16 bits: compression method
constexpr int kLocalTime = 10;              // 16 bits: MS-DOS modification time
constexpr int kLocalDate = 12;              // 16 bits: MS-DOS modification date
constexpr int kLocalCrc = 14;               // 32 bits: CRC-32
constexpr int kLocalCompressedSize = 18;    // 32 bits
constexpr int kLocalUncompressedSize = 22;  // 32 bits
constexpr int kLocalNameLength = 26;        // 16 bits
constexpr int kLocalExtraLength = 28;       // 16 bits

// General-purpose flag bits.
constexpr uint16_t kFlagEncrypted = 0x0001;   // traditional encryption
constexpr uint16_t kFlagDescriptor = 0x0008;  // CRC-32 and sizes follow the data, in a data
                                              // descriptor the program does not read
constexpr uint16_t kFlagUtf8 = 0x0800;        // the name is UTF-8 (not in spanned archives)

// MS-DOS attribute of a folder, in the external attributes and the spanned flags' high byte.
constexpr uint8_t kFolderAttribute = 0x10;
// A Unix writer (host 3 in "version made by") keeps the file's mode in the high 16 bits of the
// external attributes; its type bits 0x4000 mark a folder.
constexpr uint8_t kHostUnix = 3;
constexpr uint32_t kUnixTypeMask = 0xF000;
constexpr uint32_t kUnixFolder = 0x4000;

// An extra field is a run of records: a 16-bit id, a 16-bit size and that many bytes. The
// Info-ZIP Unicode Path record holds a version byte (1), the CRC-32 of the name as the header
// stores it, and the name in UTF-8.
constexpr int kExtraRecordHeaderSize = 4;
constexpr uint16_t kUnicodePathField = 0x7075;
constexpr int kUnicodePathVersion = 0;  // 8 bits: 1
constexpr int kUnicodePathCrc = 1;      // 32 bits
constexpr int kUnicodePathName = 5;     // the UTF-8 name, to the end of the record

/* The 16-bit little-endian number at p. */
inline uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

/* The 32-bit little-endian number at p. */
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

/* 1 when the four bytes at p are the signature. */
inline int16_t IsSignature(const uint8_t* p, const uint8_t* signature) {
    return p[0] == signature[0] && p[1] == signature[1] && p[2] == signature[2] &&
           p[3] == signature[3];
}
