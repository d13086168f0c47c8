// BuildFromZip: an existing ZIP archive (from Info-ZIP zip, 7-Zip, ...) behind the program.
#include <algorithm>
#include <iostream>

#include "archive_writer.h"
#include "builder.h"
#include "codepage.h"
#include "host_files.h"
#include "settings_block.h"
#include "stub.h"

namespace mksfx {
namespace {

constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kUnicodePathExtraId = 0x7075;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;  // "PK\6\7"

// One member of the input: its central directory entry and where its local header and data are.
struct InputMember {
    CentralHeader central;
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
};

bool HasExtra(const Bytes& extra, uint16_t id) {
    for (size_t at = 0; at + 4 <= extra.size();) {
        if (GetU16(extra.data() + at) == id) return true;
        at += 4 + GetU16(extra.data() + at + 2);
    }
    return false;
}

// Whether a non-ASCII name is really UTF-8: flagged so, or carrying Info-ZIP's Unicode path
// field, or well-formed UTF-8 from a host other than MS-DOS (Info-ZIP zip on Unix stores the
// bytes it gets, without the flag).
bool HasUtf8Name(const CentralHeader& central) {
    const bool ascii = std::all_of(central.name.begin(), central.name.end(),
                                   [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (ascii) return false;
    return (central.flags & kFlagUtf8) || HasExtra(central.extra, kUnicodePathExtraId) ||
           ((central.versionMadeBy >> 8) != 0 && IsValidUtf8(central.name));
}

std::string DisplayName(const CentralHeader& central) {
    return HasUtf8Name(central) ? central.name : ToUtf8(central.name, CodePage::kCp850);
}

// Checks a member for what the extractor can handle and finds its local header.
bool CheckMember(const InputZip& zip, InputMember* member, std::string* error) {
    const CentralHeader& c = member->central;
    const std::string quoted = "member '" + DisplayName(c) + "'";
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
    if ((c.flags & kFlagEncrypted) && (c.flags & kFlagDataDescriptor)) {
        *error = quoted + " is encrypted with a data descriptor (its check byte comes from the file time), which the "
                 "extractor cannot verify; build from the files with --password instead";
        return false;
    }
    const std::string reason = UnsafeNameReason(c.name, !c.name.empty() && c.name.back() == '/');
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
    return true;
}

// Names are copied as they are; the extractor reads them as code page 850.
void WarnAboutUtf8Names(const InputZip& zip, bool quiet) {
    if (quiet) return;
    for (const InputMember& member : zip.members) {
        if (HasUtf8Name(member.central)) {
            std::cerr << "mksfx: warning: member '" << member.central.name
                      << "' has a UTF-8 name; the extractor reads names as code page 850 and shows '"
                      << ToUtf8(member.central.name, CodePage::kCp850) << "'\n";
        }
    }
}

// Single file: the input's local headers and data verbatim behind the settings, the central
// directory and end record with their offsets moved by the size of everything in front.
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
    const uint64_t shift = base - zip.zipStart;  // new position minus old position, for every byte
    if (base + (zip.directoryStart - zip.zipStart) + zip.end.centralDirectorySize + kEndRecordSize > 0x7FFFFFFF) {
        *error = "archive would exceed 2 GiB, more than the extractor can address";
        return false;
    }
    Bytes data(zip.file.begin() + static_cast<std::ptrdiff_t>(zip.zipStart),
               zip.file.begin() + static_cast<std::ptrdiff_t>(zip.directoryStart));
    for (const InputMember& member : zip.members) {
        // The extractor takes the CRC and the sizes from the local header: members written with a
        // data descriptor get them filled in (the descriptor stays behind the data).
        if (member.local.flags & kFlagDataDescriptor) {
            uint8_t* header = data.data() + (member.localOffset - zip.zipStart);
            SetU32(header + 14, member.central.crc32);
            SetU32(header + 18, member.central.compressedSize);
            SetU32(header + 22, member.central.uncompressedSize);
        }
    }
    Bytes directory;
    for (InputMember& member : zip.members) {
        member.central.localHeaderOffset = static_cast<uint32_t>(member.localOffset + shift);
        const Bytes record = Encode(member.central);
        directory.insert(directory.end(), record.begin(), record.end());
    }
    EndRecord end = zip.end;
    end.centralDirectoryOffset = static_cast<uint32_t>(zip.directoryStart + shift);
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

// Spanned: every member gets a new local header (no data descriptor, attributes in the flag
// word's high byte); its stored bytes are copied unchanged.
bool SpanZip(const Options& options, const std::string& outputPath, const InputZip& zip, std::string* error,
             std::vector<std::string>* volumes) {
    ArchiveWriter writer(options);
    if (!writer.Begin(outputPath, error)) return false;
    for (const InputMember& member : zip.members) {
        const CentralHeader& c = member.central;
        PreparedMember prepared;
        prepared.name = c.name;
        prepared.displayName = DisplayName(c);
        prepared.versionMadeBy = c.versionMadeBy;
        prepared.versionNeeded = c.versionNeeded;
        prepared.flags = static_cast<uint16_t>(c.flags & 0xFF & ~kFlagDataDescriptor);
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
    WarnAboutUtf8Names(zip, options.quiet);
    return options.spanSize == 0 ? CopyZip(options, outputPath, zip, error, volumes)
                                 : SpanZip(options, outputPath, zip, error, volumes);
}

}  // namespace mksfx
