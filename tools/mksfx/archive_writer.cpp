/*
 * Turns members into a self-extracting ZIP, in one file or split over volumes, and refuses input
 * the extractor could not handle. Begin must run first: it converts the password and opens the
 * output with the program and settings in front. Each member then goes through Prepare, which
 * converts, compresses and encrypts in memory, and Add, which writes the result and remembers its
 * central header in directory_. Finish writes that list, then the end record, and commits the
 * volumes. Errors come back as false with a message in *error, and a failed call ends the build.
 */
#include "archive_writer.h"

#include <array>
#include <filesystem>
#include <iostream>

#include "codepage.h"
#include "deflate.h"
#include "settings_block.h"
#include "stub.h"
#include "volume_names.h"
#include "zip_crypto.h"

namespace mksfx {
namespace {

constexpr size_t kPasswordMax = 40;   // the extractor keeps the first 40 characters typed
constexpr size_t kNameMax = 259;      // its paths are 260-byte buffers
constexpr size_t kMembersMax = 0xFFFF;
// Leaves room for the encryption header: a stored member of this size plus its 12 bytes makes
// exactly 0x7FFFFFFF, the largest signed 32-bit value.
constexpr uint64_t kLargestMember = 0x7FFFFFFF - kEncryptionHeaderSize;
constexpr uint64_t kReportEveryBytes = 64u << 20;
constexpr size_t kReportEveryMembers = 256;

}  // namespace

// The returned text is worded to follow "name " in Prepare's message. A lone "/" counts as empty
// because Prepare adds the slash to a folder without a name.
std::string UnsafeNameReason(std::string_view name, bool folder) {
    if (name.empty() || (folder && name == "/")) return "is empty";
    if (name.front() == '/') return "is an absolute path";
    const std::string_view forbidden = "\\:*?\"<>|";
    for (const char c : name) {
        // Code page bytes from 0x80 up would be negative where char is signed and would pass for
        // control characters in the test below.
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) return "contains a control character";
        if (forbidden.find(c) != std::string_view::npos) {
            return std::string("contains '") + c + "', which Windows file names cannot hold";
        }
    }
    std::string_view rest = name;
    // Drops the one slash that marks a folder, so "a/b/" is checked as "a" and "b". A file named
    // "a/" keeps it and is refused for its empty last part.
    if (folder && rest.back() == '/') rest.remove_suffix(1);
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty()) return "has an empty path part";
        if (part == "." || part == "..") return "has a '" + std::string(part) + "' path part";
        // Leaving here, after the checks, means that the last part is tested like the others.
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return {};
}

bool ArchiveWriter::Begin(const std::string& outputPath, std::string* error) {
    outputPath_ = outputPath;
    if (options_.level < 0 || options_.level > 9) {
        *error = "compression level " + std::to_string(options_.level) + " is not in 0..9";
        return false;
    }
    std::string bad;
    // On failure `bad` holds either the text "invalid UTF-8" or the character that could not be
    // converted, hence the two forms of the message.
    if (!FromUtf8(options_.password, CodePage::kCp1252, &password_, &bad)) {
        *error = "password: " + (bad == "invalid UTF-8" ? bad : "character '" + bad + "' has no form in code page 1252");
        return false;
    }
    // Counted after conversion, when a character is one byte: forty times "é" passes, although it
    // is 80 bytes of UTF-8.
    if (password_.size() > kPasswordMax) {
        *error = "password is " + std::to_string(password_.size()) + " characters long; the extractor takes at most " +
                 std::to_string(kPasswordMax);
        return false;
    }
    if (password_.find('\0') != std::string::npos) {
        *error = "password contains a zero byte";
        return false;
    }
    Bytes start;
    bool spareWasUsed = false;
    if (!MakeFirstVolumePrefix(options_.stub, &start, &spareWasUsed, error)) return false;
    if (spareWasUsed && !options_.quiet) {
        std::cerr << "mksfx: warning: stub bytes 0x1E0..0x1E2 were not zero; overwritten with the volume fields\n";
    }
    if (!options_.stub.empty() && !(options_.stub[0] == 'M' && options_.stub[1] == 'Z') && !options_.quiet) {
        std::cerr << "mksfx: warning: stub image does not start with an MS-DOS header ('MZ')\n";
    }
    Bytes settings;
    if (!EncodeSettingsBlock(options_.settings, spanned(), &settings, error)) return false;
    start.insert(start.end(), settings.begin(), settings.end());
    if (spanned()) {
        // A lower bound: it allows one byte beyond the fixed part of a local header, so a member
        // with a long name can need more.
        const uint64_t smallest = start.size() + kLocalHeaderSize + 1;
        if (options_.spanSize < smallest) {
            *error = "volume size " + std::to_string(options_.spanSize) + " too small: the first volume needs at least " +
                     std::to_string(smallest) + " bytes for the program, the settings and one local header";
            return false;
        }
        if (options_.spanSize > 0x7FFFFFFF) {
            *error = "volume size " + std::to_string(options_.spanSize) + " exceeds 2 GiB, more than the extractor can address";
            return false;
        }
        // A trial run for volume 2 whose result is dropped. An output name that cannot be
        // continued fails here, before the output is opened.
        std::string firstName = std::filesystem::path(outputPath).filename().string(), unused;
        if (!ContinuationVolumeName(firstName, 2, &unused, error)) return false;
    }
    return volumes_.Open(outputPath, start, options_.spanSize, error);
}

