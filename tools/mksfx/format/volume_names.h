// Names of continuation volumes. The extractor looks for volume n in the current folder with a
// pattern made from the first volume's name: its first min(4, len - 4) characters, '*', its last
// 4 characters (SETUP.EXE gives SETU*.EXE); it takes the match whose word at 0x1E0 is n.
#pragma once

#include <string>
#include <string_view>

namespace mksfx {

// The extractor's search pattern; empty for names shorter than 5 characters (it never searches).
std::string VolumeSearchPattern(std::string_view firstName);

// Matches a file name against a pattern whose only wildcard is '*' (any run of characters),
// ignoring ASCII case as the MS-DOS file search does.
bool MatchesVolumePattern(std::string_view pattern, std::string_view fileName);

// True when two file names are the same but for ASCII case, as MS-DOS compares them.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// True for an MS-DOS 8.3 name: 1..8 characters, optionally '.' and 1..3 characters.
bool IsShortName(std::string_view fileName);

// The file name (no folder) of continuation volume `number` (2, 3, ...): the base, the number
// and the extension (SETUP.EXE -> SETUP2.EXE). An 8.3 first name keeps 8.3 names by shortening
// the base (INSTALLS.EXE -> INSTALL2.EXE). A name whose last 4 characters are not a 3-letter
// extension gets the number in front of those 4 characters instead, so that the pattern holds.
bool ContinuationVolumeName(std::string_view firstName, unsigned number, std::string* name,
                            std::string* error);

}  // namespace mksfx
