// Reading an archive back as far as it goes, for ParseArchive (all or nothing) and for the
// lister (which shows what could be read, then what is wrong).
#pragma once

#include <string>

#include "mksfx/builder.h"
#include "mksfx/reading/archive_source.h"

namespace mksfx {

struct Inspection {
    bool settingsRead = false;  // the first volume's settings block is in contents->settings
    bool directoryConfirmed =
        false;           // the central directory was read whole and agrees with the members
    std::string damage;  // the first fault found, naming the archive; empty when there is none
};

// Reads the settings block, then the members: of a single-file archive through its central
// directory, of a spanned one by walking its local headers across the volumes, checking the
// central directory at the end of the set against them. Every count, size and offset is checked
// against the volumes before it is used. On damage, contents->members holds the members read
// before it.
Inspection InspectArchive(ArchiveSource& source, const ParseOptions& options,
                          ArchiveContents* contents);

}  // namespace mksfx