// Changes neither the directory nor the output, but relies on password_ from Begin: with that
// still empty, members would be stored unencrypted.
bool ArchiveWriter::Prepare(const Member& member, PreparedMember* prepared, std::string* error) {
    std::string name = member.name;
    if (member.folder && (name.empty() || name.back() != '/')) name += '/';
    const std::string quoted = "member '" + name + "'";
    std::string bad;
    if (!FromUtf8(name, CodePage::kCp850, &prepared->name, &bad)) {
        *error = quoted + ": " + (bad == "invalid UTF-8" ? bad : "character '" + bad + "' has no form in code page 850");
        return false;
    }
    if (!options_.allowUnsafeNames) {
        // Checks the converted bytes rather than the UTF-8 text, since those are what the archive
        // will hold.
        const std::string reason = UnsafeNameReason(prepared->name, member.folder);
        if (!reason.empty()) {
            *error = quoted + ": name " + reason;
            return false;
        }
        if (prepared->name.size() > kNameMax) {
            *error = quoted + ": name is " + std::to_string(prepared->name.size()) +
                     " characters long; the extractor's paths hold at most " + std::to_string(kNameMax);
            return false;
        }
    }
    // Holds even when unsafe names are allowed, because a ZIP header stores the name length in 16
    // bits.
    if (prepared->name.size() > 0xFFFF) {
        *error = quoted + ": name longer than 65535 bytes";
        return false;
    }
    if (member.folder && !member.data.empty()) {
        *error = quoted + ": a folder cannot hold data";
        return false;
    }
    if (member.data.size() > kLargestMember) {
        *error = quoted + ": 2 GiB and more, beyond what the extractor can address";
        return false;
    }
    if (member.method != -1 && member.method != kMethodStored && member.method != kMethodDeflate) {
        *error = quoted + ": method " + std::to_string(member.method) + " is neither -1, 0 nor 8";
        return false;
    }
    prepared->displayName = name;
    prepared->dosTime = member.dosTime;
    prepared->dosDate = member.dosDate;
    // A folder keeps its read-only, hidden and system bits and loses the archive bit: 0x21 becomes
    // 0x11.
    prepared->attributes =
        member.folder ? static_cast<uint8_t>((member.attributes & 0x07) | kAttributeFolder) : member.attributes;
    prepared->externalAttributes = prepared->attributes;
    prepared->uncompressedSize = static_cast<uint32_t>(member.data.size());
    // Taken over the plain data, before compression and encryption; EncryptPayload needs it too.
    prepared->crc32 = Crc32(member.data);

    Bytes stored;
    // An explicit method wins over the level, so method 8 deflates even empty data. With -1, level
    // 0, empty files and folders lead to storing.
    bool deflate = member.method == kMethodDeflate ||
                   (member.method == -1 && options_.level > 0 && !member.data.empty() && !member.folder);
    if (deflate) {
        if (!DeflateRaw(member.data, options_.level, &stored, error)) return false;
        // Equal size falls back as well: 100 bytes that deflate to 100 are stored. An explicitly
        // requested deflate is kept even if it grows.
        if (member.method == -1 && stored.size() >= member.data.size()) deflate = false;  // as zip does
    }
    if (!deflate) stored = member.data;
    prepared->method = deflate ? kMethodDeflate : kMethodStored;

    // An empty file is still encrypted, giving a payload of just the 12 header bytes. That also
    // guarantees the signature check below has 12 bytes to look at.
    const bool encrypt = !password_.empty() && !member.folder;
    if (encrypt) {
        // The extractor scans for the next local header from 12 bytes before the end of an
        // encrypted member's data, so those bytes must not hold a signature themselves.
        do {
            std::array<uint8_t, 11> header{};
            // Fresh random bytes on every round change the encrypted result, which is what lets a
            // retry get rid of an unwanted signature.
            for (uint8_t& byte : header) byte = static_cast<uint8_t>(random_());
            prepared->payload = EncryptPayload(password_, prepared->crc32, stored, header);
        } while (ContainsLocalHeaderSignature(ByteView(prepared->payload).last(kEncryptionHeaderSize)));
    } else {
        prepared->payload = std::move(stored);
    }
    prepared->flags = encrypt ? kFlagEncrypted : 0;
    prepared->versionNeeded = (deflate || encrypt) ? kVersionDeflateOrEncrypted : kVersionStored;
    // Includes the encryption header: 100 stored bytes become 112 when encrypted, while
    // uncompressedSize stays that of the plain data.
    prepared->compressedSize = static_cast<uint32_t>(prepared->payload.size());
    return true;
}

