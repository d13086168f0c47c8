// ParseArchive, ReadMembers and InspectArchive: reading an archive back and checking its layout.
#include "mksfx/reading/archive_reader.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "mksfx/format/codepage.h"
#include "mksfx/format/crc32.h"
#include "mksfx/format/member_names.h"
#include "mksfx/format/program_image.h"
#include "mksfx/format/settings_block.h"
#include "mksfx/format/stub.h"
#include "mksfx/format/zip_crypto.h"
#include "mksfx/format/zip_records.h"
#include "mksfx/reading/inflate.h"

namespace mksfx {
namespace {

// Volumes count from 1 here, as in VolumeChain::Volume(), and not from 0 as the disk numbers in
// the ZIP records do: Where(2, 480) gives "volume 2 offset 480".
std::string Where(unsigned volume, uint64_t offset) {
    return "volume " + std::to_string(volume) + " offset " + std::to_string(offset);
}

// Decrypts, decompresses and CRC-checks a member's stored bytes.
bool DecodeMember(ParsedMember* member, const Bytes& stored, const std::string& password,
                  std::string* error) {
    const auto quoted = [member] { return QuotedMember(member->name); };
    // Points either at the caller's bytes or at `decrypted`, so an unencrypted member is not
    // copied for this step. `decrypted` is declared out here because the pointer is still used
    // after the encrypted branch ends.
    const Bytes* compressed = &stored;
    Bytes decrypted;
    if (member->encrypted) {
        if (password.empty()) {
            *error = quoted() + " is encrypted; a password is needed";
            return false;
        }
        // With a data descriptor the check byte is the high byte of the file time.
        const uint8_t check = (member->flags & kFlagDataDescriptor)
                                  ? static_cast<uint8_t>(member->dosTime >> 8)
                                  : static_cast<uint8_t>(member->crc32 >> 24);
        // The check covers one byte, so a wrong password passes it by chance about once in 256
        // tries. The decompressor or the CRC-32 test below then reports the member as damaged
        // instead of naming the password.
        if (!DecryptPayload(password, check, stored, &decrypted)) {
            *error = quoted() + ": wrong password";
            return false;
        }
        compressed = &decrypted;
    }
    if (member->method == kMethodStored) {
        // Both sizes count plain bytes, so the output of DecryptPayload has to come without the
        // 12-byte encryption header. A stored, encrypted member of 100 bytes has a compressed size
        // of 112 and must arrive here with 100.
        if (compressed->size() != member->uncompressedSize) {
            *error = quoted() + ": stored size " + std::to_string(compressed->size()) +
                     " differs from its size " + std::to_string(member->uncompressedSize);
            return false;
        }
        member->data = *compressed;
    } else if (member->method == kMethodDeflate) {
        // Deflate expands at most about 1032 to 1; refuse sizes no stream can reach before
        // allocating for them.
        if (member->uncompressedSize > uint64_t{compressed->size()} * 1032 + 1024) {
            *error = quoted() + ": size " + std::to_string(member->uncompressedSize) +
                     " cannot come from " + std::to_string(compressed->size()) +
                     " bytes of deflate data";
            return false;
        }
        std::string reason;
        if (!InflateRaw(*compressed, member->uncompressedSize, &member->data, &reason)) {
            *error = quoted() + ": " + reason;
            return false;
        }
    } else {
        *error = quoted() + ": " + MethodName(member->method) +
                 " is not supported: the extractor handles only stored (method 0) and Deflate "
                 "(method 8)";
        return false;
    }
    // The CRC-32 is taken over the plain, decompressed bytes. member->crc32 must have its final
    // value by now: ReadEntryMember replaces the local header's value with the directory's, while
    // the spanned walk uses the one from the local header.
    if (Crc32(member->data) != member->crc32) {
        *error = quoted() + ": CRC-32 mismatch";
        return false;
    }
    return true;
}

// Copies what both layouts take from a local header. The raw name is kept beside its UTF-8 form
// because the spanned directory check compares names byte for byte. For a single file,
// ReadEntryMember afterwards overwrites the CRC-32 and the sizes with the directory's values.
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

// The 12-byte encryption header comes first in an encrypted member's data.
bool EncryptionHeaderFits(const ParsedMember& member, std::string* error) {
    // ParseSpanned subtracts the header size from the compressed size after this test. Without it
    // a member of 5 bytes would give 5 - 12, which wraps to a huge unsigned length. Exactly 12
    // bytes pass: that is an encrypted member with no data behind its header.
    if (member.encrypted && member.compressedSize < kEncryptionHeaderSize) {
        *error = QuotedMember(member.name) + ": encrypted, but its " +
                 std::to_string(member.compressedSize) + " bytes cannot hold the " +
                 std::to_string(kEncryptionHeaderSize) + "-byte encryption header";
        return false;
    }
    return true;
}

std::string EntryCountMismatch(unsigned claimed, size_t found) {
    return "the end record claims " + std::to_string(claimed) +
           " entries, but the central directory holds " + std::to_string(found);
}

// Called when the comment length and the bytes left behind the end record differ. With 4 bytes
// left a comment of 10 runs past the end; with 15 left, 5 bytes follow the record. Testing the
// first case first keeps the subtraction below from wrapping.
std::string CommentMismatch(uint64_t commentLength, uint64_t left) {
    if (commentLength > left) {
        return "the end record's comment of " + std::to_string(commentLength) +
               " bytes runs past the end of the file";
    }
    return std::to_string(left - commentLength) + " bytes follow the end record";
}

// A volume's name, its size and the fields at 0x1E0: the volume number and the more-volumes byte.
bool ReadVolumeFields(const ByteSource& file, const std::string& name, VolumeInfo* info,
                      std::string* error) {
    // One read of 3 bytes covers both fields, the 16-bit number and the byte behind it.
    // carriedSize is not set here, since it matters for continuation volumes alone;
    // VolumeChain::Next reads it itself. When the read fails, *info is left as it was.
    Bytes spare;
    if (!file.ReadAt(kVolumeNumberOffset, 3, &spare, error)) return false;
    info->path = name;
    info->number = GetU16(spare.data());
    info->moreVolumes = spare[kMoreVolumesOffset - kVolumeNumberOffset];
    info->size = file.Size();
    return true;
}

// Whether the file is a continuation volume: an MS-DOS program whose number at 0x1E0 is 2 or more
// and whose bytes behind the continuation header are not the zero fill in front of a settings
// block that the builder's first volumes have (a first volume whose number was damaged).
bool LooksLikeContinuation(const ByteSource& file, const std::string& name, VolumeInfo* info) {
    Bytes mark;
    std::string ignored;
    // The order of the tests matters: the size test ensures that the fields at 0x1E0 exist, and
    // `mark` is indexed after its read has succeeded. Read errors are dropped because the answer
    // is then simply no, and InspectArchive goes on to its own checks, which report what is wrong.
    if (file.Size() <= kMoreVolumesOffset || !file.ReadAt(0, 2, &mark, &ignored) ||
        mark[0] != 'M' || mark[1] != 'Z' || !ReadVolumeFields(file, name, info, &ignored) ||
        info->number < 2)
        return false;
    Bytes fill;
    // A file that ends at or before the settings offset cannot be a first volume, so its number is
    // believed without a look at the fill.
    if (file.Size() <= kSettingsOffset ||
        !file.ReadAt(kContinuationDataOffset, kSettingsOffset - kContinuationDataOffset, &fill,
                     &ignored))
        return true;
    // With continuation data from 8756 and the settings block at 0xA500 (42240), 33484 bytes are
    // looked at. One nonzero byte among them marks member data; if all are zero, the file is
    // treated as a first volume despite its number.
    return std::any_of(fill.begin(), fill.end(), [](uint8_t byte) { return byte != 0; });
}

// ---- single file: through the central directory --------------------------------------------

// The end record with the longest comment the format allows.
constexpr uint64_t kEndSearch = kEndRecordSize + 0xFFFF;

// The extractor takes the end record at the highest signature of the file whose start is not
// within its last 4 bytes.
bool FindLastEndSignature(ByteView tail, size_t* at) {
    if (tail.size() < 5) return false;
    // The test comes before the decrement, so the body sees size - 5 down to 0: a tail of 30 bytes
    // is searched from index 25. The size test above keeps size - 4 from wrapping. The highest
    // match wins even inside a comment, and the caller fails on a bad record there instead of
    // searching further down.
    for (size_t i = tail.size() - 4; i-- > 0;) {
        if (GetU32(tail.data() + i) == kEndRecordSignature) {
            *at = i;
            return true;
        }
    }
    return false;
}

// Where one member lies in the file: its local header up to the end of its data.
struct Extent {
    // The range is half open: `end` is the first byte behind the member's data. A data descriptor
    // that follows the data is not counted.
    uint64_t start = 0, end = 0;
    size_t entry = 0;  // 1, 2, ... in directory order
};

// Reads the local header that a directory entry names and checks the member against the entry
// and the file: everything from the header to the end of the data lies in the ZIP data in front
// of the central directory.
bool ReadEntryMember(const ByteSource& file, const CentralHeader& central, uint32_t dataStart,
                     uint64_t directoryStart, ParsedMember* member, Extent* extent,
                     std::string* error) {
    // Takes the name from the directory entry, because *member has no name yet when the first of
    // these errors can occur.
    const auto quoted = [&central] { return QuotedMember(ToUtf8(central.name, CodePage::kCp850)); };
    const uint64_t offset = central.localHeaderOffset;
    // Besides catching bad offsets, this ensures that directoryStart - offset is at least 1, so
    // the subtractions below cannot wrap.
    if (offset < dataStart || offset >= directoryStart) {
        *error = quoted() + ": local header offset " + std::to_string(offset) +
                 " lies outside the ZIP data (offsets " + std::to_string(dataStart) + " to " +
                 std::to_string(directoryStart) + ")";
        return false;
    }
    // Returns false so that a failing test can report and leave in one statement. It replaces the
    // message that a failed read has left in *error, so that the user learns which member is
    // affected.
    const auto noHeader = [&] {
        *error = quoted() + ": no local header at offset " + std::to_string(offset);
        return false;
    };
    Bytes header;
    if (directoryStart - offset < kLocalHeaderSize ||
        !file.ReadAt(offset, kLocalHeaderSize, &header, error) ||
        GetU32(header.data()) != kLocalHeaderSignature) {
        return noHeader();
    }
    // The fixed part is read first because it holds the lengths of the name (at 26) and the extra
    // field (at 28). A 9-byte name without an extra field gives 30 + 9 = 39 bytes, and the second
    // read below fetches the header whole for DecodeLocalHeader.
    const uint64_t headerLength =
        kLocalHeaderSize + GetU16(header.data() + 26) + GetU16(header.data() + 28);
    if (headerLength > directoryStart - offset) {
        *error = quoted() + ": local header at offset " + std::to_string(offset) +
                 " runs into the central directory";
        return false;
    }
    LocalHeader local;
    size_t length = 0;
    if (!file.ReadAt(offset, static_cast<size_t>(headerLength), &header, error) ||
        !DecodeLocalHeader(header, &local, &length)) {
        return noHeader();
    }
    FillFromLocal(local, member);
    // Name and method must agree in every case. The CRC-32 and the sizes are compared only without
    // a data descriptor: with one, the local header may hold zeros, as the values were not known
    // when it was written.
    if (local.name != central.name || local.method != central.method ||
        (!(local.flags & kFlagDataDescriptor) &&
         (local.crc32 != central.crc32 || local.compressedSize != central.compressedSize ||
          local.uncompressedSize != central.uncompressedSize))) {
        *error = quoted() + ": local header and central directory disagree";
        return false;
    }
    member->extractedName =
        ExtractedName(central.name, central.extra,
                      IsUtf8Name(central.name, central.flags, central.versionMadeBy));
    member->versionMadeBy = central.versionMadeBy;
    member->crc32 = central.crc32;
    member->compressedSize = central.compressedSize;
    member->uncompressedSize = central.uncompressedSize;
    member->externalAttributes = central.externalAttributes;
    member->attributes = static_cast<uint8_t>(central.externalAttributes & 0xFF);
    member->folder = (member->attributes & kAttributeFolder) != 0;
    member->localHeaderOffset = central.localHeaderOffset;
    // Must come after compressedSize was replaced by the directory's value. With a data descriptor
    // the local header may say 0, and a sound encrypted member would be refused.
    if (!EncryptionHeaderFits(*member, error)) return false;
    extent->start = offset;
    // A header of 39 bytes at offset 50000 with 100 bytes of data gives the extent 50000 to 50139.
    // ParseSingleFile finds the data by going back from `end` by the compressed size, so the
    // header's length need not be handed out.
    extent->end = offset + headerLength + member->compressedSize;
    if (extent->end > directoryStart) {
        *error = quoted() + ": data runs into the central directory";
        return false;
    }
    return true;
}

// The end record must lie at the very end of the file, describe one disk, and put the central
// directory right in front of itself, behind the settings block.
bool CheckSingleFileEndRecord(const EndRecord& end, uint64_t commentLength, uint64_t endOffset,
                              uint64_t fileSize, uint32_t dataStart, std::string* error) {
    // The caller has checked that the fixed part of the record fits into the file, so this cannot
    // wrap. What is left must be exactly the comment.
    const uint64_t left = fileSize - endOffset - kEndRecordSize;
    if (commentLength != left) {
        *error = CommentMismatch(commentLength, left);
        return false;
    }
    if (end.disk != 0 || end.centralDirectoryDisk != 0) {
        *error = "the end record names disk " + std::to_string(end.disk) +
                 " (central directory on disk " + std::to_string(end.centralDirectoryDisk) +
                 "); a single-file archive has only disk 0";
        return false;
    }
    if (end.entriesOnDisk != end.totalEntries) {
        *error = "the end record counts " + std::to_string(end.entriesOnDisk) +
                 " entries on its disk and " + std::to_string(end.totalEntries) + " in all";
        return false;
    }
    const uint64_t offset = end.centralDirectoryOffset;
    // An offset equal to endOffset is allowed: an archive without members has an empty directory
    // right where the end record starts.
    if (offset < dataStart || offset > endOffset) {
        *error = "central directory offset " + std::to_string(offset) +
                 " lies outside the ZIP data (offsets " + std::to_string(dataStart) + " to " +
                 std::to_string(endOffset) + ")";
        return false;
    }
    // The sum is taken in 64 bits, so two large 32-bit fields cannot wrap around to a matching
    // value. A directory of 55 bytes at offset 50139 needs an end record at 50194.
    if (offset + end.centralDirectorySize != endOffset) {
        *error = "central directory of " + std::to_string(end.centralDirectorySize) +
                 " bytes at offset " + std::to_string(offset) +
                 " does not end where the end record starts (offset " + std::to_string(endOffset) +
                 ")";
        return false;
    }
    return true;
}

// No two members share bytes: the extractor would write the same data twice.
bool CheckNoOverlap(std::vector<Extent> extents, const ArchiveContents& contents,
                    std::string* error) {
    // The extents are taken by value because sorting destroys the directory order; Extent::entry
    // remembers it for the messages. The sort is stable, so of two entries with the same start the
    // later one in the directory is reported as overlapping the earlier.
    std::stable_sort(extents.begin(), extents.end(),
                     [](const Extent& a, const Extent& b) { return a.start < b.start; });
    for (size_t i = 1; i < extents.size(); ++i) {
        const Extent& before = extents[i - 1];
        const Extent& here = extents[i];
        // Comparing neighbours is enough: once each extent ends at or before the start of the
        // next, no two further apart can overlap. Extents that merely touch pass, while two
        // entries that name the same local header have equal starts and fail.
        if (here.start < before.end) {
            *error = QuotedMember(contents.members[here.entry - 1].name) + " (entry " +
                     std::to_string(here.entry) + ") at offset " + std::to_string(here.start) +
                     " overlaps " + QuotedMember(contents.members[before.entry - 1].name) +
                     " (entry " + std::to_string(before.entry) + ")";
            return false;
        }
    }
    return true;
}

bool ParseSingleFile(const ByteSource& file, const ParseOptions& options,
                     const std::string& password, ArchiveContents* contents, std::string* error) {
    // An end record in front of the ZIP data could not describe it: the search stops there.
    const uint64_t fileSize = file.Size();
    // With the longest comment the search covers 22 + 65535 = 65557 bytes. In a file of 100000
    // bytes that would start at 34443, so ZIP data starting at 42300 moves the start up to 42300.
    // The inner comparison keeps a short file from wrapping below 0. FindZipData must have set
    // zipDataOffset before.
    const uint64_t tailStart = std::max<uint64_t>(
        contents->zipDataOffset, fileSize > kEndSearch ? fileSize - kEndSearch : 0);
    Bytes tail;
    if (!file.ReadAt(tailStart, static_cast<size_t>(fileSize - tailStart), &tail, error))
        return false;
    size_t at = 0;
    if (!FindLastEndSignature(tail, &at)) {
        *error = "no end-of-central-directory record";
        return false;
    }
    const uint64_t endOffset = tailStart + at;
    EndRecord end;
    size_t length = 0;
    // The signature can be found as close as 5 bytes before the end of the file, where the rest of
    // the record is missing. Passing this test also makes the read of the comment length at offset
    // 20 below stay inside the tail.
    if (tail.size() - at < kEndRecordSize ||
        !DecodeEndRecord(ByteView(tail).subspan(at), &end, &length)) {
        *error = "the end-of-central-directory record at offset " + std::to_string(endOffset) +
                 " is cut short";
        return false;
    }
    const uint16_t commentLength = GetU16(tail.data() + at + 20);
    if (!CheckSingleFileEndRecord(end, commentLength, endOffset, fileSize, contents->zipDataOffset,
                                  error)) {
        return false;
    }

    Bytes directory;
    if (!file.ReadAt(end.centralDirectoryOffset, end.centralDirectorySize, &directory, error))
        return false;
    std::vector<Extent> extents;
    // The loop is driven by the directory's size and not by the entry count in the end record. The
    // count is compared once the bytes are used up, so a wrong count cannot cut the listing short
    // unnoticed.
    for (size_t pos = 0; pos < directory.size();) {
        const size_t entry = extents.size() + 1;
        const ByteView rest = ByteView(directory).subspan(pos);
        CentralHeader central;
        // Tested apart from the decoding below so that the message can tell a damaged entry, or a
        // wrong length in the one before it, from an entry that is cut off by the end of the
        // directory.
        if (rest.size() < 4 || GetU32(rest.data()) != kCentralHeaderSignature) {
            *error = "central directory entry " + std::to_string(entry) + " at offset " +
                     std::to_string(end.centralDirectoryOffset + pos) +
                     " is damaged: it has no entry signature";
            return false;
        }
        if (!DecodeCentralHeader(rest, &central, &length)) {
            *error = "central directory entry " + std::to_string(entry) +
                     " runs past the end of the central directory";
            return false;
        }
        pos += length;
        ParsedMember member;
        Extent extent;
        extent.entry = entry;
        if (!ReadEntryMember(file, central, contents->zipDataOffset, end.centralDirectoryOffset,
                             &member, &extent, error)) {
            return false;
        }
        // Without readData the member keeps its header fields and empty data: nothing is
        // decrypted, no password is needed and the CRC-32 is not compared.
        if (options.readData) {
            Bytes stored;
            const uint64_t dataOffset = extent.end - member.compressedSize;
            if (!file.ReadAt(dataOffset, member.compressedSize, &stored, error) ||
                !DecodeMember(&member, stored, password, error)) {
                return false;
            }
        }
        // Both lists grow together, so entry N is contents->members[N - 1], which CheckNoOverlap
        // relies on for its names. Members read before a later failure stay in *contents.
        contents->members.push_back(std::move(member));
        extents.push_back(extent);
    }
    if (!CheckNoOverlap(std::move(extents), *contents, error)) return false;
    if (contents->members.size() != end.totalEntries) {
        *error = EntryCountMismatch(end.totalEntries, contents->members.size());
        return false;
    }
    return true;
}

// ---- spanned: walking the local headers across the volumes -----------------------------------

class VolumeChain {
public:
    VolumeChain(ArchiveSource& source, ArchiveContents* contents)
        : source_(source), contents_(contents) {}

