// Volume spanning: finding, asking for and opening the next volume file of an archive that is
// split over several files (typically floppy disks). The first volume is the program's own
// executable; every later volume is looked for in the current folder under a name pattern made
// from the first volume's file name. The layout of a continuation volume is in
// common/zip_records.h.
#pragma once

#include <stdint.h>

constexpr int kVolumePathSize = 300;  // buffers for found names and prompted paths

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
