// The parts of mksfx --list: what it shows of each member, and the forms it shows an archive in
// beside the table (lister.cpp): the JSON document.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "mksfx/builder.h"
#include "mksfx/format/member_names.h"

namespace mksfx {

// A member as the lister shows it: the name as the extractor will write it (UTF-8, control
// characters escaped) and what the extractor would make of that name.
struct ListedMember {
    const ParsedMember* member = nullptr;
    std::string name;
    NameCheck check;
};

std::string ListedMethod(uint16_t method);   // "stored", "deflate", "method12"
std::string AttributeLetters(uint8_t byte);  // "R-H-S-D-A" as letters or '-': "----A"
// An MS-DOS date and time, "1999-12-31" between "23:59:58".
std::string DosDateTime(uint16_t date, uint16_t time, const char* between);

// The archive as one JSON object: the archive's path, its settings, its volumes (a single-file
// archive has one), its members, their totals, whether the central directory was confirmed and
// the problems found.
void PrintJson(std::ostream& out, const std::string& archive, const ArchiveContents& contents,
               bool directoryConfirmed, const std::vector<ListedMember>& members,
               const std::vector<std::string>& problems);

}  // namespace mksfx
