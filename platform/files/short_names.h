// 8.3 names: which host names are valid MS-DOS names, the short aliases of the others, and
// MS-DOS wildcard matching.
//
// Every entry of a host folder has one short name (OEM bytes, upper case), unique in its
// folder:
//   - A host name that is a valid 8.3 name once upper-cased ("readme.txt") has that upper-case
//     form as its short name. When several such names upper-case alike, the first in byte order
//     keeps it (an all-upper-case name always comes first) and the others get aliases.
//   - Every other name gets an alias: spaces, leading dots and all dots but the last one
//     dropped, characters MS-DOS does not take in short names turned into '_', the base cut to
//     six characters, then "~" and an ordinal, and the first three characters of the extension
//     ("Read Me Later.txt" -> "README~1.TXT"). Names that share a stem and extension are
//     numbered in byte order of their host names, and an ordinal that would repeat a short name
//     already in the folder is passed over. The stem shrinks as the ordinal grows ("READM~10").
// That is how a folder read afresh is numbered; a kept listing gives names added later their
// short names without renumbering the others (folder_listing.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_store.h"
#include "platform/files/folder_listing.h"

namespace platform::files {

// The host name's short form when the name is itself a valid 8.3 name (upper-cased, OEM).
std::optional<std::string> ValidShortNameOf(std::string_view hostName);
// The host name as a DOS long name (OEM), when code page 850 can write it and MS-DOS would
// take it as a name; otherwise only its short name reaches it.
std::optional<std::string> LongFormOf(std::string_view hostName);

// What the alias of a host name is made of: its processed base (cut to fit the ordinal when
// the alias is made) and at most three characters of extension, both OEM.
struct AliasStem {
    std::string stem;
    std::string extension;
};
AliasStem AliasStemOf(std::string_view hostName);
// The alias of a stem with an ordinal (1 and up): "README~1.TXT", "READM~10.TXT".
std::string AliasOf(const AliasStem& stem, uint32_t ordinal);

// Short names for names in byte order, as a folder of these names read afresh numbers them.
std::vector<std::string> AssignShortNames(const std::vector<std::string>& sortedNames);
// The entry that a DOS name means in a folder: the one of that exact name, else the one of that
// short name, else one whose name differs only in case (the first in byte order). Short names
// are unique in a folder, so they settle which of several names that differ only in case is
// meant ("Readme.Txt" beside readme.txt and README.TXT).
size_t FindDosName(const FolderListing& listing, std::string_view name);
// The short name of one entry of a folder.
std::string ShortNameIn(const FileStore& store, StorePath folder, const std::string& hostName);

// A search pattern as MS-DOS keeps it: base and extension padded to 8 and 3 characters, '*'
// turned into '?' up to the end of its part, upper case.
using FcbPattern = std::array<uint8_t, 11>;
FcbPattern MakeFcbPattern(std::string_view oemPattern);
bool MatchesFcbPattern(const FcbPattern& pattern, std::string_view shortName);
bool HasWildcards(std::string_view name);

}  // namespace platform::files
