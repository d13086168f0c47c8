// Little-endian field access for the ZIP and executable records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace mksfx {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline void PutU16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32(Bytes& out, uint32_t value) {
    PutU16(out, static_cast<uint16_t>(value));
    PutU16(out, static_cast<uint16_t>(value >> 16));
}

inline void PutText(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

inline void SetU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void SetU32(uint8_t* at, uint32_t value) {
    SetU16(at, static_cast<uint16_t>(value));
    SetU16(at + 2, static_cast<uint16_t>(value >> 16));
}

// The bytes of a text (a name as stored, say), for CRCs and comparisons.
inline ByteView AsBytes(std::string_view text) {
    return ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

inline uint16_t GetU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t GetU32(const uint8_t* at) {
    return static_cast<uint32_t>(GetU16(at)) | (static_cast<uint32_t>(GetU16(at + 2)) << 16);
}

// True when the signature 'P','K',third,fourth starts anywhere in `bytes`.
inline bool ContainsSignature(ByteView bytes, uint8_t third, uint8_t fourth) {
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == third &&
            bytes[i + 3] == fourth)
            return true;
    }
    return false;
}

// 'P','K',3,4: a local file header, as the extractor scans for it in spanned archives.
inline bool ContainsLocalHeaderSignature(ByteView bytes) {
    return ContainsSignature(bytes, 3, 4);
}

// The extractor takes the end record at the highest 'P','K',5,6 of the file; the record's own
// fields (counts, sizes, offset) must not form a second one behind its start.
inline bool EndRecordHidesASecondSignature(ByteView record) {
    return ContainsSignature(record.subspan(1), 5, 6);
}

}  // namespace mksfx
