// The command line of mksfx: what the options ask for, and the help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mksfx/builder.h"

namespace mksfx {

struct CommandLine {
    Options options;
    std::optional<std::string> fromZip, introFile, stubFile, passwordFile;
    bool list = false, test = false;  // the archive is the one operand
    bool levelGiven = false, help = false, version = false;
    bool namesOnly = false, json = false;  // -1, --json: the forms of --list
    std::vector<std::string> positional;
};

// Reads the options (they may follow the operands; "--" ends them). Returns an empty string on
// success, else the usage error.
std::string ParseCommandLine(int argc, char** argv, CommandLine* line);

// What -h prints.
const char* HelpText();

}  // namespace mksfx
