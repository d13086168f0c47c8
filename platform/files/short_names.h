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
// Aliases depend only on the folder's current entries, so they are the same on every call; a
// name added later may renumber the aliases behind it in order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_store.h"

namespace platform::files {

// The host name's short form when the name is itself a valid 8.3 name (upper-cased, OEM).
std::optional<std::string> ValidShortNameOf(std::string_view hostName);
// The host name as a DOS long name (OEM), when code page 850 can write it and MS-DOS would
// take it as a name; otherwise only its short name reaches it.
std::optional<std::string> LongFormOf(std::string_view hostName);

struct FolderEntry {
    std::string hostName;   // UTF-8, as the store has it
    std::string shortName;  // OEM, upper case
};

using Listing = std::shared_ptr<const std::vector<FolderEntry>>;

// The entries of a folder ("." and ".." left out) in byte order of their names, each with its
// short name; null when the folder cannot be read. Listings of host folders are kept between
// calls (folder_listings.h).
Listing ListFolder(const FileStore& store, StorePath folder);
// Short names for names in byte order (the part of ListFolder that does not read the folder).
std::vector<std::string> AssignShortNames(const std::vector<std::string>& sortedNames);
// The short name of one entry of a folder.
std::string ShortNameIn(const FileStore& store, StorePath folder, const std::string& hostName);

// A search pattern as MS-DOS keeps it: base and extension padded to 8 and 3 characters, '*'
// turned into '?' up to the end of its part, upper case.
using FcbPattern = std::array<uint8_t, 11>;
FcbPattern MakeFcbPattern(std::string_view oemPattern);
bool MatchesFcbPattern(const FcbPattern& pattern, std::string_view shortName);
bool HasWildcards(std::string_view name);

}  // namespace platform::files
