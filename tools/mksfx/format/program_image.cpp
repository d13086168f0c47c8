// Format notes (PE, as far as the layout needs it): e_lfanew at 0x3C of the MS-DOS header gives
// the "PE\0\0" signature, behind it the 20-byte COFF header (machine at 4, section count at 6,
// symbol table pointer at 12, optional header size at 20), the optional header (magic 0x10B
// for PE32, 0x20B for PE32+; file alignment at 36, SizeOfHeaders at 60, CheckSum at 64; the
// data directories at 96 or 112, the certificate table as entry 4 and the debug data as entry
// 6) and the section table, 40 bytes an entry (raw size at 16, raw data pointer at 20). Only
// the raw data pointers say where a section lies in the file; the loader maps each section by
// its own pointer, so the sections may move in the file without any other change.
#include "mksfx/format/program_image.h"

#include <algorithm>

#include "mksfx/format/stub.h"

namespace mksfx {
namespace {

constexpr uint32_t kNewHeaderField = 0x3C;
constexpr uint32_t kSignatureSize = 4;
constexpr uint32_t kCoffHeaderSize = 20;
constexpr uint32_t kSectionEntrySize = 40;
constexpr uint32_t kMaxSections = 96;
constexpr uint32_t kFileAlignment = 512;
constexpr uint16_t kPe32 = 0x10B;
constexpr uint16_t kPe32Plus = 0x20B;
constexpr uint32_t kCertificateEntry = 4;
constexpr uint32_t kDebugEntry = 6;

// Offsets within the optional header.
constexpr uint32_t kFileAlignmentField = 36;
constexpr uint32_t kHeadersSizeField = 60;
constexpr uint32_t kCheckSumField = 64;

static_assert(kImageResumeOffset >= kStubLimit + 2 + 1700,
              "the largest settings block the extractor reads fits in front of the sections");
static_assert(kImageResumeOffset % kFileAlignment == 0);

std::string Hex(uint64_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + text;
}

uint32_t AlignUp(uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Where the optional header, its data directories and the section table lie.
struct HeaderPlaces {
    uint32_t optional = 0;
    uint32_t optionalSize = 0;
    uint32_t directories = 0;
    uint32_t directoryCount = 0;
    uint32_t sectionTable = 0;
    uint32_t sectionCount = 0;
    uint32_t end = 0;  // behind the section table
};

bool ReadPlaces(ByteView bytes, uint32_t newHeader, HeaderPlaces* places, std::string* error) {
    const uint64_t coff = uint64_t{newHeader} + kSignatureSize;
    if (coff + kCoffHeaderSize > bytes.size()) {
        *error = "the PE headers end behind the image";
        return false;
    }
    places->sectionCount = GetU16(bytes.data() + coff + 2);
    places->optionalSize = GetU16(bytes.data() + coff + 16);
    places->optional = static_cast<uint32_t>(coff + kCoffHeaderSize);
    places->sectionTable = places->optional + places->optionalSize;
    places->end = places->sectionTable + places->sectionCount * kSectionEntrySize;
    if (places->sectionCount == 0 || places->sectionCount > kMaxSections) {
        *error = "the PE image has " + std::to_string(places->sectionCount) + " sections";
        return false;
    }
    if (places->end > bytes.size() || places->optionalSize < 2) {
        *error = "the PE headers end behind the image";
        return false;
    }
    const uint16_t magic = GetU16(bytes.data() + places->optional);
    if (magic != kPe32 && magic != kPe32Plus) {
        *error = "the PE optional header has the unknown magic " + Hex(magic);
        return false;
    }
    const uint32_t countField = magic == kPe32 ? 92 : 108;
    places->directories = places->optional + countField + 4;
    if (countField + 4 > places->optionalSize) {
        *error = "the PE optional header is cut short";
        return false;
    }
    places->directoryCount =
        std::min<uint32_t>(GetU32(bytes.data() + places->optional + countField),
                           (places->optionalSize - countField - 4) / 8);
    return true;
}

uint32_t DirectorySize(ByteView bytes, const HeaderPlaces& places, uint32_t entry) {
    if (entry >= places.directoryCount) return 0;
    return GetU32(bytes.data() + places.directories + entry * 8 + 4);
}

}  // namespace

bool ReadPortableImage(ByteView bytes, PortableImage* image, std::string* error) {
    *image = PortableImage{};
    if (bytes.size() < kNewHeaderField + 4 || bytes[0] != 'M' || bytes[1] != 'Z') {
        *error = "no MS-DOS header ('MZ')";
        return false;
    }
    const uint32_t newHeader = GetU32(bytes.data() + kNewHeaderField);
    if (uint64_t{newHeader} + kSignatureSize > bytes.size() || bytes[newHeader] != 'P' ||
        bytes[newHeader + 1] != 'E' || bytes[newHeader + 2] != 0 || bytes[newHeader + 3] != 0) {
        *error = "no PE signature at e_lfanew " + Hex(newHeader);
        return false;
    }
    HeaderPlaces places;
    if (!ReadPlaces(bytes, newHeader, &places, error)) return false;
    image->newHeaderOffset = newHeader;
    image->machine = GetU16(bytes.data() + newHeader + kSignatureSize);
    image->headersSize = GetU32(bytes.data() + places.optional + kHeadersSizeField);
    image->end = std::max(image->headersSize, places.end);
    for (uint32_t i = 0; i < places.sectionCount; ++i) {
        const uint8_t* entry = bytes.data() + places.sectionTable + i * kSectionEntrySize;
        ImageSection section;
        section.name.assign(reinterpret_cast<const char*>(entry),
                            std::find(entry, entry + 8, 0) - entry);
        section.rawSize = GetU32(entry + 16);
        section.rawOffset = GetU32(entry + 20);
        if (section.rawSize != 0) {
            const uint64_t sectionEnd = uint64_t{section.rawOffset} + section.rawSize;
            if (sectionEnd > 0xFFFFFFFFu) {
                *error = "section " + section.name + " ends beyond 4 GiB";
                return false;
            }
            image->end = std::max(image->end, static_cast<uint32_t>(sectionEnd));
        }
        image->sections.push_back(std::move(section));
    }
    return true;
}

int64_t FindZipSignature(ByteView bytes, uint64_t base) {
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (bytes[i] != 'P' || bytes[i + 1] != 'K') continue;
        const uint8_t third = bytes[i + 2], fourth = bytes[i + 3];
        if ((third == 3 && fourth == 4) || (third == 1 && fourth == 2) ||
            (third == 5 && fourth == 6) || (third == 7 && fourth == 8)) {
            return static_cast<int64_t>(base + i);
        }
    }
    return -1;
}

bool CheckLargeProgramImage(ByteView bytes, std::string* error) {
    const auto fail = [error](const std::string& why) {
        *error =
            "a program image longer than 0xA500 bytes must be a PE image laid out around "
            "the settings block: " +
            why;
        return false;
    };
    PortableImage image;
    std::string why;
    if (!ReadPortableImage(bytes, &image, &why)) return fail(why);
    if (image.newHeaderOffset < kMsDosHeaderSize)
        return fail("e_lfanew is " + Hex(image.newHeaderOffset) +
                    "; the PE headers start behind the 512-byte MS-DOS header (0x200)");
    if (bytes[kVolumeNumberOffset] != 0 || bytes[kVolumeNumberOffset + 1] != 0 ||
        bytes[kMoreVolumesOffset] != 0)
        return fail("bytes 0x1E0..0x1E2, which take the volume fields, are not zero");
    if (image.headersSize > kStubLimit)
        return fail("its headers (" + Hex(image.headersSize) + " bytes) reach beyond 0xA500");
    for (const ImageSection& section : image.sections) {
        if (section.rawSize == 0) continue;
        const uint64_t sectionEnd = uint64_t{section.rawOffset} + section.rawSize;
        if (sectionEnd > kStubLimit && section.rawOffset < kImageResumeOffset)
            return fail("section " + section.name + " at " + Hex(section.rawOffset) + ".." +
                        Hex(sectionEnd) + " lies in 0xA500..0xAC00, where the settings go");
    }
    if (image.end != bytes.size())
        return fail("it is " + std::to_string(bytes.size()) + " bytes long, but its last section " +
                    "ends at " + std::to_string(image.end));
    if (bytes.size() < kImageResumeOffset)
        return fail("it ends at " + Hex(bytes.size()) +
                    ", in 0xA500..0xAC00, where the settings go");
    const ByteView settingsRoom = bytes.subspan(kStubLimit, kImageResumeOffset - kStubLimit);
    if (std::any_of(settingsRoom.begin(), settingsRoom.end(), [](uint8_t b) { return b != 0; }))
        return fail("bytes 0xA500..0xAC00, which the settings block replaces, are not zero");
    const int64_t signature =
        FindZipSignature(bytes.subspan(kImageResumeOffset), kImageResumeOffset);
    if (signature >= 0)
        return fail("a ZIP signature at " + Hex(static_cast<uint64_t>(signature)) +
                    " behind the settings block, where the extractor scans for local headers");
    return true;
}

bool LayOutProgramImage(ByteView linked, ByteView dosProgram, Bytes* out, std::string* error) {
    PortableImage image;
    if (!ReadPortableImage(linked, &image, error)) return false;
    HeaderPlaces places;
    if (!ReadPlaces(linked, image.newHeaderOffset, &places, error)) return false;
    const uint8_t* coff = linked.data() + image.newHeaderOffset + kSignatureSize;
    if (GetU32(linked.data() + places.optional + kFileAlignmentField) != kFileAlignment) {
        *error = "the linked image's file alignment is not 512";
        return false;
    }
    if (GetU32(coff + 8) != 0 || DirectorySize(linked, places, kCertificateEntry) != 0 ||
        DirectorySize(linked, places, kDebugEntry) != 0) {
        *error = "the linked image carries symbols, a certificate or debug data (link it with -s)";
        return false;
    }
    if (dosProgram.size() < kMsDosHeaderSize) {
        *error = "the MS-DOS program is shorter than its 512-byte header";
        return false;
    }

    const uint32_t newHeader = AlignUp(static_cast<uint32_t>(dosProgram.size()), 8);
    const uint32_t headersLength = places.end - image.newHeaderOffset;
    const uint32_t headersSize = AlignUp(newHeader + headersLength, kFileAlignment);
    if (headersSize > kStubLimit) {
        *error = "the PE headers do not fit in front of the settings block";
        return false;
    }
    uint32_t firstRaw = image.end;
    for (const ImageSection& section : image.sections) {
        if (section.rawSize != 0) firstRaw = std::min(firstRaw, section.rawOffset);
    }
    if (firstRaw < image.headersSize || image.end > linked.size()) {
        *error = "the linked image's sections overlap its headers or end behind it";
        return false;
    }

    out->assign(dosProgram.begin(), dosProgram.end());
    out->resize(kImageResumeOffset, 0);
    std::copy(linked.begin() + image.newHeaderOffset, linked.begin() + places.end,
              out->begin() + newHeader);
    out->insert(out->end(), linked.begin() + firstRaw, linked.begin() + image.end);

    uint8_t* h = out->data();
    SetU32(h + kNewHeaderField, newHeader);
    const uint32_t optional = newHeader + (places.optional - image.newHeaderOffset);
    SetU32(h + optional + kHeadersSizeField, headersSize);
    SetU32(h + optional + kCheckSumField, 0);  // the archive behind would void it anyway
    const uint32_t table = newHeader + (places.sectionTable - image.newHeaderOffset);
    for (uint32_t i = 0; i < places.sectionCount; ++i) {
        uint8_t* entry = h + table + i * kSectionEntrySize;
        if (GetU32(entry + 16) == 0) continue;
        SetU32(entry + 20, GetU32(entry + 20) - firstRaw + kImageResumeOffset);
    }
    return CheckLargeProgramImage(*out, error);
}

uint64_t LargeProgramImageEnd(ByteView head) {
    PortableImage image;
    std::string unused;
    if (!ReadPortableImage(head, &image, &unused)) return 0;
    return image.end > kStubLimit ? image.end : 0;
}

}  // namespace mksfx
