// LoadZip, RewriteHeaders and LayOutCopy: a ZIP archive made by another tool, read and checked,
// its headers as the extractor reads them, and its layout behind the program.
#include "mksfx/from_zip/zip_input.h"

#include <algorithm>
#include <iostream>

#include "mksfx/format/codepage.h"
#include "mksfx/format/member_names.h"

namespace mksfx {
namespace {

constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;  // "PK\6\7"
constexpr size_t kZip64LocatorSize = 20;
constexpr uint64_t kLargestArchive = 0x7FFFFFFF;  // the extractor's offsets are signed 32-bit

bool HasExtra(const Bytes& extra, uint16_t id) {
    ByteView unused;
    return FindExtra(extra, id, &unused);
}

// Reads a record whose fixed part is `fixed` bytes and whose variable parts' lengths are given
// by the 16-bit fields at `lengthFields` of it, within [at, limit) of the source.
bool ReadRecord(const ByteSource& source, uint64_t at, uint64_t limit, size_t fixed,
                std::initializer_list<size_t> lengthFields, Bytes* record, std::string* error) {
    if (at > limit || limit - at < fixed) return false;
    record->resize(fixed);
    if (!source.ReadAt(at, *record, error)) return false;
    size_t variable = 0;
    for (const size_t field : lengthFields) variable += GetU16(record->data() + field);
    if (limit - at - fixed < variable) return false;
    record->resize(fixed + variable);
    return source.ReadAt(at + fixed, std::span<uint8_t>(*record).subspan(fixed), error);
}

// Checks a member for what the extractor can handle and finds its local header.
bool CheckMember(const ByteSource& source, const InputZip& zip, InputMember* member, uint64_t* held,
                 std::string* error) {
    const CentralHeader& c = member->central;
    if (!ConvertInputName(c, &member->name, error)) return false;
    const std::string quoted = "member '" + member->name.display + "'";
    if (c.compressedSize == 0xFFFFFFFF || c.uncompressedSize == 0xFFFFFFFF ||
        c.localHeaderOffset == 0xFFFFFFFF || HasExtra(c.extra, kZip64ExtraId)) {
        *error = quoted + " uses ZIP64, which the extractor cannot read";
        return false;
    }
    if (c.diskStart != 0) {
        *error = quoted + " lies on another disk; multi-disk ZIP input is not supported";
        return false;
    }
    if (c.method != kMethodStored && c.method != kMethodDeflate) {
        *error = quoted + " uses " + MethodName(c.method) +
                 "; the extractor handles only stored (method 0) and Deflate (method 8)";
        return false;
    }
    if (c.flags & kFlagStrongEncryption) {
        *error = quoted + " uses strong encryption; the extractor handles only the traditional one";
        return false;
    }
    const std::string& name = member->name.name;
    const std::string fault = WrittenNameFault(name, !name.empty() && name.back() == '/');
    if (!fault.empty()) {
        *error = quoted + ": " + fault;
        return false;
    }
    member->localOffset = zip.zipStart + c.localHeaderOffset;
    Bytes record;
    size_t length = 0;
    if (member->localOffset >= zip.directoryStart ||
        !ReadRecord(source, member->localOffset, zip.directoryStart, kLocalHeaderSize, {26, 28},
                    &record, error) ||
        !DecodeLocalHeader(record, &member->local, &length)) {
        if (error->empty())
            *error = quoted + ": no local header at offset " + std::to_string(c.localHeaderOffset);
        return false;
    }
    *held += length;
    member->dataOffset = member->localOffset + length;
    if (c.compressedSize > zip.directoryStart - member->dataOffset) {
        *error = quoted + ": data runs into the central directory";
        return false;
    }
    return true;
}

}  // namespace

bool LoadZip(const ByteSource& source, const std::string& path, InputZip* zip, std::string* error) {
    error->clear();
    const uint64_t size = source.Size();
    // The end record with its comment lies in the last 22 + 65535 bytes.
    const uint64_t tailStart = size > kEndRecordSize + 0xFFFF ? size - kEndRecordSize - 0xFFFF : 0;
    Bytes tail(static_cast<size_t>(size - tailStart));
    if (!source.ReadAt(tailStart, tail, error)) return false;
    size_t endInTail = 0, length = 0;
    if (!FindEndRecord(tail, &endInTail) ||
        !DecodeEndRecord(ByteView(tail).subspan(endInTail), &zip->end, &length)) {
        *error = path + " is not a ZIP archive (no end-of-central-directory record)";
        return false;
    }
    const uint64_t endAt = tailStart + endInTail;
    const EndRecord& end = zip->end;
    uint8_t locator[kZip64LocatorSize] = {};
    if (endAt >= kZip64LocatorSize && !source.ReadAt(endAt - kZip64LocatorSize, locator, error))
        return false;
    if ((endAt >= kZip64LocatorSize && GetU32(locator) == kZip64LocatorSignature) ||
        end.totalEntries == 0xFFFF || end.centralDirectorySize == 0xFFFFFFFF ||
        end.centralDirectoryOffset == 0xFFFFFFFF) {
        *error = path + " is a ZIP64 archive, which the extractor cannot read";
        return false;
    }
    if (end.disk != 0 || end.centralDirectoryDisk != 0 || end.entriesOnDisk != end.totalEntries) {
        *error = path + " is part of a multi-disk ZIP archive, which is not supported";
        return false;
    }
    if (end.centralDirectorySize > endAt ||
        end.centralDirectoryOffset > endAt - end.centralDirectorySize) {
        *error = path + ": central directory offsets point outside the file";
        return false;
    }
    if (end.centralDirectorySize > kHeldHeadersMax) {
        *error = path + ": central directory of " + std::to_string(end.centralDirectorySize) +
                 " bytes; mksfx takes at most " + std::to_string(kHeldHeadersMax >> 20) +
                 " MiB of headers";
        return false;
    }
    // Archives that already have something in front of them (or were adjusted for it) are read
    // from where their central directory really is.
    zip->directoryStart = endAt - end.centralDirectorySize;
    zip->zipStart = zip->directoryStart - end.centralDirectoryOffset;
    uint64_t at = zip->directoryStart, held = end.centralDirectorySize;
    Bytes record;
    zip->members.reserve(end.totalEntries);
    for (uint16_t i = 0; i < end.totalEntries; ++i) {
        InputMember member;
        if (!ReadRecord(source, at, endAt, kCentralHeaderSize, {28, 30, 32}, &record, error) ||
            !DecodeCentralHeader(record, &member.central, &length)) {
            if (error->empty())
                *error =
                    path + ": central directory entry " + std::to_string(i + 1) + " is damaged";
            return false;
        }
        at += length;
        if (!CheckMember(source, *zip, &member, &held, error)) return false;
        if (held > kHeldHeadersMax) {
            *error = path + ": the headers of its members take more than the " +
                     std::to_string(kHeldHeadersMax >> 20) + " MiB mksfx takes";
            return false;
        }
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
            *error = "member '" + member.name.display + "' lies inside member '" +
                     before.name.display + "'; overlapping members are not supported";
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
        if (!IsAscii(c.name)) c.versionMadeBy &= 0x00FF;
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

bool LayOutCopy(InputZip& zip, uint64_t base, std::vector<CopyPiece>* pieces, uint64_t* archiveEnd,
                Bytes* directory, Bytes* endRecord, std::string* error) {
    const std::vector<size_t>& order = zip.fileOrder;
    // Whatever lies in front of the first local header (a split-archive marker, say) stays.
    pieces->clear();
    pieces->push_back(
        {{},
         zip.zipStart,
         order.empty() ? zip.directoryStart : zip.members[order.front()].localOffset});
    uint64_t position = base + (pieces->back().to - pieces->back().from);
    for (size_t i = 0; i < order.size(); ++i) {
        InputMember& member = zip.members[order[i]];
        const uint64_t next =
            i + 1 < order.size() ? zip.members[order[i + 1]].localOffset : zip.directoryStart;
        if (position > kLargestArchive) break;
        member.central.localHeaderOffset = static_cast<uint32_t>(position);
        CopyPiece piece{Encode(member.local), member.dataOffset, next};
        position += piece.header.size() + (next - member.dataOffset);
        pieces->push_back(std::move(piece));
    }
    directory->clear();
    for (const InputMember& member : zip.members) {
        const Bytes record = Encode(member.central);
        directory->insert(directory->end(), record.begin(), record.end());
    }
    if (position > kLargestArchive ||
        directory->size() + kEndRecordSize > kLargestArchive - position) {
        *error = "archive would exceed 2 GiB, more than the extractor can address";
        return false;
    }
    EndRecord end = zip.end;
    end.centralDirectoryOffset = static_cast<uint32_t>(position);
    end.centralDirectorySize = static_cast<uint32_t>(directory->size());
    end.comment
        .clear();  // never shown by the extractor, and a comment can mislead its end-record search
    *endRecord = Encode(end);
    if (EndRecordHidesASecondSignature(*endRecord)) {
        *error =
            "the end record's fields happen to form a second end-record signature, which the "
            "extractor would "
            "take";
        return false;
    }
    *archiveEnd = position + directory->size() + endRecord->size();
    return true;
}

}  // namespace mksfx
