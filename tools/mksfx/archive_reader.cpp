// ParseArchive and ReadMembers: reading an archive back and checking its layout.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "builder.h"
#include "codepage.h"
#include "deflate.h"
#include "input_file.h"
#include "settings_block.h"
#include "stub.h"
#include "volume_names.h"
#include "zip_crypto.h"
#include "zip_records.h"

namespace fs = std::filesystem;

namespace mksfx {
namespace {

// Reads an archive back into ArchiveContents and checks that its records agree with each other.
// ParseArchive decodes the settings block of the first volume, notes where the zip data begins,
// and lets the spanned byte choose the way on. A single file is read through its end record and
// central directory; a spanned set is walked from local header to local header by a VolumeChain,
// which appends each volume it opens to the contents, and the directory is compared with that walk
// afterwards. Both ways hand member data to DecodeMember. Failures return false with a message in
// *error.
std::string Where(uint16_t volume, uint64_t offset) {
    return "volume " + std::to_string(volume) + " offset " + std::to_string(offset);
}

// Decrypts, decompresses and CRC-checks a member's stored bytes.
bool DecodeMember(ParsedMember* member, const Bytes& stored, const std::string& password, std::string* error) {
    const std::string quoted = "member '" + member->name + "'";
    // Points at the bytes to decompress, which saves copying an unencrypted member. The decrypted
    // buffer is declared at this level because the pointer may refer to it until the end.
    const Bytes* compressed = &stored;
    Bytes decrypted;
    if (member->encrypted) {
        if (password.empty()) {
            *error = quoted + " is encrypted; a password is needed";
            return false;
        }
        // With a data descriptor the check byte is the high byte of the file time.
        const uint8_t check = (member->flags & kFlagDataDescriptor) ? static_cast<uint8_t>(member->dosTime >> 8)
                                                                     : static_cast<uint8_t>(member->crc32 >> 24);
        // A file time of 0x6A20 gives the check byte 0x6A, a CRC of 0x12345678 gives 0x12. One
        // byte lets about one wrong password in 256 through; such a member then fails in the size,
        // inflate or CRC check below, with a different message.
        if (!DecryptPayload(password, check, stored, &decrypted)) {
            *error = quoted + ": wrong password";
            return false;
        }
        compressed = &decrypted;
    }
    if (member->method == kMethodStored) {
        if (compressed->size() != member->uncompressedSize) {
            *error = quoted + ": stored size " + std::to_string(compressed->size()) + " differs from its size " +
                     std::to_string(member->uncompressedSize);
            return false;
        }
        member->data = *compressed;
    } else if (member->method == kMethodDeflate) {
        // Deflate expands at most about 1032 to 1; refuse sizes no stream can reach before
        // allocating for them.
        if (member->uncompressedSize > uint64_t{compressed->size()} * 1032 + 1024) {
            *error = quoted + ": size " + std::to_string(member->uncompressedSize) + " cannot come from " +
                     std::to_string(compressed->size()) + " bytes of deflate data";
            return false;
        }
        // For 10 compressed bytes the limit above is 10 * 1032 + 1024 = 11344 bytes.
        std::string reason;
        if (!InflateRaw(*compressed, member->uncompressedSize, &member->data, &reason)) {
            *error = quoted + ": " + reason;
            return false;
        }
    } else {
        *error = quoted + ": compression method " + std::to_string(member->method) + " is not supported";
        return false;
    }
    // The CRC covers the plain data, so this one comparison checks decryption and decompression
    // together.
    if (Crc32(member->data) != member->crc32) {
        *error = quoted + ": CRC-32 mismatch";
        return false;
    }
    return true;
}

// Keeps the name twice: the raw bytes for comparison with the central directory, and UTF-8 for
// messages and callers. Attributes, folder mark and position are left to the caller, since the two
// kinds of archive take the attributes from different places.
void FillFromLocal(const LocalHeader& local, ParsedMember* member) {
    member->rawName = local.name;
    member->name = ToUtf8(local.name, CodePage::kCp850);
    member->versionNeeded = local.versionNeeded;
    member->flags = local.flags;
    member->method = local.method;
    member->dosTime = local.dosTime;
    member->dosDate = local.dosDate;
    member->crc32 = local.crc32;
    member->compressedSize = local.compressedSize;
    member->uncompressedSize = local.uncompressedSize;
    member->encrypted = (local.flags & kFlagEncrypted) != 0;
}

// ---- single file: through the central directory --------------------------------------------

bool ParseSingleFile(const InputFile& file, const ParseOptions& options, const std::string& password,
                     ArchiveContents* contents, std::string* error) {
    // A zip comment of up to 65535 bytes may follow the end record, so the search covers that
    // much. With a 22-byte end record, a file of 200000 bytes is read from 134442. A smaller file
    // is read from 0, which also keeps the unsigned subtraction from wrapping.
    const uint64_t tailStart = file.Size() > 0x10000 + kEndRecordSize ? file.Size() - 0x10000 - kEndRecordSize : 0;
    Bytes tail;
    if (!file.ReadAt(tailStart, static_cast<size_t>(file.Size() - tailStart), &tail, error)) return false;
    size_t endAt = 0, length = 0;
    EndRecord end;
    if (!FindEndRecord(tail, &endAt) || !DecodeEndRecord(ByteView(tail).subspan(endAt), &end, &length)) {
        *error = "no end-of-central-directory record";
        return false;
    }
    // endAt counts from the start of the tail; the checks below need an offset in the file.
    const uint64_t endOffset = tailStart + endAt;
    // Offset and size are 32-bit fields, so the sum is made in 64 bits to keep a huge pair from
    // wrapping round to a small value.
    if (end.centralDirectoryOffset < contents->zipDataOffset ||
        uint64_t{end.centralDirectoryOffset} + end.centralDirectorySize > endOffset) {
        *error = "central directory offset " + std::to_string(end.centralDirectoryOffset) +
                 " does not lie between the settings block and the end record";
        return false;
    }
    Bytes directory;
    if (!file.ReadAt(end.centralDirectoryOffset, end.centralDirectorySize, &directory, error)) return false;
    size_t at = 0;
    for (uint16_t i = 0; i < end.totalEntries; ++i) {
        CentralHeader central;
        if (!DecodeCentralHeader(ByteView(directory).subspan(at), &central, &length)) {
            *error = "central directory entry " + std::to_string(i + 1) + " is damaged";
            return false;
        }
        // Must come before the local header is decoded, which reuses length for its own result.
        at += length;
        Bytes header;
        LocalHeader local;
        // The header is read twice: its fixed part tells the lengths of the name (at 26) and the
        // extra field (at 28), then the whole is read in one piece. For A.TXT without an extra
        // field that is 30 + 5 = 35 bytes.
        if (!file.ReadAt(central.localHeaderOffset, kLocalHeaderSize, &header, error)) return false;
        const size_t headerLength = kLocalHeaderSize + GetU16(header.data() + 26) + GetU16(header.data() + 28);
        if (!file.ReadAt(central.localHeaderOffset, headerLength, &header, error) ||
            !DecodeLocalHeader(header, &local, &length)) {
            *error = "no local header at offset " + std::to_string(central.localHeaderOffset) + " for entry " +
                     std::to_string(i + 1);
            return false;
        }
        ParsedMember member;
        FillFromLocal(local, &member);
        const std::string quoted = "member '" + member.name + "'";
        // With a data descriptor the CRC and sizes follow the data and the local header need not
        // hold them, so they are compared only without one. Name and method must agree in either
        // case.
        if (local.name != central.name || local.method != central.method ||
            (!(local.flags & kFlagDataDescriptor) &&
             (local.crc32 != central.crc32 || local.compressedSize != central.compressedSize ||
              local.uncompressedSize != central.uncompressedSize))) {
            *error = quoted + ": local header and central directory disagree";
            return false;
        }
        // The directory's CRC and sizes replace the local ones before DecodeMember runs, as that
        // relies on them and the local fields may be unfilled.
        member.versionMadeBy = central.versionMadeBy;
        member.crc32 = central.crc32;
        member.compressedSize = central.compressedSize;
        member.uncompressedSize = central.uncompressedSize;
        member.externalAttributes = central.externalAttributes;
        // The low byte of the external attributes holds the DOS attributes, among them the folder
        // bit tested next.
        member.attributes = static_cast<uint8_t>(central.externalAttributes & 0xFF);
        member.folder = (member.attributes & kAttributeFolder) != 0;
        member.localHeaderOffset = central.localHeaderOffset;
        // Uses the length found in the local header, because the extra field in the central
        // directory may have another length.
        const uint64_t dataOffset = uint64_t{central.localHeaderOffset} + headerLength;
        if (dataOffset + member.compressedSize > end.centralDirectoryOffset) {
            *error = quoted + ": data runs into the central directory";
            return false;
        }
        // Without readData the member is still listed, with its data left empty and its CRC
        // untested.
        if (options.readData) {
            Bytes stored;
            if (!file.ReadAt(dataOffset, member.compressedSize, &stored, error) ||
                !DecodeMember(&member, stored, password, error)) {
                return false;
            }
        }
        contents->members.push_back(std::move(member));
    }
    return true;
}

// ---- spanned: walking the local headers across the volumes -----------------------------------

class VolumeChain {
public:
    // The contents must already list the first volume: the current number, the last-volume test
    // and the carried size are all read from that list. The other methods need OpenFirst to have
    // succeeded, since no file is open before it.
    VolumeChain(const std::string& firstPath, ArchiveContents* contents)
        : folder_(fs::path(firstPath).parent_path()), firstName_(fs::path(firstPath).filename().string()),
          contents_(contents) {}

