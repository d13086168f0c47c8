// mksfx --test: checks an archive as the extractor reads it. The extractor itself is run, with
// the sfx program, unattended into a scratch folder that is removed afterwards: every member is
// decoded and checked against its CRC-32, and the further volumes of a spanned archive are
// found beside the first as the extractor finds them.
#pragma once

#include <iosfwd>
#include <string>

namespace mksfx {

struct TestOptions {
    std::string archive;
    std::string passwordFile;  // for encrypted members (the first line of the file)
    bool quiet = false;        // only the members that failed, no summary
};

// The sfx program: $MKSFX_SFX, else the sfx beside the running mksfx, else the one of the build
// tree mksfx was built in, else "sfx" from PATH. Empty when none is found.
std::string FindSfx();

// Prints one line per member ("OK      NAME", "FAILED  NAME: REASON") and a summary on out
// ("7 members OK", "5 OK, 1 failed, 6 not reached"); the extractor's own messages go to stderr.
// Returns 0 when every member was extracted, else an exit status as sfx gives them: 3 members
// failed, 4 the run was stopped, 65 no such archive, 66 it cannot be read, 69 no sfx (with the
// reason in *error when the extractor could not be run at all).
int TestArchive(const TestOptions& options, std::ostream& out, std::string* error);

}  // namespace mksfx