bool ArchiveWriter::Add(const PreparedMember& member, std::string* error) {
    // The end record counts members in 16 bits, so the 65535th is accepted and the next refused.
    if (directory_.size() >= kMembersMax) {
        *error = "more than 65535 members";
        return false;
    }
    // Compares stored bytes and reserves the name at once, before anything is written.
    if (!names_.insert(member.name).second) {
        *error = "member '" + member.displayName + "' appears twice";
        return false;
    }
    LocalHeader local;
    local.versionNeeded = member.versionNeeded;
    // Spanned archives carry the MS-DOS attributes in the flag word's high byte: the extractor
    // takes everything from the local headers there.
    local.flags = static_cast<uint16_t>((member.flags & 0xFF) | (spanned() ? member.attributes << 8 : 0));
    local.method = member.method;
    local.dosTime = member.dosTime;
    local.dosDate = member.dosDate;
    local.crc32 = member.crc32;
    local.compressedSize = member.compressedSize;
    local.uncompressedSize = member.uncompressedSize;
    local.name = member.name;
    Bytes record = Encode(local);
    // The encryption header is read in one piece together with the local header.
    const size_t headerPart = (member.flags & kFlagEncrypted) ? std::min(member.payload.size(), kEncryptionHeaderSize) : 0;
    record.insert(record.end(), member.payload.begin(), member.payload.begin() + static_cast<std::ptrdiff_t>(headerPart));
    const ByteView data = ByteView(member.payload).subspan(headerPart);

    DirectoryEntry entry;
    // WriteData gets the full compressedSize, not data.size(): a continuation volume records the
    // member's whole compressed size, including the 12 bytes already written with the header.
    if (!volumes_.WriteRecord(record, data.empty() ? 0 : 1, "the local header of '" + member.displayName + "'",
                              &entry.local, error) ||
        !volumes_.WriteData(data, member.compressedSize, error)) {
        return false;
    }
    CentralHeader& central = entry.header;
    central.versionMadeBy = member.versionMadeBy;
    central.versionNeeded = member.versionNeeded;
    // Without the attribute byte: an encrypted member with attributes 0x20 has 0x2001 in a spanned
    // local header and 0x0001 here.
    central.flags = member.flags;
    central.method = member.method;
    central.dosTime = member.dosTime;
    central.dosDate = member.dosDate;
    central.crc32 = member.crc32;
    central.compressedSize = member.compressedSize;
    central.uncompressedSize = member.uncompressedSize;
    // Placements count volumes from 1, ZIP disk numbers from 0.
    central.diskStart = static_cast<uint16_t>(entry.local.volume - 1);
    central.externalAttributes = member.externalAttributes;
    central.localHeaderOffset = entry.local.offset;
    central.name = member.name;
    entry.displayName = member.displayName;
    // Reached after both writes succeeded, so the directory lists no half-written member.
    directory_.push_back(std::move(entry));

    bytesIn_ += member.uncompressedSize;
    bytesOut_ += record.size() + data.size();
    ReportProgress(false);
    return true;
}

