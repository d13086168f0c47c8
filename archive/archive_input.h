// Reading the archive's bytes across volumes, and scanning for the next local header.
#pragma once

#include <stdint.h>

constexpr int32_t kScanWindowSize = 1000;  // bytes read per step of the header scan

// Reads up to count bytes of the open volume into buffer. When the volume of a spanned archive
// has no more bytes, it closes it, opens the next one (at most one change per call) and reads
// from its offset 8756 on. Returns the number of bytes read (> 0), or -1: cancelRequested is
// set, the archive is not spanned and has no more bytes, or no further volume could be opened.
int16_t ReadArchive(void* buffer, int16_t count);

// Moves archivePos forward to the next local file header signature ("PK\3\4") at or behind
// archivePos, moving on to the next volume (at most one change per call) when the open one
// holds no further header. archivePos is 0 when there is no further header.
void SeekNextLocalHeader();
