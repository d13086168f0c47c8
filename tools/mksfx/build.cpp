// BuildFromMembers and BuildFromPaths: members from memory or from the host's files.
#include "archive_writer.h"
#include "builder.h"
#include "host_files.h"

namespace mksfx {

// Prepares and adds one member at a time, so just one compressed copy is held besides the caller's
// data. The order of `members` becomes the order in the archive.
bool BuildFromMembers(const Options& options, const std::string& outputPath, const std::vector<Member>& members,
                      std::string* error, std::vector<std::string>* volumes) {
    ArchiveWriter writer(options);
    if (!writer.Begin(outputPath, error)) return false;
    for (const Member& member : members) {
        PreparedMember prepared;
        if (!writer.Prepare(member, &prepared, error) || !writer.Add(prepared, error)) return false;
    }
    return writer.Finish(volumes, error);
}

bool BuildFromPaths(const Options& options, const std::string& outputPath, const std::vector<std::string>& inputPaths,
                    std::string* error, std::vector<std::string>* volumes) {
    std::vector<HostEntry> entries;
    // Runs before Begin opens the output, so files this build creates cannot end up in its own
    // input list.
    if (!CollectInputs(inputPaths, options.quiet, &entries, error)) return false;
    ArchiveWriter writer(options);
    if (!writer.Begin(outputPath, error)) return false;
    for (const HostEntry& entry : entries) {
        Member member;
        member.name = entry.name;
        member.folder = entry.folder;
        member.dosTime = entry.dosTime;
        member.dosDate = entry.dosDate;
        member.attributes = entry.attributes;
        // Files are read inside the loop, which keeps the contents of one at a time in memory.
        // Folders skip this and keep empty data, as Prepare demands.
        if (!entry.folder && !ReadWholeFile(entry.path, &member.data, error)) return false;
        PreparedMember prepared;
        if (!writer.Prepare(member, &prepared, error) || !writer.Add(prepared, error)) return false;
    }
    return writer.Finish(volumes, error);
}

}  // namespace mksfx
