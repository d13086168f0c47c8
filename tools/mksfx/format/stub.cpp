#include "mksfx/format/stub.h"

#include <algorithm>
#include <string_view>

#include "mksfx/format/program_image.h"

namespace mksfx {
namespace {

constexpr size_t kHeaderSize = 512;  // e_cparhdr = 32 paragraphs

// Code at the start of the load module. DS := CS, print the '$'-terminated text behind the code
// (int 21h, AH = 09h), exit with code 1 (int 21h, AX = 4C01h).
constexpr uint8_t kCode[] = {
    0x0E,              // push cs
    0x1F,              // pop ds
    0xBA, 0x0E, 0x00,  // mov dx, 000Eh  (the text, right behind these 14 bytes)
    0xB4, 0x09,        // mov ah, 09h
    0xCD, 0x21,        // int 21h
    0xB8, 0x01, 0x4C,  // mov ax, 4C01h
    0xCD, 0x21,        // int 21h
};
static_assert(sizeof(kCode) == 0x0E);
constexpr std::string_view kMessage = "This program requires Microsoft Windows.\r\n$";

}  // namespace

Bytes BuiltInStub() {
    const size_t imageSize = kHeaderSize + sizeof(kCode) + kMessage.size();
    Bytes image(imageSize, 0);
    uint8_t* h = image.data();
    h[0] = 'M';
    h[1] = 'Z';
    SetU16(h + 0x02, static_cast<uint16_t>(imageSize % 512));          // e_cblp: bytes in last page
    SetU16(h + 0x04, static_cast<uint16_t>((imageSize + 511) / 512));  // e_cp: pages
    SetU16(h + 0x06, 0);                                               // e_crlc: no relocations
    SetU16(h + 0x08, kHeaderSize / 16);                                // e_cparhdr
    SetU16(h + 0x0A, 0x20);    // e_minalloc: 512 bytes of stack
    SetU16(h + 0x0C, 0xFFFF);  // e_maxalloc
    SetU16(h + 0x0E, 0);       // e_ss
    SetU16(h + 0x10, 0x0200);  // e_sp
    SetU16(h + 0x14, 0);       // e_ip
    SetU16(h + 0x16, 0);       // e_cs
    SetU16(h + 0x18, 0x40);    // e_lfarlc
    std::copy(std::begin(kCode), std::end(kCode), image.begin() + kHeaderSize);
    std::copy(kMessage.begin(), kMessage.end(), image.begin() + kHeaderSize + sizeof(kCode));
    return image;
}

bool MakeFirstVolumeStart(ByteView image, ByteView settingsBlock, Bytes* start, bool* spareWasUsed,
                          std::string* error) {
    if (image.size() <= kMoreVolumesOffset) {
        *error = "stub image is " + std::to_string(image.size()) + " bytes; it needs at least " +
                 std::to_string(kMoreVolumesOffset + 1) +
                 " to hold the volume fields at 0x1E0..0x1E2";
        return false;
    }
    if (image.size() > kStubLimit && !CheckLargeProgramImage(image, error)) return false;
    if (image.size() > kStubLimit && settingsBlock.size() > kImageResumeOffset - kStubLimit) {
        *error = "settings block of " + std::to_string(settingsBlock.size()) +
                 " bytes runs into the program image at 0xAC00";
        return false;
    }
    const ByteView front = image.first(std::min<size_t>(image.size(), kStubLimit));
    start->assign(front.begin(), front.end());
    start->resize(kStubLimit, 0);
    uint8_t* spare = start->data() + kVolumeNumberOffset;
    *spareWasUsed = (spare[0] | spare[1] | spare[2]) != 0;
    SetU16(spare, 1);
    spare[2] = 0;
    start->insert(start->end(), settingsBlock.begin(), settingsBlock.end());
    if (image.size() > kStubLimit) {
        start->resize(kImageResumeOffset, 0);
        start->insert(start->end(), image.begin() + kImageResumeOffset, image.end());
    }
    return true;
}

Bytes MakeContinuationPrefix(uint16_t volumeNumber, uint32_t carriedSize) {
    Bytes prefix = BuiltInStub();
    prefix.resize(kContinuationDataOffset, 0);
    SetU16(prefix.data() + kVolumeNumberOffset, volumeNumber);
    prefix[kMoreVolumesOffset] = 0;
    SetU32(prefix.data() + kCarriedSizeOffset, carriedSize);
    return prefix;
}

}  // namespace mksfx
