// MS-DOS find first / find next (interrupt 21h 4Eh / 4Fh) and the disk transfer area they fill.
//
// A search matches the short names of one folder against an 8.3 pattern and fills the DTA with
// each match in turn: first "." and ".." (in a folder below a drive's root), then the entries
// in byte order of their host names. The attribute mask admits hidden and system files and
// folders only when it holds their bit; files of any other attributes are always found, and a
// volume label never is. Like MS-DOS, the search keeps its place in the DTA's reserved bytes
// (drive, pattern, mask, position), so each DTA carries a search of its own; the matches
// themselves wait in a bounded table of kSearchSlots searches, the least recently used giving
// way to a new one (its DTA then reports "no more files").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"

namespace platform::files {

constexpr int kSearchSlots = 32;

// Sets the DTA (1Ah); the buffer must hold at least 43 bytes.
void SetDiskTransferArea(void* dta);
// The DTA in use (2Fh): the one set last, or a default 128-byte area of the layer's own.
void* DiskTransferArea();

DosError FindFirst(std::string_view oemPattern, uint16_t attributeMask);
DosError FindNext();

struct FolderMatch {
    ResolvedPath path;
    uint8_t attributes;
};
// The files of the pattern's folder whose long or short name the pattern matches, with '*'
// and '?' as long-name wildcards ("*.*" matches every name), whose hidden and system bits are
// all in allowedMask and whose attributes hold every bit of requiredMask; folders never.
DosError MatchLongNamePattern(std::string_view oemPattern, uint8_t allowedMask,
                              uint8_t requiredMask, std::vector<FolderMatch>& matches);

// Forgets every search and goes back to the default DTA.
void ResetSearches();

}  // namespace platform::files
