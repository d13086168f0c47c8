// Writing one file member of the archive to disk: the stored copy, or the inflate engine.
#pragma once

#include <stdint.h>

constexpr int32_t kUnknownSizeLimit = 1000000000;  // input limit of a member of unknown size
constexpr int kStoredPieceSize = 5000;             // bytes moved per read and write when copying

// Creates the folders along outPath (OEM characters) and the file itself, positions the archive
// at dataOffset (the member's first data byte, behind any encryption header) and fills the file:
// method 0 is copied, decrypted on the way when encrypted; any other method is inflated. The keys
// must stand where the member's data starts (CheckPassword). Reads go through ReadArchive, so
// a member of a spanned archive runs on into the next volume.
//
// Returns 1 when the member was written in full, with the CRC-32 recorded for it (expectedCrc,
// when crcKnown) matching; 0 when the file cannot be created, the data ends early, a write
// stores fewer bytes than asked, the data does not decode, the CRC-32 differs, or
// cancelRequested is set. A failed member keeps on disk what was written.
int16_t ExtractMember(const char* outPath, int16_t archiveHandle, uint32_t dataOffset,
                      int16_t method, int32_t compressedSize, int16_t encrypted);