    bool OpenFirst(const std::string& path, std::string* error) {
        file_ = std::make_unique<InputFile>();
        if (!file_->Open(path, error)) return false;
        pos_ = contents_->zipDataOffset;
        return true;
    }

    // Volumes count from 1, and the number grows when Next appends an entry.
    uint16_t Volume() const { return static_cast<uint16_t>(contents_->volumes.size()); }
    uint64_t Position() const { return pos_; }
    // The subtraction is unsigned, so the position must not pass the end of the file. ReadData
    // skips no more than is left, and Next has read the whole head before it sets the position.
    uint64_t Left() const { return file_->Size() - pos_; }
    bool Last() const { return contents_->volumes.back().moreVolumes == 0; }
    uint32_t Carried() const { return contents_->volumes.back().carriedSize; }

    // Opens the next volume; data resumes at 8756.
    bool Next(std::string* error) {
        const unsigned number = Volume() + 1u;
        std::string path;
        if (!Find(number, &path, error)) return false;
        auto file = std::make_unique<InputFile>();
        Bytes head;
        // Reading the full head also proves that the volume reaches its data start; a shorter file
        // fails here.
        if (!file->Open(path, error) || !file->ReadAt(0, kContinuationDataOffset, &head, error)) return false;
        VolumeInfo info;
        info.path = path;
        info.number = GetU16(head.data() + kVolumeNumberOffset);
        info.moreVolumes = head[kMoreVolumesOffset];
        info.carriedSize = GetU32(head.data() + kCarriedSizeOffset);
        info.size = file->Size();
        // Nothing in the chain changes until the new volume has been opened and read, so a failed
        // Next leaves it on the old one. From here on the number, Last and Carried describe the
        // new volume.
        contents_->volumes.push_back(info);
        file_ = std::move(file);
        pos_ = kContinuationDataOffset;
        return true;
    }