    // contents_->volumes must already hold the first volume, as Volume(), Last() and Carried()
    // look at that list. InspectArchive adds it before the walk starts. From here on, identities_
    // and that list have one element for each opened volume, in the same order.
    void Start(std::unique_ptr<ByteSource> first) {
        file_ = std::move(first);
        identities_.push_back(source_.FirstIdentity());
        pos_ = contents_->zipDataOffset;
    }

    unsigned Volume() const { return static_cast<unsigned>(contents_->volumes.size()); }
    uint64_t Position() const { return pos_; }
    // Unsigned, so pos_ must not pass the end of the file. Read and Skip do not check this
    // themselves; ReadRecord and ReadData compare with Left() before they move.
    uint64_t Left() const { return file_->Size() - pos_; }
    bool Last() const { return contents_->volumes.back().moreVolumes == 0; }
    // Meaningful once Next has opened a volume, since the field is not read from the first one.
    uint32_t Carried() const { return contents_->volumes.back().carriedSize; }

    // Opens the next volume; data resumes at 8756. A volume that is already part of the set
    // (a first volume that carries the next number itself) ends the walk.
    bool Next(std::string* error) {
        const unsigned number = Volume() + 1;
        std::string name, identity;
        std::unique_ptr<ByteSource> file =
            source_.OpenContinuation(number, &name, &identity, error);
        if (!file) return false;
        const auto same = std::find(identities_.begin(), identities_.end(), identity);
        if (same != identities_.end()) {
            *error = "volume " + std::to_string(number) + " would be " +
                     std::filesystem::path(name).filename().string() +
                     ", which is already volume " + std::to_string(same - identities_.begin() + 1) +
                     " of the set";
            return false;
        }
        // A volume of exactly this size passes; it holds no data, and Left() is then 0. A shorter
        // one would put pos_ behind the end of the file and make Left() wrap.
        if (file->Size() < kContinuationDataOffset) {
            *error = "volume " + std::to_string(number) + " (" +
                     std::filesystem::path(name).filename().string() + ") is " +
                     std::to_string(file->Size()) +
                     " bytes long; a continuation volume's data starts at " +
                     std::to_string(kContinuationDataOffset);
            return false;
        }
        VolumeInfo info;
        Bytes carried;
        if (!ReadVolumeFields(*file, name, &info, error) ||
            !file->ReadAt(kCarriedSizeOffset, 4, &carried, error)) {
            return false;
        }
        info.carriedSize = GetU32(carried.data());
        // Nothing in the chain changes until all the checks have passed. These updates belong
        // together: the volume number, the more-volumes byte, the carried size and the position
        // must speak of the same open file.
        contents_->volumes.push_back(info);
        identities_.push_back(identity);
        file_ = std::move(file);
        pos_ = kContinuationDataOffset;
        return true;
    }

