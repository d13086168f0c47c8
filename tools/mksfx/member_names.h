// Member names as the extractor takes them: which it refuses, which are suspicious, and how the
// lister shows them without letting their bytes act on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mksfx {

// The extractor places a name behind the destination folder and one backslash in a 260-byte
// path; even behind the shortest folder ("\") no more than 258 bytes fit.
constexpr size_t kNameFitsMax = 258;
// Longer names may not fit behind a usual destination folder.
constexpr size_t kNameLongWarning = 200;

struct NameCheck {
    std::string refusal;                // why the extractor refuses the name; empty: it takes it
    std::vector<std::string> warnings;  // what else may go wrong with it
};

// Checks a name as stored (CP850 bytes). Refused: an absolute path (a leading '/' or '\'), a
// drive ("C:"), a ".." part between '/' or '\' separators, a name that cannot fit behind any
// destination folder. "..foo.txt" is an ordinary name.
NameCheck CheckMemberName(std::string_view stored);

// Text as the lister prints it: control bytes (0x00..0x1F, 0x7F) as \xNN, everything else as it is.
std::string Printable(std::string_view utf8);

// "member 'NAME'" for messages, the name printable.
std::string QuotedMember(std::string_view utf8Name);

}  // namespace mksfx
