// A fuzz input cut into the volume files of an archive: one to four files, SETUP.EXE first,
// then SETUP2.EXE .. SETUP4.EXE, put on a memory drive.
//
// Input layout:
//   byte 0          bits 0-1: number of volumes - 1; bit 2: raw volumes; bits 3-7: the
//                   harness's own flags
//   per volume      but the last: a 16-bit little-endian length, then that many bytes (cut to
//                   what there is); the last volume takes the rest
// A raw volume is the file's bytes as they stand. Otherwise a volume's bytes start with a head
// of 7 bytes, the values every volume carries in front of its data: the volume number (16 bits,
// written at 0x1E0), the more-volumes byte (0x1E2) and the carried size (32 bits, at 8752);
// missing head bytes count as 0. The rest is the volume's data, which the harness lays behind
// zeros: from 0xA500 in the first volume, where the settings block starts, and from 8756 in a
// continuation volume. The fuzzer then spends no mutation on the zeros of a volume's front, and
// the offsets of a real archive's ZIP data still hold. fuzz/volume_set.py converts real
// volume files into this layout.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/dos_environment.h"

namespace fuzzing {

constexpr size_t kVolumeHeadSize = 7;
constexpr size_t kNumberAt = 0x1E0;
constexpr size_t kMoreAt = 0x1E2;
constexpr size_t kCarriedAt = 8752;
constexpr size_t kFirstDataAt = 0xA500;
constexpr size_t kContinuationDataAt = 8756;
constexpr int kMostVolumes = 4;

struct VolumeSet {
    uint8_t flags = 0;                        // bits 3-7 of byte 0, shifted down
    std::vector<std::vector<uint8_t>> files;  // SETUP.EXE, SETUP2.EXE, ...
};

inline std::string VolumeName(size_t index) {
    return index == 0 ? "SETUP.EXE" : "SETUP" + std::to_string(index + 1) + ".EXE";
}

// The whole file of a volume laid out from its part of the input.
inline std::vector<uint8_t> LayOutVolume(const uint8_t* part, size_t size, bool first) {
    uint8_t head[kVolumeHeadSize] = {};
    std::copy_n(part, std::min(size, kVolumeHeadSize), head);
    const size_t dataAt = first ? kFirstDataAt : kContinuationDataAt;
    const size_t dataSize = size > kVolumeHeadSize ? size - kVolumeHeadSize : 0;
    std::vector<uint8_t> file(dataAt + dataSize, 0);
    std::copy_n(head, 3, file.begin() + kNumberAt);
    std::copy_n(head + 3, 4, file.begin() + kCarriedAt);
    std::copy_n(part + std::min(size, kVolumeHeadSize), dataSize, file.begin() + dataAt);
    return file;
}

inline VolumeSet CutVolumes(const uint8_t* data, size_t size) {
    VolumeSet set;
    if (size == 0) return set;
    const int count = (data[0] & 3) + 1;
    const bool raw = data[0] & 4;
    set.flags = data[0] >> 3;
    size_t at = 1;
    for (int volume = 0; volume < count; ++volume) {
        size_t length = size - at;
        if (volume + 1 < count) {
            const size_t given = at + 2 <= size ? data[at] | (data[at + 1] << 8) : 0;
            at = std::min(at + 2, size);
            length = std::min(given, size - at);
        }
        const uint8_t* part = data + at;
        set.files.push_back(raw ? std::vector<uint8_t>(part, part + length)
                                : LayOutVolume(part, length, volume == 0));
        at += length;
    }
    return set;
}

// Puts the volumes in the root of the memory drive.
inline void PutVolumes(char letter, const VolumeSet& set) {
    for (size_t i = 0; i < set.files.size(); ++i) {
        if (!platform::files::PutMemoryFile(letter, VolumeName(i), set.files[i])) abort();
    }
}

}  // namespace fuzzing
