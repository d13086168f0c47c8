// Where the reader gets an archive's bytes: volume files beside the first one, as the extractor
// finds them, or the volumes of a set held in memory (tests and fuzzing, no system calls).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mksfx/builder.h"
#include "mksfx/files/byte_source.h"
#include "mksfx/format/bytes.h"

namespace mksfx {

class ArchiveSource {
public:
    virtual ~ArchiveSource() = default;
    // The first volume's name as messages give it (a path for files).
    virtual const std::string& FirstName() const = 0;
    virtual std::unique_ptr<ByteSource> OpenFirst(std::string* error) = 0;
    // Continuation volume `number` as the extractor finds it: the first candidate whose name
    // matches the pattern made from the first volume's name and whose word at 0x1E0 is the
    // number. *name is the volume's name; *identity tells the file apart from every other one
    // (the first volume included), so that a set that uses one file twice is caught.
    virtual std::unique_ptr<ByteSource> OpenContinuation(unsigned number, std::string* name,
                                                         std::string* identity,
                                                         std::string* error) = 0;
    // The identity of the first volume, in the same terms.
    virtual std::string FirstIdentity() const = 0;
    // When the volume opened as the first one is continuation `number` of a set: the name of
    // the set's first volume beside it (word 1 at 0x1E0, and the extractor would find this one
    // from its name), preferring the one whose continuation would bear this name; "" for none.
    virtual std::string FirstOfSet(unsigned number) const = 0;
};

// The volume files of an archive: the first one at `path`, the others searched for beside it;
// a continuation is looked for under its own name first (SETUP2.EXE), then among every file
// that matches the pattern.
std::unique_ptr<ArchiveSource> FileArchiveSource(const std::string& path);

// A set held in memory. volumes[0] is the first volume; every buffer, the first included, is a
// candidate for a continuation, in order.
struct MemoryVolume {
    std::string name;  // SETUP.EXE, SETUP2.EXE, ...
    ByteView bytes;
};
std::unique_ptr<ArchiveSource> MemoryArchiveSource(std::span<const MemoryVolume> volumes);

// ParseArchive and ListArchive over a set held in memory.
bool ParseArchive(std::span<const MemoryVolume> volumes, const ParseOptions& options,
                  ArchiveContents* contents, std::string* error);
bool ListArchive(std::span<const MemoryVolume> volumes, std::ostream& out,
                 std::vector<std::string>* problems, ListFormat format = ListFormat::Table);

}  // namespace mksfx
