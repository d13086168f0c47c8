// The host side of packing files: walking the inputs, MS-DOS times and attributes, reading files.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace mksfx {

struct HostEntry {
    std::string path;  // on the host
    std::string
        name;  // member name: relative to the input's parent, '/' separators, folders end in '/'
    bool folder = false;
    uint64_t size = 0;  // of a file, when it was listed
    uint16_t dosTime = 0, dosDate = 0;
    uint8_t attributes = 0;
};

// Expands the inputs: a file gives one entry, a folder gives itself and everything below it (in
// name order, folders before their contents). Symbolic links to files are followed; links to
// folders below an input and special files are skipped with a warning unless quiet.
bool CollectInputs(const std::vector<std::string>& inputs, bool quiet,
                   std::vector<HostEntry>* entries, std::string* error);

// MS-DOS date and time of a moment, in local time; clamped to 1980-01-01 .. 2107-12-31.
void ToDosDateTime(std::time_t when, uint16_t* dosDate, uint16_t* dosTime);

}  // namespace mksfx