    // The position moves only after a successful read.
    bool Read(size_t length, Bytes* out, std::string* error) {
        if (!file_->ReadAt(pos_, length, out, error)) return false;
        pos_ += length;
        return true;
    }
    void Skip(uint64_t length) { pos_ += length; }
    // Goes back within the current volume only; ParseSpanned uses it to return the 4 signature
    // bytes it has just read.
    void Back(uint64_t length) { pos_ -= length; }

private:
    // Returns 0 for a file that cannot be opened or is too short. Find asks for numbers from 2 up,
    // so 0 matches none of them.
    static uint16_t NumberOf(const std::string& path) {
        InputFile file;
        Bytes word;
        std::string ignored;
        if (!file.Open(path, &ignored) || !file.ReadAt(kVolumeNumberOffset, 2, &word, &ignored)) return 0;
        return GetU16(word.data());
    }

    // The named continuation first; otherwise any file beside the first volume that matches the
    // extractor's search pattern and carries the number, as the extractor finds it.
    bool Find(unsigned number, std::string* path, std::string* error) {
        std::string name;
        // Failing to form a name is not final: the pattern search follows, and its own message
        // replaces this one if it finds nothing.
        if (ContinuationVolumeName(firstName_, number, &name, error)) {
            const fs::path candidate = folder_ / name;
            // The number stored in the file decides, not its name, so a file with the expected
            // name but another number is passed over.
            if (fs::is_regular_file(candidate) && NumberOf(candidate.string()) == number) {
                *path = candidate.string();
                return true;
            }
        }
        const std::string pattern = VolumeSearchPattern(firstName_);
        std::vector<std::string> matches;
        std::error_code code;
        // A bare file name such as SETUP.EXE has an empty parent path, which cannot be iterated;
        // the current folder stands for it.
        const fs::path folder = folder_.empty() ? fs::path(".") : folder_;
        // An error ends the listing without a message of its own. What was found so far is still
        // tried, and an unreadable folder ends as a volume not found.
        for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
            const std::string file = it->path().filename().string();
            if (it->is_regular_file() && MatchesVolumePattern(pattern, file)) matches.push_back(it->path().string());
        }
        // Directories are listed in no fixed order; sorting makes the choice repeatable when
        // several files carry the same number.
        std::sort(matches.begin(), matches.end());
        for (const std::string& match : matches) {
            if (NumberOf(match) == number) {
                *path = match;
                return true;
            }
        }
        *error = "volume " + std::to_string(number) + " not found beside " + firstName_ +
                 (name.empty() ? "" : " (looked for " + name + ")");
        return false;
    }