    // Reads `length` bytes that lie in the current volume.
    bool Read(size_t length, Bytes* out, std::string* error) {
        if (!file_->ReadAt(pos_, length, out, error)) return false;
        pos_ += length;
        return true;
    }
    void Skip(uint64_t length) { pos_ += length; }
    // Undoes a read within the current volume. It cannot go back into the volume before, whose
    // file is already closed.
    void Back(uint64_t length) { pos_ -= length; }

private:
    ArchiveSource& source_;
    ArchiveContents* contents_;
    std::unique_ptr<ByteSource> file_;
    std::vector<std::string> identities_;  // of the volumes opened, in order
    uint64_t pos_ = 0;
};

// Moves to the start of the next record: at the end of a volume into the next one, whose
// carried size must then be 0. *found is false when the last volume has ended.
bool NextRecordStart(VolumeChain& chain, bool* found, std::string* error) {
    // A loop, because a continuation volume may hold no data at all; its Left() is 0 as well and
    // the walk moves on to the next.
    while (chain.Left() == 0) {
        // Running out of volumes between two records is not an error at this point. The callers
        // decide: both need an end record first and report its absence in their own words.
        if (chain.Last()) {
            *found = false;
            return true;
        }
        if (!chain.Next(error)) return false;
        if (chain.Carried() != 0) {
            *error = Where(chain.Volume(), kCarriedSizeOffset) + ": carried size " +
                     std::to_string(chain.Carried()) + " where no member runs on";
            return false;
        }
    }
    *found = true;
    return true;
}

// Reads a record of `length` bytes that must lie whole in the current volume.
bool ReadRecord(VolumeChain& chain, size_t length, const char* what, Bytes* out,
                std::string* error) {
    // A record may not be divided between volumes. With 10 bytes left for a longer record, the
    // message depends on whether another volume could hold the rest: the last volume is cut short,
    // any other splits the record.
    if (chain.Left() < length) {
        *error =
            std::string(what) + " at " + Where(chain.Volume(), chain.Position()) +
            (chain.Last() ? " runs past the end of the last volume" : " is split across volumes");
        return false;
    }
    return chain.Read(length, out, error);
}

// Reads the rest of a record whose signature, its first 4 bytes, is in `signature`: its fixed
// part of `fixedSize` bytes, then the variable parts whose 16-bit lengths lie at `lengthFields`.
// The whole record must lie in the current volume.
bool ReadRestOfRecord(VolumeChain& chain, const Bytes& signature, size_t fixedSize,
                      std::initializer_list<size_t> lengthFields, const char* what, Bytes* record,
                      std::string* error) {
    // The chain already stands behind the signature, hence the 4 bytes less. The signature is put
    // back in front afterwards, so that the length fields and the decoders can count their offsets
    // from the start of the record.
    if (!ReadRecord(chain, fixedSize - 4, what, record, error)) return false;
    record->insert(record->begin(), signature.begin(), signature.end());
    // The end record takes this way out. Its comment stays unread, so that CheckSpannedEndRecord
    // can compare the comment length with what is left of the volume.
    if (lengthFields.size() == 0) return true;
    size_t rest = 0;
    // Added up as size_t, since the sum of several 16-bit lengths may exceed 65535. For a local
    // header these are the name and extra field; a central entry has a comment too.
    for (const size_t field : lengthFields) rest += GetU16(record->data() + field);
    Bytes variable;
    if (!ReadRecord(chain, rest, what, &variable, error)) return false;
    record->insert(record->end(), variable.begin(), variable.end());
    return true;
}

// Reads (or skips) member data, which may run on over further volumes; each volume it runs into
// must carry the member's compressed size.
bool ReadData(VolumeChain& chain, const ParsedMember& member, uint64_t length, bool keep,
              Bytes* out, std::string* error) {
    // Data that ends exactly with a volume does not open the next one here. NextRecordStart does
    // that, and it expects a carried size of 0 because no member runs on. Opening it here would
    // demand the member's size instead.
    while (length > 0) {
        if (chain.Left() == 0) {
            if (chain.Last()) {
                *error = QuotedMember(member.name) + ": data ends with the last volume";
                return false;
            }
            if (!chain.Next(error)) return false;
            // The carried size is the member's whole compressed size, not the remainder. If a
            // member of 100 bytes has 60 in volume 2, volume 3 must carry 100 and not 40.
            if (chain.Carried() != member.compressedSize) {
                *error = Where(chain.Volume(), kCarriedSizeOffset) + ": carried size " +
                         std::to_string(chain.Carried()) + ", but " + QuotedMember(member.name) +
                         " runs on with " + std::to_string(member.compressedSize);
                return false;
            }
        }
        const uint64_t piece = std::min(length, chain.Left());
        // Pieces are appended, because *out may already hold the encryption header. When the data
        // is not wanted the position moves on without reading, so listing a set does not load its
        // members.
        if (keep) {
            Bytes part;
            if (!chain.Read(static_cast<size_t>(piece), &part, error)) return false;
            out->insert(out->end(), part.begin(), part.end());
        } else {
            chain.Skip(piece);
        }
        length -= piece;
    }
    return true;
}

// The volume counts from 1 and the offset from the start of that volume's file. Disk numbers in
// the ZIP records count from 0, which explains each `- 1` in the comparisons.
struct DirectoryPlacement {
    unsigned volume = 0;
    uint64_t offset = 0;
};

// The end record, read at `here`, against the central directory in front of it and the set.
bool CheckSpannedEndRecord(VolumeChain& chain, const EndRecord& end, uint16_t commentLength,
                           DirectoryPlacement here,
                           const std::vector<DirectoryPlacement>& placements,
                           uint64_t directoryBytes, std::string* error) {
    const unsigned last = chain.Volume();
    if (!chain.Last()) {
        *error = "volume " + std::to_string(last) +
                 ", which holds the end record, says that more volumes follow";
        return false;
    }
    if (commentLength != chain.Left()) {
        *error = CommentMismatch(commentLength, chain.Left());
        return false;
    }
    if (end.totalEntries != placements.size()) {
        *error = EntryCountMismatch(end.totalEntries, placements.size());
        return false;
    }
    // Unlike in a single file, the two counts may differ. With 3 entries in volume 2 and 2 in
    // volume 3, the end record in volume 3 must say 2 entries on its disk, 5 in all, disk 2, and a
    // directory starting on disk 1.
    const size_t onLast =
        std::count_if(placements.begin(), placements.end(),
                      [&](const DirectoryPlacement& p) { return p.volume == last; });
    if (end.entriesOnDisk != onLast) {
        *error = "the end record counts " + std::to_string(end.entriesOnDisk) +
                 " entries on its disk, but " + std::to_string(onLast) +
                 " of the central directory's entries lie in volume " + std::to_string(last);
        return false;
    }
    if (end.disk != last - 1) {
        *error = "the end record names disk " + std::to_string(end.disk) + ", but lies in volume " +
                 std::to_string(last) + " (disk " + std::to_string(last - 1) + ")";
        return false;
    }
    // An empty directory starts where the end record itself does; otherwise it starts at the first
    // entry seen.
    const DirectoryPlacement first = placements.empty() ? here : placements.front();
    if (end.centralDirectoryDisk != first.volume - 1 ||
        end.centralDirectoryOffset != first.offset) {
        *error = "the end record places the central directory at disk " +
                 std::to_string(end.centralDirectoryDisk) + " offset " +
                 std::to_string(end.centralDirectoryOffset) + ", but it starts at " +
                 Where(first.volume, first.offset);
        return false;
    }
    // The size is compared with the sum of the entries' lengths, because the directory may run
    // over several volumes and offsets in different files cannot be subtracted.
    if (end.centralDirectorySize != directoryBytes) {
        *error = "central directory of " + std::to_string(end.centralDirectorySize) +
                 " bytes (as the end record says) does not match its entries, which take " +
                 std::to_string(directoryBytes);
        return false;
    }
    return true;
}

// The central directory and end record behind the last member, checked against the walk.
bool CheckSpannedDirectory(VolumeChain& chain, const ArchiveContents& contents,
                           std::string* error) {
    std::vector<CentralHeader> entries;
    std::vector<DirectoryPlacement> placements;
    uint64_t directoryBytes = 0;
    Bytes bytes;
    while (true) {
        bool found = false;
        if (!NextRecordStart(chain, &found, error)) return false;
        if (!found) {
            *error = "the last volume ends inside the central directory, without an end record";
            return false;
        }
        // Noted after NextRecordStart may have changed the volume and before the signature is
        // read, so that it names the record's first byte.
        const DirectoryPlacement here{chain.Volume(), chain.Position()};
        if (!ReadRecord(chain, 4, "a central directory record", &bytes, error)) return false;
        const uint32_t signature = GetU32(bytes.data());
        if (signature == kEndRecordSignature) {
            Bytes record;
            if (!ReadRestOfRecord(chain, bytes, kEndRecordSize, {}, "the end record", &record,
                                  error)) {
                return false;
            }
            EndRecord end;
            size_t length = 0;
            DecodeEndRecord(record, &end, &length);
            const uint16_t commentLength = GetU16(record.data() + 20);
            if (!CheckSpannedEndRecord(chain, end, commentLength, here, placements, directoryBytes,
                                       error)) {
                return false;
            }
            break;
        }
        if (signature != kCentralHeaderSignature) {
            *error = "unexpected bytes at " + Where(here.volume, here.offset) +
                     " in the central directory";
            return false;
        }
        Bytes record;
        // At 28, 30 and 32 lie the lengths of the name, the extra field and the comment. All three
        // are needed to reach the next entry.
        if (!ReadRestOfRecord(chain, bytes, kCentralHeaderSize, {28, 30, 32},
                              "a central directory entry", &record, error)) {
            return false;
        }
        CentralHeader header;
        size_t length = 0;
        DecodeCentralHeader(record, &header, &length);
        directoryBytes += length;
        entries.push_back(std::move(header));
        placements.push_back(here);
    }
    if (entries.size() != contents.members.size()) {
        *error = "the central directory holds " + std::to_string(entries.size()) +
                 " entries, but the local headers give " + std::to_string(contents.members.size()) +
                 " members";
        return false;
    }
    // Compares by position, so the directory must list the members in the order of their local
    // headers. The member's volume counts from 1 and diskStart from 0.
    for (size_t i = 0; i < entries.size(); ++i) {
        const CentralHeader& c = entries[i];
        const ParsedMember& m = contents.members[i];
        if (c.name != m.rawName || c.diskStart != m.volume - 1 ||
            c.localHeaderOffset != m.localHeaderOffset || c.crc32 != m.crc32 ||
            c.compressedSize != m.compressedSize || c.uncompressedSize != m.uncompressedSize ||
            c.method != m.method) {
            *error = "central directory entry " + std::to_string(i + 1) + " does not match " +
                     QuotedMember(m.name);
            return false;
        }
    }
    return true;
}

// Walks the members by their local headers; *directoryConfirmed tells whether the central
// directory at the end of the set was found and agrees with them.
bool ParseSpanned(ArchiveSource& source, std::unique_ptr<ByteSource> first,
                  const ParseOptions& options, const std::string& password,
                  ArchiveContents* contents, bool* directoryConfirmed, std::string* error) {
    VolumeChain chain(source, contents);
    chain.Start(std::move(first));
    while (true) {
        bool found = false;
        if (!NextRecordStart(chain, &found, error)) return false;
        if (!found) {
            // The builder ends every set with its central directory: without it, members behind
            // the last one found may have been cut off.
            *error = "the last volume " +
                     std::filesystem::path(contents->volumes.back().path).filename().string() +
                     " ends without a central directory; members behind the last one found may be "
                     "missing";
            return false;
        }
        const unsigned volume = chain.Volume();
        const uint64_t offset = chain.Position();
        Bytes bytes;
        if (!ReadRecord(chain, 4, "a local header", &bytes, error)) return false;
        const uint32_t signature = GetU32(bytes.data());
        // An end record may come without any entry before it: that is a set without members. Both
        // cases go to the directory check, whose result ends the walk.
        if (signature == kCentralHeaderSignature || signature == kEndRecordSignature) {
            chain.Back(4);  // the directory check reads whole records
            *directoryConfirmed = CheckSpannedDirectory(chain, *contents, error);
            return *directoryConfirmed;
        }
        if (signature != kLocalHeaderSignature) {
            *error = "unexpected bytes at " + Where(volume, offset) +
                     " where a local header should follow";
            return false;
        }
        Bytes record;
        if (!ReadRestOfRecord(chain, bytes, kLocalHeaderSize, {26, 28}, "a local header", &record,
                              error)) {
            return false;
        }
        LocalHeader local;
        size_t length = 0;
        DecodeLocalHeader(record, &local, &length);
        ParsedMember member;
        FillFromLocal(local, &member);
        // The flag word's high byte carries the attributes here, so bit 11 is no UTF-8 mark.
        member.extractedName = ExtractedName(local.name, local.extra, false);
        // The high byte of a flag word such as 0x2001 gives the attributes 0x20, while the low
        // byte keeps its usual meaning: bit 0 marks the member as encrypted.
        member.attributes = static_cast<uint8_t>(local.flags >> 8);
        member.folder = (member.attributes & kAttributeFolder) != 0;
        member.volume = static_cast<uint16_t>(volume);
        member.localHeaderOffset = static_cast<uint32_t>(offset);
        if (!EncryptionHeaderFits(member, error)) return false;
        Bytes stored;
        // The walk relies on the local header's size to find the next record, since the directory
        // is reached last. It is compared with the directory's value once the walk arrives there.
        uint64_t dataLength = member.compressedSize;
        if (member.encrypted) {
            // The extractor reads the encryption header in one piece behind the local header.
            if (!ReadRecord(chain, kEncryptionHeaderSize, "an encryption header", &stored, error))
                return false;
            dataLength -= kEncryptionHeaderSize;
        }
        // `stored` already holds the encryption header if there is one, so DecodeMember gets
        // header and data in one piece, just as from a single file. The call is needed without
        // readData too, as it moves the chain to the next record.
        if (!ReadData(chain, member, dataLength, options.readData, &stored, error)) return false;
        if (options.readData && !DecodeMember(&member, stored, password, error)) return false;
        contents->members.push_back(std::move(member));
    }
}

// Where the ZIP data starts: behind the settings block, or behind a Windows program's sections,
// which lie between the two (program_image.h). The extractor's scan for the first local header
// of a spanned archive runs through them, so none of them may hold a ZIP signature.
bool FindZipData(const ByteSource& file, uint64_t settingsEnd, uint32_t* zipDataOffset,
                 std::string* error) {
    constexpr size_t kHeadersRead = 4096;
    Bytes head;
    if (!file.ReadAt(0, static_cast<size_t>(std::min<uint64_t>(file.Size(), kHeadersRead)), &head,
                     error)) {
        return false;
    }
    const uint64_t imageEnd = LargeProgramImageEnd(head);
    *zipDataOffset = static_cast<uint32_t>(settingsEnd);
    if (imageEnd <= settingsEnd) return true;
    // Tested before the read, so that a damaged image size does not lead to a large allocation.
    if (imageEnd > file.Size()) {
        *error = "the program image ends at offset " + std::to_string(imageEnd) +
                 ", behind the end of the file";
        return false;
    }
    Bytes between;
    if (!file.ReadAt(settingsEnd, static_cast<size_t>(imageEnd - settingsEnd), &between, error))
        return false;
    // The settings end is passed along so that the result is an offset in the file; a negative one
    // means that nothing was found. With settings ending at 42300 and an image ending at 60000,
    // 17700 bytes are scanned and the ZIP data starts at 60000.
    const int64_t signature = FindZipSignature(between, settingsEnd);
    if (signature >= 0) {
        *error = "the program image behind the settings block holds a ZIP signature at offset " +
                 std::to_string(signature) + ", which the extractor would take for a record";
        return false;
    }
    *zipDataOffset = static_cast<uint32_t>(imageEnd);
    return true;
}

}  // namespace

// Problems are returned as text in `damage`, which stays empty when the archive is in order.
// *contents is reset first and keeps what was read up to the point of failure, so a caller can
// still show the settings and members found until then.
Inspection InspectArchive(ArchiveSource& source, const ParseOptions& options,
                          ArchiveContents* contents) {
    *contents = ArchiveContents{};
    Inspection inspection;
    const std::string& name = source.FirstName();
    std::string password, bad;
    if (!FromUtf8(options.password, CodePage::kCp1252, &password, &bad)) {
        inspection.damage = "password has no form in code page 1252";
        return inspection;
    }
    std::string error;
    std::unique_ptr<ByteSource> file = source.OpenFirst(&error);
    if (!file) {
        inspection.damage = error;
        return inspection;
    }
    // A continuation volume is no archive of its own: its number tells which one it is.
    VolumeInfo first;
    // Has to come before the settings block is read: in a continuation volume member data may lie
    // at that offset, and decoding it would give a misleading message.
    if (LooksLikeContinuation(*file, name, &first)) {
        const std::string set = source.FirstOfSet(first.number);
        inspection.damage = name + " is volume " + std::to_string(first.number) +
                            " of a set; list " + (set.empty() ? "its first volume" : set);
        return inspection;
    }
    if (file->Size() <= kSettingsOffset + 2) {
        inspection.damage =
            name + " is too short for an archive: it ends before the settings block at 0xA500";
        return inspection;
    }
    Bytes block;
    // The size test above keeps the subtraction from wrapping. The read is capped at the longest
    // possible block, because the block's real length is known only after decoding.
    const size_t blockLength = static_cast<size_t>(
        std::min<uint64_t>(file->Size() - kSettingsOffset, 2 + kSettingsTextsMax));
    // `first` is read again because LooksLikeContinuation may have returned before filling it, for
    // example when the file does not start with "MZ".
    if (!ReadVolumeFields(*file, name, &first, &error) ||
        !file->ReadAt(kSettingsOffset, blockLength, &block, &error)) {
        inspection.damage = error;
        return inspection;
    }
    contents->volumes.push_back(first);
    size_t length = 0;
    if (!DecodeSettingsBlock(block, &contents->settings, &contents->confirmOverwriteByte,
                             &contents->spannedByte, &length, &error)) {
        inspection.damage = name + ": " + error;
        return inspection;
    }
    // Set before the ZIP data is looked at, so it stays true when the layout behind the settings
    // turns out to be damaged.
    inspection.settingsRead = true;
    if (!FindZipData(*file, kSettingsOffset + length, &contents->zipDataOffset, &error)) {
        inspection.damage = name + ": " + error;
        return inspection;
    }
    bool ok = false;
    if (contents->spannedByte == 0) {
        ok = ParseSingleFile(*file, options, password, contents, &error);
        // Parsing a single file goes through the directory from the start, so success as a whole
        // is the confirmation. The spanned walk finds its directory last and sets the flag itself.
        inspection.directoryConfirmed = ok;
    } else {
        ok = ParseSpanned(source, std::move(file), options, password, contents,
                          &inspection.directoryConfirmed, &error);
    }
    if (!ok) inspection.damage = name + ": " + error;
    return inspection;
}

namespace {

bool Parse(ArchiveSource& source, const ParseOptions& options, ArchiveContents* contents,
           std::string* error) {
    const Inspection inspection = InspectArchive(source, options, contents);
    // *error is written on failure alone; after a success it keeps what the caller had in it.
    if (!inspection.damage.empty()) *error = inspection.damage;
    return inspection.damage.empty();
}

}  // namespace

bool ParseArchive(const std::string& path, const ParseOptions& options, ArchiveContents* contents,
                  std::string* error) {
    // The source is a temporary that lives until Parse has returned, so nothing in *contents may
    // refer to it.
    return Parse(*FileArchiveSource(path), options, contents, error);
}

bool ParseArchive(std::span<const MemoryVolume> volumes, const ParseOptions& options,
                  ArchiveContents* contents, std::string* error) {
    return Parse(*MemoryArchiveSource(volumes), options, contents, error);
}

bool ReadMembers(const std::string& path, std::vector<Member>* members, std::string* error,
                 const std::string& password) {
    ParseOptions options;
    options.password = password;
    ArchiveContents contents;
    // A failure returns before the clear below, so the caller's list stays as it was and does not
    // receive the members that were read before the damage.
    if (!ParseArchive(path, options, &contents, error)) return false;
    members->clear();
    for (ParsedMember& parsed : contents.members) {
        Member member;
        member.name = parsed.name;
        // Moved, not copied: `contents` is local and is dropped on return, so large members are
        // not held twice.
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
