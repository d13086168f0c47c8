// Fuzzes the reader behind `mksfx --list` (and ParseArchive) over a set of one to four volumes
// held in memory. Each run either lists the set or reads it whole, data included, and checks
// what the result promises: a listing has no raw control byte and one line per problem; a set
// that lists as sound also reads without a fault; a set that reads without a fault has every
// member inside its volumes, and data read back with a success result has the size and CRC-32
// its header records.
//
// Input:
//   byte 0      bits 0-1: volumes - 1; bit 2: volume numbers from bytes 7-14 instead of 1, 2, 3,
//               4; bit 3: more-volumes bytes from byte 15 (bit i for volume i) instead of "more"
//               on every volume but the last; bit 4: read the data instead of listing
//   bytes 1-6   the lengths of the first three volumes' parts (16-bit LE), cut to what there is;
//               the last volume takes the rest
//   bytes 7-14  four 16-bit LE volume numbers (used with bit 2)
//   byte 15     more-volumes bits (used with bit 3)
//   then the parts. The first volume is 0xA500 bytes of program image (zero but for the volume
//   number at 0x1E0 and the more-volumes byte at 0x1E2) followed by its part: the settings
//   block and the ZIP data. A continuation volume is 8752 bytes of header (zero but for the same
//   two fields) followed by its part, which starts with the carried size.
//
// Seeds (fuzz/corpus/list) are real archives in this form, each once for listing and once for
// reading: the builder's own (single-file, encrypted, spanned over two and three volumes,
// hostile names), and Info-ZIP zip, 7-Zip and Python zipfile archives put behind the program
// with --from-zip.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "mksfx/reading/archive_source.h"

namespace {

constexpr size_t kHeaderBytes = 16;
constexpr size_t kFirstPrefix = 0xA500;
constexpr size_t kContinuationPrefix = 8752;
const char* const kNames[4] = {"SETUP.EXE", "SETUP2.EXE", "SETUP3.EXE", "SETUP4.EXE"};

[[noreturn]] void Fault(const char* what, const std::string& detail) {
    fprintf(stderr, "list_fuzz: %s\n%s\n", what, detail.c_str());
    abort();
}

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// libc's scans are not instrumented, which keeps the check cheap beside the reader.
bool HasControlByte(const std::string& text, bool newlineAllowed) {
    static const char kControls[] =
        "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17"
        "\x18\x19"
        "\x1A\x1B\x1C\x1D\x1E\x1F\x7F";
    if (memchr(text.data(), 0, text.size()) != nullptr) return true;
    if (strcspn(text.c_str(), kControls) != text.size()) return true;
    return !newlineAllowed && memchr(text.data(), '\n', text.size()) != nullptr;
}

// Every member a sound reading gives lies with its header inside its volume, and all the data
// together fits in the volumes.
void CheckInside(const mksfx::ArchiveContents& contents,
                 const std::vector<mksfx::MemoryVolume>& volumes) {
    uint64_t total = 0, data = 0;
    for (const mksfx::MemoryVolume& v : volumes) total += v.bytes.size();
    for (const mksfx::ParsedMember& m : contents.members) {
        if (m.volume < 1 || m.volume > contents.volumes.size())
            Fault("member in a volume that was not read", m.name);
        const uint64_t size = contents.volumes[m.volume - 1].size;
        if (uint64_t{m.localHeaderOffset} + 30 + m.rawName.size() > size)
            Fault("local header outside its volume", m.name);
        data += m.compressedSize;
    }
    if (data > total) Fault("members hold more data than the volumes", std::to_string(data));
}

// Lists the set; one that lists as sound must also read without a fault.
void List(const std::vector<mksfx::MemoryVolume>& volumes) {
    std::ostringstream out;
    std::vector<std::string> problems;
    const bool sound = mksfx::ListArchive(volumes, out, &problems);
    if (HasControlByte(out.str(), true)) Fault("raw control byte in the listing", out.str());
    if (sound != problems.empty()) Fault("the result disagrees with the problems", out.str());
    for (const std::string& problem : problems) {
        if (HasControlByte(problem, false))
            Fault("a problem that is not one printable line", problem);
    }
    if (!sound) return;
    mksfx::ParseOptions options;
    options.readData = false;
    mksfx::ArchiveContents contents;
    std::string error;
    if (!mksfx::ParseArchive(volumes, options, &contents, &error))
        Fault("listed as sound, but not read", error);
    CheckInside(contents, volumes);
}

void Read(const std::vector<mksfx::MemoryVolume>& volumes) {
    mksfx::ParseOptions options;
    options.password = "pw";
    mksfx::ArchiveContents contents;
    std::string error;
    if (!mksfx::ParseArchive(volumes, options, &contents, &error)) return;
    CheckInside(contents, volumes);
    for (const mksfx::ParsedMember& m : contents.members) {
        if (m.data.size() != m.uncompressedSize)
            Fault("data of another size than recorded", m.name);
        const uLong crc = crc32(0, m.data.data(), static_cast<uInt>(m.data.size()));
        if (crc != m.crc32) Fault("data with another CRC-32 than recorded", m.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < kHeaderBytes) return 0;
    const uint8_t flags = input[0];
    const size_t count = (flags & 3u) + 1;
    const uint8_t* part = input + kHeaderBytes;
    size_t left = size - kHeaderBytes;

    static std::vector<uint8_t> buffers[4];
    std::vector<mksfx::MemoryVolume> volumes;
    for (size_t i = 0; i < count; ++i) {
        size_t length = i + 1 < count ? Le16(input + 1 + 2 * i) : left;
        if (length > left) length = left;
        const size_t prefix = i == 0 ? kFirstPrefix : kContinuationPrefix;
        std::vector<uint8_t>& buffer = buffers[i];
        // Only the spare-area bytes of the prefix ever change: keep its zeros from run to run.
        if (buffer.size() < prefix) buffer.assign(prefix, 0);
        buffer.resize(prefix);
        buffer.insert(buffer.end(), part, part + length);
        part += length;
        left -= length;
        const uint16_t number =
            (flags & 4) ? Le16(input + 7 + 2 * i) : static_cast<uint16_t>(i + 1);
        buffer[0x1E0] = static_cast<uint8_t>(number);
        buffer[0x1E1] = static_cast<uint8_t>(number >> 8);
        buffer[0x1E2] = (flags & 8) ? (input[15] >> i) & 1 : i + 1 < count;
        volumes.push_back({kNames[i], buffer});
    }

    if (flags & 16) {
        Read(volumes);
    } else {
        List(volumes);
    }
    return 0;
}