    // Empty when the first volume was given without a folder.
    fs::path folder_;
    std::string firstName_;
    // Not owned; the caller's contents must outlive the chain, which both reads and extends their
    // volume list.
    ArchiveContents* contents_;
    std::unique_ptr<InputFile> file_;
    // Offset in the current volume, not in the set as a whole.
    uint64_t pos_ = 0;
};

// Moves to the start of the next record: at the end of a volume into the next one, whose
// carried size must then be 0. *found is false when the last volume has ended.
bool NextRecordStart(VolumeChain& chain, bool* found, std::string* error) {
    // A loop, since a volume may end right where its data would begin; the walk then goes straight
    // on to the one after it.
    while (chain.Left() == 0) {
        if (chain.Last()) {
            *found = false;
            return true;
        }
        if (!chain.Next(error)) return false;
        // A size other than 0 announces the rest of a member, but here the previous record or
        // member is already complete.
        if (chain.Carried() != 0) {
            *error = Where(chain.Volume(), kCarriedSizeOffset) + ": carried size " + std::to_string(chain.Carried()) +
                     " where no member runs on";
            return false;
        }
    }
    *found = true;
    return true;
}

// Reads a record of `length` bytes that must lie whole in the current volume.
bool ReadRecord(VolumeChain& chain, size_t length, const char* what, Bytes* out, std::string* error) {
    if (chain.Left() < length) {
        *error = std::string(what) + " at " + Where(chain.Volume(), chain.Position()) + " is split across volumes";
        return false;
    }
    return chain.Read(length, out, error);
}

// Reads (or skips) member data, which may run on over further volumes; each volume it runs into
// must carry the member's compressed size.
bool ReadData(VolumeChain& chain, const ParsedMember& member, uint64_t length, bool keep, Bytes* out,
              std::string* error) {
    // With 1000 bytes to read and 300 left in the volume, the first pass takes 300, the second
    // opens the next volume and takes up to 700. A length of 0 opens nothing, even at the end of a
    // volume.
    while (length > 0) {
        if (chain.Left() == 0) {
            if (chain.Last()) {
                *error = "member '" + member.name + "': data ends with the last volume";
                return false;
            }
            if (!chain.Next(error)) return false;
            // Compared with the member's full compressed size, not with what remains, and for an
            // encrypted member that includes the encryption header.
            if (chain.Carried() != member.compressedSize) {
                *error = Where(chain.Volume(), kCarriedSizeOffset) + ": carried size " +
                         std::to_string(chain.Carried()) + ", but member '" + member.name + "' runs on with " +
                         std::to_string(member.compressedSize);
                return false;
            }
        }
        const uint64_t piece = std::min(length, chain.Left());
        if (keep) {
            Bytes part;
            if (!chain.Read(static_cast<size_t>(piece), &part, error)) return false;
            // Appends, so an encryption header the caller has already put into the buffer stays in
            // front of the data.
            out->insert(out->end(), part.begin(), part.end());
        } else {
            chain.Skip(piece);
        }
        length -= piece;
    }
    return true;
}

// Where a directory record starts: the volume, counted from 1, and the offset within it. Zip disk
// numbers count from 0, hence the - 1 in the comparisons.
struct DirectoryPlacement {
    uint16_t volume = 0;
    uint64_t offset = 0;
};

// The central directory and end record behind the last member, checked against the walk.
bool CheckSpannedDirectory(VolumeChain& chain, const ArchiveContents& contents, std::string* error) {
    std::vector<CentralHeader> entries;
    std::vector<DirectoryPlacement> placements;
    Bytes bytes;
    while (true) {
        bool found = false;
        if (!NextRecordStart(chain, &found, error)) return false;
        if (!found) {
            *error = "no end-of-central-directory record in the last volume";
            return false;
        }
        // Taken after any change of volume and before the signature is read, so it names the
        // record's first byte.
        const DirectoryPlacement here{chain.Volume(), chain.Position()};
        if (!ReadRecord(chain, 4, "a central directory record", &bytes, error)) return false;
        const uint32_t signature = GetU32(bytes.data());
        if (signature == kEndRecordSignature) {
            Bytes record;
            EndRecord end;
            size_t length = 0;
            if (!ReadRecord(chain, kEndRecordSize - 4, "the end record", &record, error)) return false;
            // The signature was read separately to tell the records apart; it is put back in front
            // because the decoder takes the whole record.
            record.insert(record.begin(), bytes.begin(), bytes.end());
            DecodeEndRecord(record, &end, &length);
            const uint16_t last = chain.Volume();
            size_t onLast = 0;
            // Counts the entries that start in the volume holding the end record. With three
            // entries in volume 2 and two in volume 3, the record must say disk 2, 5 entries in
            // total, 2 on this disk, and a directory starting on disk 1.
            for (const DirectoryPlacement& p : placements) onLast += p.volume == last ? 1 : 0;
            // Without entries the directory is empty and begins where the end record does.
            const DirectoryPlacement first = placements.empty() ? here : placements.front();
            if (end.disk != last - 1 || end.totalEntries != entries.size() || end.entriesOnDisk != onLast ||
                end.centralDirectoryDisk != first.volume - 1 || end.centralDirectoryOffset != first.offset) {
                *error = "end record at " + Where(here.volume, here.offset) + " does not describe the central directory";
                return false;
            }
            // Only the fixed part of the end record has been read, so a comment behind it counts
            // as leftover bytes and is refused.
            if (!chain.Last() || chain.Left() != 0) {
                *error = "the end record is not at the end of the last volume";
                return false;
            }
            break;
        }
        if (signature != kCentralHeaderSignature) {
            *error = "unexpected bytes at " + Where(here.volume, here.offset) + " in the central directory";
            return false;
        }
        Bytes fixed;
        if (!ReadRecord(chain, kCentralHeaderSize - 4, "a central directory entry", &fixed, error)) return false;
        fixed.insert(fixed.begin(), bytes.begin(), bytes.end());
        // Lengths of the name, extra field and comment that follow the fixed part. The directory
        // may go over to another volume between entries, but not inside one.
        const size_t rest = size_t{GetU16(fixed.data() + 28)} + GetU16(fixed.data() + 30) + GetU16(fixed.data() + 32);
        Bytes variable;
        if (!ReadRecord(chain, rest, "a central directory entry", &variable, error)) return false;
        fixed.insert(fixed.end(), variable.begin(), variable.end());
        CentralHeader header;
        size_t length = 0;
        DecodeCentralHeader(fixed, &header, &length);
        entries.push_back(std::move(header));
        placements.push_back(here);
    }
    // Equal counts are needed before the loop below, which uses one index for both lists.
    if (entries.size() != contents.members.size()) {
        *error = "central directory has " + std::to_string(entries.size()) + " entries for " +
                 std::to_string(contents.members.size()) + " members";
        return false;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const CentralHeader& c = entries[i];
        const ParsedMember& m = contents.members[i];
        // The directory must list the members in the order of the walk. Names are compared as raw
        // bytes, so the conversion to UTF-8 cannot hide a difference.
        if (c.name != m.rawName || c.diskStart != m.volume - 1 || c.localHeaderOffset != m.localHeaderOffset ||
            c.crc32 != m.crc32 || c.compressedSize != m.compressedSize || c.uncompressedSize != m.uncompressedSize ||
            c.method != m.method) {
            *error = "central directory entry " + std::to_string(i + 1) + " does not match member '" + m.name + "'";
            return false;
        }
    }
    return true;
}

bool ParseSpanned(const std::string& path, const ParseOptions& options, const std::string& password,
                  ArchiveContents* contents, std::string* error) {
    // The chain opens the first volume by its path again and keeps its own position, apart from
    // the file ParseArchive has open.
    VolumeChain chain(path, contents);
    if (!chain.OpenFirst(path, error)) return false;
    while (true) {
        bool found = false;
        if (!NextRecordStart(chain, &found, error)) return false;
        if (!found) return true;  // the last volume ends behind the last member: no directory
        // Noted before anything is read: the data may run into later volumes, but the member
        // belongs to the place of its header.
        const uint16_t volume = chain.Volume();
        const uint64_t offset = chain.Position();
        Bytes bytes;
        if (!ReadRecord(chain, 4, "a local header", &bytes, error)) return false;
        const uint32_t signature = GetU32(bytes.data());
        if (signature == kCentralHeaderSignature || signature == kEndRecordSignature) {
            chain.Back(4);  // the directory check reads whole records
            return CheckSpannedDirectory(chain, *contents, error);
        }
        if (signature != kLocalHeaderSignature) {
            *error = "unexpected bytes at " + Where(volume, offset) + " where a local header should follow";
            return false;
        }
        Bytes fixed;
        if (!ReadRecord(chain, kLocalHeaderSize - 4, "a local header", &fixed, error)) return false;
        // Rebuilds the header from signature, fixed part and variable part, as the decoder expects
        // it in one piece.
        fixed.insert(fixed.begin(), bytes.begin(), bytes.end());
        Bytes variable;
        if (!ReadRecord(chain, size_t{GetU16(fixed.data() + 26)} + GetU16(fixed.data() + 28), "a local header",
                        &variable, error)) {
            return false;
        }
        fixed.insert(fixed.end(), variable.begin(), variable.end());
        LocalHeader local;
        size_t length = 0;
        DecodeLocalHeader(fixed, &local, &length);
        ParsedMember member;
        FillFromLocal(local, &member);
        // In a spanned set the attributes come from the high byte of the flags: flags of 0x2001
        // give attributes 0x20, while the low byte keeps the encryption bit.
        member.attributes = static_cast<uint8_t>(local.flags >> 8);
        member.folder = (member.attributes & kAttributeFolder) != 0;
        member.volume = volume;
        member.localHeaderOffset = static_cast<uint32_t>(offset);
        Bytes stored;
        uint64_t dataLength = member.compressedSize;
        if (member.encrypted) {
            // Also keeps the unsigned subtraction below from wrapping to a huge length.
            if (member.compressedSize < kEncryptionHeaderSize) {
                *error = "member '" + member.name + "': encrypted but shorter than its encryption header";
                return false;
            }
            // The extractor reads the encryption header in one piece behind the local header.
            if (!ReadRecord(chain, kEncryptionHeaderSize, "an encryption header", &stored, error)) return false;
            // The encryption header is already in stored and counts towards the compressed size:
            // with 12 bytes of it, a member of 100 has 88 still to come.
            dataLength -= kEncryptionHeaderSize;
        }
        // Runs even when no data is wanted, because the next header is found only by passing over
        // this member; further volumes are opened and their carried sizes checked on the way.
        if (!ReadData(chain, member, dataLength, options.readData, &stored, error)) return false;
        if (options.readData && !DecodeMember(&member, stored, password, error)) return false;
        contents->members.push_back(std::move(member));
    }
}

}  // namespace

