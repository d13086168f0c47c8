// Writing one file member of the archive to disk: the stored copy, or the inflate engine.
#pragma once

#include <stdint.h>

#include "common/globals.h"

constexpr int32_t kUnknownSizeLimit = 1000000000;  // input limit of a member of unknown size
constexpr int32_t kLargestOutput = 0x7FFFFFFF;     // output bytes the signed offsets can reach
constexpr int kStoredPieceSize = 5000;             // bytes moved per read and write when copying

// One member as its headers describe it, with the names of its output. The extraction driver
// fills it, one per member, and hands it to ExtractMember whole; ExtractMember reads method,
// crc, crcKnown, compressedSize, size, sizeRecorded, encrypted, dataStart, outPath and outPathAnsi,
// the rest is the driver's.
struct Member {
    uint16_t flags;           // local header's general-purpose flags
    uint16_t method;          // compression method (central directory in normal mode)
    uint16_t time, date;      // MS-DOS modification time and date
    uint16_t localTime;       // the local header's time, the check byte of some writers
    uint32_t crc;             // CRC-32 the archive records for the member
    int16_t crcKnown;         // 0 when the archive records no CRC-32 for the member here
    uint32_t compressedSize;  // with the encryption header
    uint32_t size;            // uncompressed
    int16_t sizeRecorded;     // 1 when size is the member's as the archive records it here (not
                              // so before a data descriptor): it bounds the output
    uint16_t attributes;      // MS-DOS attributes to give the result
    int16_t folder;           // the member is a folder
    int16_t encrypted;        // traditionally encrypted: the data starts with its 12-byte header
    int32_t localHeader;      // file offset of the local header
    int32_t dataStart;        // file offset of the data, at the encryption header if any
    int16_t complete;         // the headers were read whole, so the sizes can be trusted to
                              // step over the member
    char outPath[kPathSize];  // destPath as the file system takes it (MapPathName), OEM
    char outPathAnsi[kPathSize];  // outPath in the Windows character set, for the Windows calls
};

// Creates the folders along outPath and the file itself (through outPathAnsi), positions the
// archive at the member's data behind any encryption header and fills the file: method 0 is
// copied, decrypted on the way when encrypted; any other method is inflated. The keys must stand
// where the member's data starts (CheckPassword).
//
// The data is compressedSize bytes less the encryption header when sizeKnown is 1; with
// sizeKnown 0 it is not known, and a stored member is then copied to the end of the open volume
// only. The reads go through ReadArchive, which in a spanned archive runs on into the next
// volume.
//
// crc is compared with the CRC-32 of the output when crcKnown is 1. size bounds the output when
// sizeRecorded is 1, kLargestOutput otherwise: a member that would give more bytes fails before
// anything is written past the bound (kFaultOverrun, kFaultTooLarge).
//
// Returns 1 when the member was written in full (and its CRC-32 matches); 0 when the file cannot
// be created, the data ends early or does not decode, the output passes its bound, a carried size
// contradicts the member, a write stores fewer bytes than asked, the CRC-32 differs, or
// cancelRequested is set; memberFault then tells which (member_fault.h). A failed member keeps on
// disk what was written.
int16_t ExtractMember(const Member* member);
