// Writing one file member of the archive to disk: the stored copy, or the inflate engine.
#pragma once

#include <stdint.h>

constexpr int32_t kUnknownSizeLimit = 1000000000;  // input limit of a member of unknown size
constexpr int kStoredPieceSize = 5000;             // bytes moved per read and write when copying

// Creates the folders along outPath (OEM characters) and the file itself, positions the archive
// at dataOffset (the member's first data byte, behind any encryption header) and fills the file:
// method 0 is copied, decrypted on the way when encrypted; any other method is inflated. The keys
// must stand where the member's data starts (CheckPassword).
//
// handle is the program's open volume, archiveHandle: the seek to the data goes to it, and the
// reads go through ReadArchive, which reads archiveHandle and, in a spanned archive, runs on into
// the next volume. A stored member of unknown size (sizeKnown 0) is copied to the end of the
// open volume only.
//
// crc32 is the CRC-32 the archive records for this member, compared with the output when
// crcKnown is 1.
//
// Returns 1 when the member was written in full (and its CRC-32 matches); 0 when the file cannot
// be created, the data ends early or does not decode, a carried size contradicts the member, a
// write stores fewer bytes than asked, the CRC-32 differs, or cancelRequested is set; memberFault
// then tells which (member_fault.h). A failed member keeps on disk what was written.
int16_t ExtractMember(const char* outPath, int16_t handle, uint32_t dataOffset, int16_t method,
                      int32_t compressedSize, int16_t encrypted, uint32_t crc32,
                      int16_t crcKnown);