// Clears *contents first, so nothing of an earlier archive remains. After a failure it may hold
// the volumes and members read up to that point.
bool ParseArchive(const std::string& path, const ParseOptions& options, ArchiveContents* contents,
                  std::string* error) {
    *contents = ArchiveContents{};
    std::string password, bad;
    // Decryption works on bytes, so the UTF-8 password is turned into its code page 1252 form
    // first. A password that has none fails before the file is opened, even if no member is
    // encrypted.
    if (!FromUtf8(options.password, CodePage::kCp1252, &password, &bad)) {
        *error = "password has no form in code page 1252";
        return false;
    }
    InputFile file;
    if (!file.Open(path, error)) return false;
    // Guarantees that the head read below reaches past the start of the settings block, so the
    // subspan taken from it is not empty.
    if (file.Size() <= kSettingsOffset + 2) {
        *error = path + " is too short for an archive: it ends before the settings block at 0xA500";
        return false;
    }
    Bytes head;
    // Enough for the longest settings texts, cut to the file size so that a short archive does not
    // fail the read.
    const size_t headLength = static_cast<size_t>(std::min<uint64_t>(file.Size(), kSettingsOffset + 2 + kSettingsTextsMax));
    if (!file.ReadAt(0, headLength, &head, error)) return false;
    VolumeInfo first;
    first.path = path;
    first.number = GetU16(head.data() + kVolumeNumberOffset);
    first.moreVolumes = head[kMoreVolumesOffset];
    first.size = file.Size();
    // Must be listed before ParseSpanned runs, since the chain takes its volume number and
    // last-volume mark from this entry.
    contents->volumes.push_back(first);
    size_t length = 0;
    if (!DecodeSettingsBlock(ByteView(head).subspan(kSettingsOffset), &contents->settings,
                             &contents->confirmOverwriteByte, &contents->spannedByte, &length, error)) {
        return false;
    }
    // The settings block varies in length, so the zip data starts wherever decoding it stopped.
    contents->zipDataOffset = static_cast<uint32_t>(kSettingsOffset + length);
    const bool ok = contents->spannedByte == 0 ? ParseSingleFile(file, options, password, contents, error)
                                               : ParseSpanned(path, options, password, contents, error);
    // Adds the path to messages from the two parsers only; the earlier returns leave theirs as
    // they are.
    if (!ok) *error = path + ": " + *error;
    return ok;
}

// A shorter form of ParseArchive for callers that want just names, data and attributes. The
// password is UTF-8, like the one in the options.
bool ReadMembers(const std::string& path, std::vector<Member>* members, std::string* error,
                 const std::string& password) {
    ParseOptions options;
    options.password = password;
    ArchiveContents contents;
    if (!ParseArchive(path, options, &contents, error)) return false;
    // Cleared only after the archive has been parsed, so a failure leaves the caller's list as it
    // was.
    members->clear();
    for (ParsedMember& parsed : contents.members) {
        Member member;
        member.name = parsed.name;
        // Moved rather than copied, as the parsed contents are dropped at the end of this
        // function.
        member.data = std::move(parsed.data);
        member.folder = parsed.folder;
        member.dosTime = parsed.dosTime;
        member.dosDate = parsed.dosDate;
        member.attributes = parsed.attributes;
        member.method = parsed.method;
        members->push_back(std::move(member));
    }
    return true;
}

}  // namespace mksfx
