// Lays out an archive: the program area, the settings block, one local header and its data per
// member, then the central directory and the end record.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "builder.h"
#include "bytes.h"
#include "volume_writer.h"
#include "zip_records.h"

namespace mksfx {

// A member ready to be written: its name in CP850 and its data as stored (behind the 12-byte
// encryption header when encrypted).
struct PreparedMember {
    std::string name;         // stored bytes
    std::string displayName;  // UTF-8, for messages
    uint16_t versionMadeBy = kVersionMadeByDos;
    uint16_t versionNeeded = kVersionStored;
    uint16_t flags = 0;  // low byte only; spanned local headers add the attributes as high byte
    uint16_t method = kMethodStored, dosTime = 0, dosDate = 0;
    uint32_t crc32 = 0, compressedSize = 0, uncompressedSize = 0;
    uint8_t attributes = kAttributeArchive;
    uint32_t externalAttributes = kAttributeArchive;
    Bytes payload;
};

// Checks a member name (bytes as stored) for what keeps it inside the destination folder:
// no absolute path, no "." or ".." part, no empty part, no backslash, no control character and
// no character that Windows forbids in file names. Returns an empty string when it is fine.
std::string UnsafeNameReason(std::string_view name, bool folder);

class ArchiveWriter {
public:
    explicit ArchiveWriter(const Options& options) : options_(options) {}

    bool Begin(const std::string& outputPath, std::string* error);
    // Converts, compresses and encrypts a member as the options say.
    bool Prepare(const Member& member, PreparedMember* prepared, std::string* error);
    bool Add(const PreparedMember& member, std::string* error);
    bool Finish(std::vector<std::string>* volumes, std::string* error);

    bool spanned() const { return options_.spanSize != 0; }

private:
    struct DirectoryEntry {
        CentralHeader header;
        Placement local;
        std::string displayName;
    };

    void ReportProgress(bool final);

    const Options& options_;
    std::string outputPath_;
    std::string password_;  // CP1252
    VolumeWriter volumes_;
    std::vector<DirectoryEntry> directory_;
    std::set<std::string> names_;
    std::random_device random_;
    uint64_t bytesIn_ = 0, bytesOut_ = 0, lastReportedBytes_ = 0;
};

}  // namespace mksfx
