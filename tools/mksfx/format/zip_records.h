// The three ZIP records the archive uses: local file header, central directory file header and
// end-of-central-directory record. No ZIP64, no data descriptors are written.
#pragma once

#include <cstdint>
#include <string>

#include "common/zip_records.h"
#include "mksfx/format/bytes.h"

namespace mksfx {

// The records as the extractor reads them (common/zip_records.h), as the builder counts.
constexpr uint32_t SignatureWord(const uint8_t (&bytes)[::kSignatureSize]) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
constexpr uint32_t kLocalHeaderSignature = SignatureWord(::kLocalSignature);  // "PK\3\4"
constexpr uint32_t kCentralHeaderSignature = SignatureWord(::kDirSignature);  // "PK\1\2"
constexpr uint32_t kEndRecordSignature = SignatureWord(::kEndSignature);      // "PK\5\6"
static_assert(kLocalHeaderSignature == 0x04034B50 && kEndRecordSignature == 0x06054B50);
constexpr size_t kLocalHeaderSize = ::kLocalHeaderSize;
constexpr size_t kCentralHeaderSize = ::kDirHeaderSize;
constexpr size_t kEndRecordSize = ::kEndRecordSize;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kFlagUtf8 = 0x0800;
constexpr uint16_t kUnicodePathExtraId = ::kUnicodePathField;  // Info-ZIP Unicode Path field
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;
// "Version made by": high byte 0 (MS-DOS, so external attributes are MS-DOS attributes),
// low byte 20 (format 2.0).
constexpr uint16_t kVersionMadeByDos = 20;
constexpr uint16_t kVersionStored = 10;
constexpr uint16_t kVersionDeflateOrEncrypted = 20;
constexpr uint8_t kAttributeReadOnly = 0x01;
constexpr uint8_t kAttributeFolder = 0x10;
constexpr uint8_t kAttributeArchive = 0x20;

// The fields a local header and its central directory entry share, in this order in both records
// (22 bytes, at offset 4 of a local header and 6 of a central one).
struct EntryFields {
    uint16_t versionNeeded = 0, flags = 0, method = 0, dosTime = 0, dosDate = 0;
    uint32_t crc32 = 0, compressedSize = 0, uncompressedSize = 0;
};

struct LocalHeader : EntryFields {
    std::string name;  // bytes as stored
    Bytes extra;
};

struct CentralHeader : EntryFields {
    uint16_t versionMadeBy = 0;
    uint16_t diskStart = 0, internalAttributes = 0;
    uint32_t externalAttributes = 0, localHeaderOffset = 0;
    std::string name;
    Bytes extra;
    std::string comment;
};

struct EndRecord {
    uint16_t disk = 0, centralDirectoryDisk = 0, entriesOnDisk = 0, totalEntries = 0;
    uint32_t centralDirectorySize = 0, centralDirectoryOffset = 0;
    std::string comment;
};

Bytes Encode(const LocalHeader& header);
Bytes Encode(const CentralHeader& header);
Bytes Encode(const EndRecord& record);

// Each decoder checks the signature and that the variable parts fit in `bytes`; *length is the
// record's whole size.
bool DecodeLocalHeader(ByteView bytes, LocalHeader* header, size_t* length);

// A compression method as a refusal names it: "AES encryption (method 99)", "Deflate64 (method
// 9)", or "method 77" for a number the ZIP format gives no name.
std::string MethodName(uint16_t method);
bool DecodeCentralHeader(ByteView bytes, CentralHeader* header, size_t* length);
bool DecodeEndRecord(ByteView bytes, EndRecord* record, size_t* length);

// Extra fields: blocks of a 16-bit id, a 16-bit length and that many bytes. FindExtra gives the
// first field with the id (its data without id and length); a field that runs past the block's
// end counts as missing. WithoutExtra drops every field with the id and keeps the rest in order.
bool FindExtra(ByteView extra, uint16_t id, ByteView* data);
Bytes WithoutExtra(ByteView extra, uint16_t id);

}  // namespace mksfx

namespace mksfx {

// Finds the end record in a file's bytes, searching from the end like the extractor does; a
// candidate whose comment ends exactly at the end of the file is preferred. Returns false when
// there is none.
bool FindEndRecord(ByteView file, size_t* position);

}  // namespace mksfx
