#include "mksfx/format/zip_records.h"

#include <algorithm>

namespace mksfx {
namespace {

void PutEntryFields(Bytes& out, const EntryFields& fields) {
    PutU16(out, fields.versionNeeded);
    PutU16(out, fields.flags);
    PutU16(out, fields.method);
    PutU16(out, fields.dosTime);
    PutU16(out, fields.dosDate);
    PutU32(out, fields.crc32);
    PutU32(out, fields.compressedSize);
    PutU32(out, fields.uncompressedSize);
}

void GetEntryFields(const uint8_t* at, EntryFields* fields) {
    fields->versionNeeded = GetU16(at);
    fields->flags = GetU16(at + 2);
    fields->method = GetU16(at + 4);
    fields->dosTime = GetU16(at + 6);
    fields->dosDate = GetU16(at + 8);
    fields->crc32 = GetU32(at + 10);
    fields->compressedSize = GetU32(at + 14);
    fields->uncompressedSize = GetU32(at + 18);
}

std::string TextAt(ByteView bytes, size_t offset, size_t length) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, length);
}

}  // namespace

Bytes Encode(const LocalHeader& header) {
    Bytes out;
    out.reserve(kLocalHeaderSize + header.name.size() + header.extra.size());
    PutU32(out, kLocalHeaderSignature);
    PutEntryFields(out, header);
    PutU16(out, static_cast<uint16_t>(header.name.size()));
    PutU16(out, static_cast<uint16_t>(header.extra.size()));
    PutText(out, header.name);
    out.insert(out.end(), header.extra.begin(), header.extra.end());
    return out;
}

Bytes Encode(const CentralHeader& header) {
    Bytes out;
    out.reserve(kCentralHeaderSize + header.name.size() + header.extra.size() +
                header.comment.size());
    PutU32(out, kCentralHeaderSignature);
    PutU16(out, header.versionMadeBy);
    PutEntryFields(out, header);
    PutU16(out, static_cast<uint16_t>(header.name.size()));
    PutU16(out, static_cast<uint16_t>(header.extra.size()));
    PutU16(out, static_cast<uint16_t>(header.comment.size()));
    PutU16(out, header.diskStart);
    PutU16(out, header.internalAttributes);
    PutU32(out, header.externalAttributes);
    PutU32(out, header.localHeaderOffset);
    PutText(out, header.name);
    out.insert(out.end(), header.extra.begin(), header.extra.end());
    PutText(out, header.comment);
    return out;
}

Bytes Encode(const EndRecord& record) {
    Bytes out;
    PutU32(out, kEndRecordSignature);
    PutU16(out, record.disk);
    PutU16(out, record.centralDirectoryDisk);
    PutU16(out, record.entriesOnDisk);
    PutU16(out, record.totalEntries);
    PutU32(out, record.centralDirectorySize);
    PutU32(out, record.centralDirectoryOffset);
    PutU16(out, static_cast<uint16_t>(record.comment.size()));
    PutText(out, record.comment);
    return out;
}

bool DecodeLocalHeader(ByteView bytes, LocalHeader* header, size_t* length) {
    if (bytes.size() < kLocalHeaderSize || GetU32(bytes.data()) != kLocalHeaderSignature)
        return false;
    const uint8_t* p = bytes.data();
    GetEntryFields(p + 4, header);
    const size_t nameLength = GetU16(p + 26);
    const size_t extraLength = GetU16(p + 28);
    *length = kLocalHeaderSize + nameLength + extraLength;
    if (bytes.size() < *length) return false;
    header->name = TextAt(bytes, kLocalHeaderSize, nameLength);
    header->extra.assign(p + kLocalHeaderSize + nameLength, p + *length);
    return true;
}

bool DecodeCentralHeader(ByteView bytes, CentralHeader* header, size_t* length) {
    if (bytes.size() < kCentralHeaderSize || GetU32(bytes.data()) != kCentralHeaderSignature)
        return false;
    const uint8_t* p = bytes.data();
    header->versionMadeBy = GetU16(p + 4);
    GetEntryFields(p + 6, header);
    const size_t nameLength = GetU16(p + 28);
    const size_t extraLength = GetU16(p + 30);
    const size_t commentLength = GetU16(p + 32);
    header->diskStart = GetU16(p + 34);
    header->internalAttributes = GetU16(p + 36);
    header->externalAttributes = GetU32(p + 38);
    header->localHeaderOffset = GetU32(p + 42);
    *length = kCentralHeaderSize + nameLength + extraLength + commentLength;
    if (bytes.size() < *length) return false;
    header->name = TextAt(bytes, kCentralHeaderSize, nameLength);
    header->extra.assign(p + kCentralHeaderSize + nameLength,
                         p + kCentralHeaderSize + nameLength + extraLength);
    header->comment = TextAt(bytes, kCentralHeaderSize + nameLength + extraLength, commentLength);
    return true;
}