void ArchiveWriter::ReportProgress(bool final) {
    if (options_.quiet) return;
    if (final) {
        std::cerr << "mksfx: wrote " << outputPath_;
        if (volumes_.VolumeCount() > 1) std::cerr << " and " << volumes_.VolumeCount() - 1 << " further volumes";
        std::cerr << ": " << directory_.size() << " members, " << bytesIn_ << " bytes packed into " << bytesOut_
                  << "\n";
        return;
    }
    // Reports at every 256th member, or once 64 MiB of input have gone by since the last report,
    // whichever comes first. Add calls this after its push_back, so the count is never 0 here.
    if (directory_.size() % kReportEveryMembers == 0 || bytesIn_ - lastReportedBytes_ >= kReportEveryBytes) {
        lastReportedBytes_ = bytesIn_;
        std::cerr << "mksfx: " << directory_.size() << " members, " << bytesIn_ << " bytes\n";
    }
}

// Call once, after the last Add: it overwrites the placements of the local headers with those of
// the directory entries.
bool ArchiveWriter::Finish(std::vector<std::string>* volumes, std::string* error) {
    Bytes directoryBytes;  // everything behind the last member, for the signature check below
    Placement start = volumes_.Position();
    uint32_t size = 0;
    for (size_t i = 0; i < directory_.size(); ++i) {
        const Bytes record = Encode(directory_[i].header);
        Placement where;
        if (!volumes_.WriteRecord(record, 0, "the central directory entry of '" + directory_[i].displayName + "'",
                                  &where, error)) {
            return false;
        }
        // Uses the place the first entry really got, as the writer may have moved on to a new
        // volume for it.
        if (i == 0) start = where;
        directory_[i].local = where;  // from here on: where the directory entry went
        size += static_cast<uint32_t>(record.size());
        directoryBytes.insert(directoryBytes.end(), record.begin(), record.end());
    }
    // Must precede Position: if the end record moved to a new volume afterwards, the disk number
    // and entry count computed below would be wrong.
    if (!volumes_.EnsureRoom(kEndRecordSize, error)) return false;
    const Placement last = volumes_.Position();
    EndRecord end;
    end.disk = static_cast<uint16_t>(last.volume - 1);
    end.centralDirectoryDisk = static_cast<uint16_t>((directory_.empty() ? last.volume : start.volume) - 1);
    // Counts the directory entries lying in the end record's volume: with five entries, the last
    // two of them in volume 3 beside the end record, this gives 2.
    for (const DirectoryEntry& entry : directory_) end.entriesOnDisk += entry.local.volume == last.volume ? 1 : 0;
    end.totalEntries = static_cast<uint16_t>(directory_.size());
    end.centralDirectorySize = size;
    end.centralDirectoryOffset = directory_.empty() ? last.offset : start.offset;
    const Bytes record = Encode(end);
    // Joined to the directory so that a signature running across the border between the two is
    // found as well.
    directoryBytes.insert(directoryBytes.end(), record.begin(), record.end());
    // In a spanned archive the extractor finds members by scanning for local header signatures,
    // and after the last member that scan runs over the central directory.
    if (spanned() && ContainsLocalHeaderSignature(directoryBytes)) {
        *error = "the central directory happens to contain a local header signature, which the extractor would "
                 "take for a member; change a file's time and build again";
        return false;
    }
    if (!spanned() && EndRecordHidesASecondSignature(record)) {
        *error = "the end record's fields happen to form a second end-record signature, which the extractor would "
                 "take; add or remove a member and build again";
        return false;
    }
    if (!volumes_.WriteRecord(record, 0, "the end record", nullptr, error)) return false;
    // The summary follows the commit, so success is not announced for volumes that failed to reach
    // their final names.
    if (!volumes_.Commit(volumes, error)) return false;
    ReportProgress(true);
    return true;
}

}  // namespace mksfx
