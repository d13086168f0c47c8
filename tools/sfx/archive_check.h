// Whether a file is a self-extracting archive at all, looked at before the program is started
// on it: the program itself takes any file as its own executable and would show an empty wizard
// for a plain ZIP, a text or random bytes.
#pragma once

#include <string>

namespace sfx {

// "" when path holds the program in front (an MS-DOS header), a settings block at 0xA500 as
// the program reads it (two flag bytes, four texts ended within the 1700 bytes it reads) and,
// for a single-file archive, a ZIP end record behind it or at least a member (an archive cut
// short, which the program tells damaged); else why not, for a message. A file
// that cannot be read gives its system error.
std::string WhyNotAnArchive(const std::string& path);

}  // namespace sfx
