// Volume spanning: finding, asking for and opening the next volume file of an archive that is
// split over several files (typically floppy disks).
//
// Layout of a continuation volume (the second and every later file of a spanned archive):
//   0x1E0   volume number, 16-bit little-endian (2 for the second volume, 3 for the third, ...)
//   0x1E2   more-volumes byte: nonzero when a further volume follows
//   8752    carried size, 32-bit little-endian: the compressed size, as its local header records
//           it, of the member whose data runs on from the previous volume into this one; else 0
//   8756    the archive data continues
// The first volume is the program's own executable; every later volume is looked for in the
// current folder under a name pattern made from the first volume's file name.
#pragma once

#include <stdint.h>

constexpr int32_t kVolumeNumberOffset = 0x1E0;  // 16-bit volume number
constexpr int32_t kMoreVolumesOffset = 0x1E2;   // more-volumes byte
constexpr int32_t kCarriedSizeOffset = 8752;    // 32-bit carried size of a continuation volume
constexpr int32_t kVolumeDataOffset = 8756;     // first data byte of a continuation volume
constexpr int kVolumePathSize = 300;            // buffers for found names and prompted paths

// Finds the next volume (volumeIndex + 1), asking for a disk (drives A: and B:) or for the
// part's location (any other drive) until it is found, and opens it as archiveHandle. On
// success archivePos is 8756 and moreVolumes, volumeSize, spanCarry and volumeIndex describe the
// new volume; on failure (no further volume, the user declined, the file would not open)
// archivePos is 0. The previous volume must be closed by the caller.
void OpenNextVolume();

// Searches the current folder for a file whose name fits the pattern made from name (a file
// name without folder) and that carries the given volume number at 0x1E0. Returns 1 and the
// found name in out (a buffer of kVolumePathSize bytes), or 0 with out untouched.
int16_t FindVolumeFile(const char* name, int16_t volume, char* out);

// The part of path behind its last backslash, or path itself when it has none.
const char* FileNamePart(const char* path);
