// Lays out an archive: the program area, the settings block, one local header and its data per
// member, then the central directory and the end record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mksfx/builder.h"
#include "mksfx/files/byte_source.h"
#include "mksfx/format/bytes.h"
#include "mksfx/format/member_names.h"
#include "mksfx/format/zip_records.h"
#include "mksfx/packing/pack_pipeline.h"
#include "mksfx/writing/progress.h"
#include "mksfx/writing/volume_writer.h"

namespace mksfx {

// A member to pack, before its data is read: the name as given, what the host says of it, and
// how to open its bytes.
struct MemberInput {
    std::string name;  // UTF-8, '/' separators
    bool folder = false;
    uint16_t dosTime = 0, dosDate = 0;
    uint8_t attributes = kAttributeArchive;
    int method = -1;  // as Member::method
    uint64_t size = 0;
    std::function<bool(std::shared_ptr<const ByteSource>*, std::string*)> open;
};

// A member's header fields (name in CP850) without the results of packing its data. Of the
// flags only the low byte is used; spanned local headers add the attributes as high byte.
struct PreparedMember : EntryFields {
    PreparedMember() { versionNeeded = kVersionStored; }
    std::string name;         // stored bytes
    std::string displayName;  // UTF-8, for messages
    uint16_t versionMadeBy = kVersionMadeByDos;
    uint8_t attributes = kAttributeArchive;
    uint32_t externalAttributes = kAttributeArchive;
    bool folder = false;
};

// Everything in front of the first volume's ZIP data: the program image (the stub, or the built-in
// program), the settings block, and the rest of a Windows program's image, as the format's
// MakeFirstVolumeStart puts them together; unless quiet, a warning when the stub's bytes at
// 0x1E0..0x1E2 were not zero or it does not start with an MS-DOS header.
bool BuildFirstVolumeStart(const Options& options, bool spanned, Bytes* start, std::string* error);

class ArchiveWriter {
public:
    explicit ArchiveWriter(const Options& options) : options_(options) {}

    // Checks a member (its name, its kind, its size) before anything is written.
    bool Prepare(const MemberInput& input, PreparedMember* prepared, std::string* error);

    bool Begin(const std::string& outputPath, std::string* error);
    // Reads, compresses, encrypts and writes the members (prepared from `inputs`) in order.
    bool Pack(const std::vector<MemberInput>& inputs, const std::vector<PreparedMember>& prepared,
              std::string* error);
    // Writes a member whose data is taken as it is: `member.compressedSize` bytes of `source`
    // from `offset` (for an encrypted member the encryption header first).
    bool AddCopied(const PreparedMember& member, const ByteSource& source, uint64_t offset,
                   std::string* error);
    bool Finish(std::vector<std::string>* volumes, std::string* error);

    bool Spanned() const { return options_.spanSize != 0; }
    // A failure was the output's: a file that could not be made, written or moved into place.
    bool OutputFailed() const { return volumes_.OutputFailed(); }

private:
    struct DirectoryEntry {
        CentralHeader header;
        Placement local;
        std::string displayName;
    };
    // Where a member's local header went, and what is to be patched in it later.
    struct Written {
        Placement header;
        VolumeWriter::Mark afterHeader;
    };

    // The data of one try at writing a streamed member, piece by piece.
    using NextPiece =
        std::function<bool(Bytes* piece, uint32_t* crc32, uint64_t* length, std::string* error)>;

    bool WriteBuffered(const PreparedMember& member, PackedMember& packed, std::string* error);
    bool WriteStreamed(PackPipeline& pipeline, size_t index, const PreparedMember& member,
                       std::string* error);
    bool WriteHeader(const PreparedMember& member, ByteView encryptionHeader, bool hasData,
                     Written* written, std::string* error);
    void AddDirectoryEntry(const PreparedMember& member, const Placement& local);
    bool CheckUnique(const PreparedMember& member, std::string* error);
    uint64_t NextSeed();
    void ReportProgress();

    const Options& options_;
    std::string outputPath_;
    std::string password_;  // CP1252
    VolumeWriter volumes_;
    std::vector<DirectoryEntry> directory_;
    std::set<std::string> names_;
    std::random_device random_;
    uint64_t seedState_ = 0;
    uint64_t bytesIn_ = 0, bytesTotal_ = 0;
    uint64_t leastSize_ = 0;  // what the prepared members take at the least (headers, stored data)
    size_t membersTotal_ = 0;
    std::unique_ptr<ProgressMeter> progress_;
};

}  // namespace mksfx
