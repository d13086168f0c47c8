// The archive's bytes. Every open, seek and read of the archive's volumes goes through these
// functions; they are the work of archive/archive_input.cpp (and, for finding the next volume,
// archive/volumes.cpp), and every other part calls them: the start-up reads the settings and the
// directory, the driver its headers, the member output and the inflate engine's input side the
// member's data. They work on archiveHandle, the open volume.
#pragma once

#include <stdint.h>

constexpr int32_t kScanWindowSize = 1000;  // bytes read per step of the header scan

// Opens archivePath, the program's own executable and the first volume, as archiveHandle
// (read-only, without text translation). 1 on success, 0 with archiveHandle negative.
int16_t OpenArchive();

// Closes the open volume, if there is one; archiveHandle is -1 afterwards.
void CloseArchive();

// Opens the continuation volume path as archiveHandle and takes its values: moreVolumes (its
// byte at 0x1E2), volumeSize, spanCarry (its carried size at 8752); archivePos and the file
// position are 8756, and volumeIndex grows by 1. Bytes that cannot be read count as 0. Returns
// 1, or 0 when the file does not open (then nothing has changed). No volume may be open.
int16_t OpenVolume(const char* path);

// Reads the 16-bit volume number at 0x1E0 of the file path, a candidate for the next volume,
// and closes it again. Returns 1 with the number in *number, or 0 when the file does not open
// or is too short.
int16_t ReadVolumeNumber(const char* path, uint16_t* number);

// Moves the open volume's file position to position. Returns the position reached, or -1.
int32_t SeekArchive(int32_t position);

// Moves the open volume's file position to its end. Returns its length, or -1.
int32_t SeekArchiveEnd();

// Reads up to count bytes from the open volume's file position, never from the next volume.
// Returns the count read (0 at the end of the volume), or -1 when the read fails.
int32_t ReadVolume(void* buffer, int32_t count);

// The same at position: -1 also when position cannot be reached.
int32_t ReadVolumeAt(int32_t position, void* buffer, int32_t count);

// Reads up to count bytes of the open volume into buffer. When the volume of a spanned archive
// has no more bytes, it closes it, opens the next one (at most one change per call) and reads
// from its offset 8756 on. Returns the number of bytes read (> 0), or -1: cancelRequested is
// set, the archive is not spanned and has no more bytes, or no further volume could be opened.
int16_t ReadArchive(void* buffer, int16_t count);

// Moves archivePos forward to the next local file header signature ("PK\3\4") at or behind
// archivePos, moving on to the next volume (at most one change per call) when the open one
// holds no further header. archivePos is 0 when there is no further header.
void SeekNextLocalHeader();
