// Member names as the extractor takes them: which it refuses, which are suspicious, and how the
// lister shows them without letting their bytes act on a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mksfx/format/bytes.h"

namespace mksfx {

// The extractor places a name behind the destination folder and one backslash in a 260-byte
// path; even behind the shortest folder ("\") no more than 258 bytes fit.
constexpr size_t kNameFitsMax = 258;
// Longer names may not fit behind a usual destination folder.
constexpr size_t kNameLongWarning = 200;

// The name as the extractor places it behind the destination folder, in CP850: the stored
// bytes, or a UTF-8 name converted with '_' for what code page 850 lacks. The UTF-8 name is an
// Info-ZIP Unicode Path field in the first 1024 bytes of the extra field that carries the
// stored name's CRC-32, else the stored name itself when `utf8` (the central directory's flag
// bit 11, or a well-formed non-ASCII name from a host other than MS-DOS).
std::string ExtractedName(std::string_view stored, ByteView extra, bool utf8);

// An Info-ZIP Unicode Path field's data: version 1, the CRC-32 of the name it stands for, the
// name in UTF-8. Tells whether `data` is of version 1 and, if so, whether it stands for `stored`
// (else the name was changed since and the field is stale); *utf8 is then its name.
enum class UnicodePath { kOtherVersion, kStale, kFound };
UnicodePath ReadUnicodePath(ByteView data, std::string_view stored, std::string_view* utf8);

// The central directory's marks of a UTF-8 name, as the extractor reads them.
bool IsUtf8Name(std::string_view stored, uint16_t flags, uint16_t versionMadeBy);

struct NameCheck {
    std::string refusal;                // why the extractor refuses the name; empty: it takes it
    std::vector<std::string> warnings;  // what else may go wrong with it
};

// Checks a name as the extractor places it (CP850 bytes). Refused: an empty name, an absolute
// path (a leading '/' or '\'), a drive ("C:"), a part between '/' or '\' separators made only
// of dots and blanks ("..", ".", and what a file system may read as either), a zero byte, a
// name that cannot fit behind any destination folder. "..foo.txt" is an ordinary name.
NameCheck CheckMemberName(std::string_view name);

// What the builder refuses in a name it writes (CP850 bytes as stored): an absolute path, an
// empty, "." or ".." part, a backslash, a control character, a character that Windows file names
// cannot hold, a part that ends in a dot or a blank, a device's name (CON, PRN, AUX, NUL,
// COM1..9, LPT1..9, with any extension), and a name longer than kNameFitsMax. Returns "name ..."
// saying why, or an empty string when the name is fine.
std::string WrittenNameFault(std::string_view name, bool folder);

// Text as the lister prints it: control bytes (0x00..0x1F, 0x7F) as \xNN, everything else as it is.
std::string Printable(std::string_view utf8);

// "member 'NAME'" for messages, the name printable.
std::string QuotedMember(std::string_view utf8Name);

}  // namespace mksfx
