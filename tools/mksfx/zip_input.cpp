// BuildFromZip: an existing ZIP archive (from Info-ZIP zip, 7-Zip, ...) behind the program.
#include <algorithm>
#include <iostream>

#include "archive_writer.h"
#include "builder.h"
#include "codepage.h"
#include "host_files.h"
#include "settings_block.h"
#include "stub.h"
#include "zip_names.h"

namespace mksfx {
namespace {

constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;  // "PK\6\7"

// One member of the input: its central directory entry and where its local header and data are.
struct InputMember {
    CentralHeader central;
    InputName name;
    size_t localOffset = 0;  // in the input file
    size_t dataOffset = 0;
    LocalHeader local;
};

struct InputZip {
    Bytes file;
    size_t zipStart = 0;        // where offset 0 of the archive lies in the file
    size_t directoryStart = 0;  // file position of the central directory
    EndRecord end;
    std::vector<InputMember> members;
    std::vector<size_t> fileOrder;  // indices into members, in the order of their local headers
};

bool HasExtra(const Bytes& extra, uint16_t id) {
    ByteView unused;
    return FindExtra(extra, id, &unused);
}

// Checks a member for what the extractor can handle and finds its local header.
bool CheckMember(const InputZip& zip, InputMember* member, std::string* error) {
    const CentralHeader& c = member->central;
    if (!ConvertInputName(c, &member->name, error)) return false;
    const std::string quoted = "member '" + member->name.display + "'";
    if (c.compressedSize == 0xFFFFFFFF || c.uncompressedSize == 0xFFFFFFFF || c.localHeaderOffset == 0xFFFFFFFF ||
        HasExtra(c.extra, kZip64ExtraId)) {
        *error = quoted + " uses ZIP64, which the extractor cannot read";
        return false;
    }
    if (c.diskStart != 0) {
        *error = quoted + " lies on another disk; multi-disk ZIP input is not supported";
        return false;
    }
    if (c.method != kMethodStored && c.method != kMethodDeflate) {
        *error = quoted + " uses compression method " + std::to_string(c.method) +
                 "; the extractor handles only stored (0) and deflate (8)";
        return false;
    }
    if (c.flags & kFlagStrongEncryption) {
        *error = quoted + " uses strong encryption; the extractor handles only the traditional one";
        return false;
    }
    const std::string& name = member->name.name;
    const std::string reason = UnsafeNameReason(name, !name.empty() && name.back() == '/');
    if (!reason.empty()) {
        *error = quoted + ": name " + reason;
        return false;
    }
    member->localOffset = zip.zipStart + c.localHeaderOffset;
    size_t length = 0;
    if (member->localOffset >= zip.directoryStart ||
        !DecodeLocalHeader(ByteView(zip.file).subspan(member->localOffset, zip.directoryStart - member->localOffset),
                           &member->local, &length)) {
        *error = quoted + ": no local header at offset " + std::to_string(c.localHeaderOffset);
        return false;
    }
    member->dataOffset = member->localOffset + length;
    if (member->dataOffset + c.compressedSize > zip.directoryStart) {
        *error = quoted + ": data runs into the central directory";
        return false;
    }
    return true;
}

bool LoadZip(const std::string& path, InputZip* zip, std::string* error) {
    if (!ReadWholeFile(path, &zip->file, error)) return false;
    const ByteView file(zip->file);
    size_t endAt = 0, length = 0;
    if (!FindEndRecord(file, &endAt) || !DecodeEndRecord(file.subspan(endAt), &zip->end, &length)) {
        *error = path + " is not a ZIP archive (no end-of-central-directory record)";
        return false;
    }
    const EndRecord& end = zip->end;
    if ((endAt >= 20 && GetU32(file.data() + endAt - 20) == kZip64LocatorSignature) || end.totalEntries == 0xFFFF ||
        end.centralDirectorySize == 0xFFFFFFFF || end.centralDirectoryOffset == 0xFFFFFFFF) {
        *error = path + " is a ZIP64 archive, which the extractor cannot read";
        return false;
    }
    if (end.disk != 0 || end.centralDirectoryDisk != 0 || end.entriesOnDisk != end.totalEntries) {
        *error = path + " is part of a multi-disk ZIP archive, which is not supported";
        return false;
    }
    if (end.centralDirectorySize > endAt || end.centralDirectoryOffset > endAt - end.centralDirectorySize) {
        *error = path + ": central directory offsets point outside the file";
        return false;
    }
    // Archives that already have something in front of them (or were adjusted for it) are read
    // from where their central directory really is.
    zip->directoryStart = endAt - end.centralDirectorySize;
    zip->zipStart = zip->directoryStart - end.centralDirectoryOffset;
    size_t at = zip->directoryStart;
    for (uint16_t i = 0; i < end.totalEntries; ++i) {
        InputMember member;
        if (!DecodeCentralHeader(file.subspan(at, endAt - at), &member.central, &length)) {
            *error = path + ": central directory entry " + std::to_string(i + 1) + " is damaged";
            return false;
        }
        at += length;
        if (!CheckMember(*zip, &member, error)) return false;
        zip->members.push_back(std::move(member));
    }
    // Every member's bytes are copied on their own, so no local header may lie inside another
    // member's header or data (as in archives built to unpack the same bytes many times).
    for (size_t i = 0; i < zip->members.size(); ++i) zip->fileOrder.push_back(i);
    std::stable_sort(zip->fileOrder.begin(), zip->fileOrder.end(), [zip](size_t a, size_t b) {
        return zip->members[a].localOffset < zip->members[b].localOffset;
    });
    for (size_t i = 1; i < zip->fileOrder.size(); ++i) {
        const InputMember& before = zip->members[zip->fileOrder[i - 1]];
        const InputMember& member = zip->members[zip->fileOrder[i]];
        if (member.localOffset < before.dataOffset + before.central.compressedSize) {
            *error = "member '" + member.name.display + "' lies inside member '" + before.name.display +
                     "'; overlapping members are not supported";
            return false;
        }
    }
    return true;
}

// The headers as the extractor reads them. Names go to CP850 in both headers, with flag bit 11
// cleared and the Unicode Path fields dropped (they would describe a name no longer there); a
// converted name beyond ASCII is marked as made by MS-DOS, which tells other ZIP readers that it
// is in the OEM code page. The comment of a converted entry goes to CP850 as well, or is dropped
// when it has no form there (the extractor never reads it). Members written with a data
// descriptor get CRC and sizes in the local header, where the extractor takes them from; their
// flag bit 3 stays set: the descriptor stays behind the data, and for an encrypted member the bit
// tells that the check byte is the high byte of the file time, not of the CRC.
void RewriteHeaders(InputMember* member, bool quiet) {
    CentralHeader& c = member->central;
    LocalHeader& local = member->local;
    c.name = local.name = member->name.name;
    c.flags &= static_cast<uint16_t>(~kFlagUtf8);
    local.flags &= static_cast<uint16_t>(~kFlagUtf8);
    c.extra = WithoutExtra(c.extra, kUnicodePathExtraId);
    local.extra = WithoutExtra(local.extra, kUnicodePathExtraId);
    if (member->name.converted) {
        if (std::any_of(c.name.begin(), c.name.end(), [](char ch) { return static_cast<uint8_t>(ch) >= 0x80; })) {
            c.versionMadeBy &= 0x00FF;
        }
        std::string comment, bad;
        if (FromUtf8(c.comment, CodePage::kCp850, &comment, &bad)) {
            c.comment = comment;
        } else {
            if (!quiet) {
                std::cerr << "mksfx: warning: member '" << member->name.display
                          << "': comment dropped, it has no form in code page 850\n";
            }
            c.comment.clear();
        }
    }
    if (local.flags & kFlagDataDescriptor) {
        local.crc32 = c.crc32;
        local.compressedSize = c.compressedSize;
        local.uncompressedSize = c.uncompressedSize;
    }
}

// Single file: behind the settings, every member's local header as rewritten, followed by the
// input's bytes from its data up to the next local header (its data descriptor, if any, goes
// along); then the central directory and end record with the new offsets.
bool CopyZip(const Options& options, const std::string& outputPath, InputZip& zip, std::string* error,
             std::vector<std::string>* volumes) {
    Bytes start;
    bool spareWasUsed = false;
    if (!MakeFirstVolumePrefix(options.stub, &start, &spareWasUsed, error)) return false;
    if (spareWasUsed && !options.quiet) {
        std::cerr << "mksfx: warning: stub bytes 0x1E0..0x1E2 were not zero; overwritten with the volume fields\n";
    }
    Bytes settings;
    if (!EncodeSettingsBlock(options.settings, false, &settings, error)) return false;
    start.insert(start.end(), settings.begin(), settings.end());
    const uint64_t base = start.size();

    const uint8_t* file = zip.file.data();
    const std::vector<size_t>& order = zip.fileOrder;
    // Whatever lies in front of the first local header (a split-archive marker, say) stays.
    Bytes data(file + zip.zipStart,
               file + (order.empty() ? zip.directoryStart : zip.members[order.front()].localOffset));
    for (size_t i = 0; i < order.size(); ++i) {
        InputMember& member = zip.members[order[i]];
        const size_t next = i + 1 < order.size() ? zip.members[order[i + 1]].localOffset : zip.directoryStart;
        member.central.localHeaderOffset = static_cast<uint32_t>(base + data.size());
        const Bytes header = Encode(member.local);
        data.insert(data.end(), header.begin(), header.end());
        data.insert(data.end(), file + member.dataOffset, file + next);
    }
    Bytes directory;
    for (const InputMember& member : zip.members) {
        const Bytes record = Encode(member.central);
        directory.insert(directory.end(), record.begin(), record.end());
    }
    if (base + data.size() + directory.size() + kEndRecordSize > 0x7FFFFFFF) {
        *error = "archive would exceed 2 GiB, more than the extractor can address";
        return false;
    }
    EndRecord end = zip.end;
    end.centralDirectoryOffset = static_cast<uint32_t>(base + data.size());
    end.centralDirectorySize = static_cast<uint32_t>(directory.size());
    end.comment.clear();  // never shown by the extractor, and a comment can mislead its end-record search
    const Bytes endBytes = Encode(end);
    if (EndRecordHidesASecondSignature(endBytes)) {
        *error = "the end record's fields happen to form a second end-record signature, which the extractor would "
                 "take";
        return false;
    }

    VolumeWriter writer;
    if (!writer.Open(outputPath, start, 0, error) || !writer.WriteData(data, 0, error) ||
        !writer.WriteData(directory, 0, error) || !writer.WriteData(endBytes, 0, error) ||
        !writer.Commit(volumes, error)) {
        return false;
    }
    if (!options.quiet) {
        std::cerr << "mksfx: wrote " << outputPath << ": " << zip.members.size() << " members from the ZIP archive\n";
    }
    return true;
}

// Spanned: every member gets a new local header (attributes in the flag word's high byte, no
// data descriptor, and flag bit 3 only on encrypted members, for their check byte); its stored
// bytes are copied unchanged.
bool SpanZip(const Options& options, const std::string& outputPath, const InputZip& zip, std::string* error,
             std::vector<std::string>* volumes) {
    ArchiveWriter writer(options);
    if (!writer.Begin(outputPath, error)) return false;
    for (const InputMember& member : zip.members) {
        const CentralHeader& c = member.central;
        PreparedMember prepared;
        prepared.name = c.name;
        prepared.displayName = member.name.display;
        prepared.versionMadeBy = c.versionMadeBy;
        prepared.versionNeeded = c.versionNeeded;
        const uint16_t keep = (c.flags & kFlagEncrypted) ? 0xFF : (0xFF & ~kFlagDataDescriptor);
        prepared.flags = static_cast<uint16_t>(c.flags & keep);
        prepared.method = c.method;
        prepared.dosTime = c.dosTime;
        prepared.dosDate = c.dosDate;
        prepared.crc32 = c.crc32;
        prepared.compressedSize = c.compressedSize;
        prepared.uncompressedSize = c.uncompressedSize;
        prepared.attributes = static_cast<uint8_t>(c.externalAttributes & 0xFF);
        if (!c.name.empty() && c.name.back() == '/') prepared.attributes |= kAttributeFolder;
        prepared.externalAttributes = c.externalAttributes;
        prepared.payload.assign(zip.file.begin() + static_cast<std::ptrdiff_t>(member.dataOffset),
                                zip.file.begin() + static_cast<std::ptrdiff_t>(member.dataOffset + c.compressedSize));
        if (!writer.Add(prepared, error)) return false;
    }
    return writer.Finish(volumes, error);
}

}  // namespace

bool BuildFromZip(const Options& options, const std::string& outputPath, const std::string& zipPath,
                  std::string* error, std::vector<std::string>* volumes) {
    if (!options.password.empty()) {
        *error = "a password cannot be added to an existing ZIP archive; its members are copied as they are";
        return false;
    }
    InputZip zip;
    if (!LoadZip(zipPath, &zip, error)) return false;
    for (InputMember& member : zip.members) RewriteHeaders(&member, options.quiet);
    return options.spanSize == 0 ? CopyZip(options, outputPath, zip, error, volumes)
                                 : SpanZip(options, outputPath, zip, error, volumes);
}

}  // namespace mksfx