bool DecodeEndRecord(ByteView bytes, EndRecord* record, size_t* length) {
    if (bytes.size() < kEndRecordSize || GetU32(bytes.data()) != kEndRecordSignature) return false;
    const uint8_t* p = bytes.data();
    record->disk = GetU16(p + 4);
    record->centralDirectoryDisk = GetU16(p + 6);
    record->entriesOnDisk = GetU16(p + 8);
    record->totalEntries = GetU16(p + 10);
    record->centralDirectorySize = GetU32(p + 12);
    record->centralDirectoryOffset = GetU32(p + 16);
    const size_t commentLength = GetU16(p + 20);
    *length = kEndRecordSize + commentLength;
    if (bytes.size() < *length) {
        // A truncated comment: keep what is there.
        record->comment = TextAt(bytes, kEndRecordSize, bytes.size() - kEndRecordSize);
        *length = bytes.size();
        return true;
    }
    record->comment = TextAt(bytes, kEndRecordSize, commentLength);
    return true;
}

bool FindExtra(ByteView extra, uint16_t id, ByteView* data) {
    for (size_t at = 0; at + 4 <= extra.size();) {
        const size_t length = GetU16(extra.data() + at + 2);
        if (at + 4 + length > extra.size()) return false;
        if (GetU16(extra.data() + at) == id) {
            *data = extra.subspan(at + 4, length);
            return true;
        }
        at += 4 + length;
    }
    return false;
}

Bytes WithoutExtra(ByteView extra, uint16_t id) {
    Bytes kept;
    size_t at = 0;
    while (at + 4 <= extra.size()) {
        const size_t end = std::min(extra.size(), at + 4 + GetU16(extra.data() + at + 2));
        if (GetU16(extra.data() + at) != id)
            kept.insert(kept.end(), extra.data() + at, extra.data() + end);
        at = end;
    }
    // Bytes too few for a field header are kept as they were.
    kept.insert(kept.end(), extra.data() + at, extra.data() + extra.size());
    return kept;
}

}  // namespace mksfx

namespace mksfx {

bool FindEndRecord(ByteView file, size_t* position) {
    if (file.size() < kEndRecordSize) return false;
    const size_t lowest =
        file.size() > kEndRecordSize + 0xFFFF ? file.size() - kEndRecordSize - 0xFFFF : 0;
    bool found = false;
    for (size_t at = file.size() - kEndRecordSize + 1; at-- > lowest;) {
        if (GetU32(file.data() + at) != kEndRecordSignature) continue;
        if (!found) {
            *position = at;
            found = true;
        }
        if (at + kEndRecordSize + GetU16(file.data() + at + 20) == file.size()) {
            *position = at;
            return true;
        }
    }
    return found;
}

std::string MethodName(uint16_t method) {
    struct Named {
        uint16_t method;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {0, "stored"},
        {1, "Shrink"},
        {2, "Reduce"},
        {3, "Reduce"},
        {4, "Reduce"},
        {5, "Reduce"},
        {6, "Implode"},
        {8, "Deflate"},
        {9, "Deflate64"},
        {10, "IBM TERSE (old)"},
        {12, "BZIP2"},
        {14, "LZMA"},
        {16, "IBM z/OS CMPSC"},
        {18, "IBM TERSE"},
        {19, "IBM LZ77"},
        {93, "Zstandard"},
        {94, "MP3"},
        {95, "XZ"},
        {96, "JPEG"},
        {97, "WavPack"},
        {98, "PPMd"},
        {99, "AES encryption"},
    };
    const std::string number = "method " + std::to_string(method);
    for (const Named& named : kNames)
        if (named.method == method) return std::string(named.name) + " (" + number + ")";
    return number;
}

}  // namespace mksfx
