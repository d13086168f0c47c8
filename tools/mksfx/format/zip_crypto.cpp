/*
 * Encrypts and decrypts member data with a stream cipher whose three keys change with every plain
 * byte. Order therefore matters: the password sets up the keys, the 12 header bytes go through
 * next, and the data follows with the same ZipCrypto object. Each payload starts with a fresh
 * object.
 */
#include "mksfx/format/zip_crypto.h"

#include <algorithm>

namespace mksfx {
namespace {

// The reflected CRC-32 table (polynomial 0xEDB88320) that the key update steps through.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Shifts out the eight bits of the index one at a time, applying the polynomial whenever a
        // 1 leaves.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x77073096u && kCrcTable[255] == 0x2D02EF8Du);

// One CRC-32 step without the inversions of a full CRC.
constexpr uint32_t CrcStep(uint32_t crc, uint8_t byte) {
    return (crc >> 8) ^ kCrcTable[(crc ^ byte) & 0xFF];
}

}  // namespace

ZipCrypto::ZipCrypto(std::string_view password) {
    for (const char c : password) UpdateKeys(static_cast<uint8_t>(c));
}

uint8_t ZipCrypto::KeystreamByte() const {
    // Only the low 16 bits count, so the product below fits 32 bits. The starting key2_ 0x34567890
    // gives t = 0x7892 and the keystream byte 0xAB.
    const uint32_t t = (key2_ & 0xFFFF) | 2;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

void ZipCrypto::UpdateKeys(uint8_t plain) {
    // Each key is fed from the new value of the one before, so these three lines cannot be
    // reordered. The multiplication wraps modulo 2^32 by design of the cipher.
    key0_ = CrcStep(key0_, plain);
    key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
    key2_ = CrcStep(key2_, static_cast<uint8_t>(key1_ >> 24));
}

uint8_t ZipCrypto::Encrypt(uint8_t plain) {
    // The keystream byte must be taken before the update, as Decrypt can update its keys only once
    // it knows the plain byte.
    const uint8_t cipher = plain ^ KeystreamByte();
    UpdateKeys(plain);
    return cipher;
}

uint8_t ZipCrypto::Decrypt(uint8_t cipher) {
    const uint8_t plain = cipher ^ KeystreamByte();
    // Feeds the recovered plain byte, not the cipher byte, so the keys stay in step with those of
    // Encrypt.
    UpdateKeys(plain);
    return plain;
}

void ZipCrypto::EncryptInPlace(std::span<uint8_t> bytes) {
    for (uint8_t& byte : bytes) byte = Encrypt(byte);
}

std::array<uint8_t, kEncryptionHeaderSize> EncryptHeader(ZipCrypto& crypto, uint8_t checkByte,
                                                         const std::array<uint8_t, 11>& random) {
    std::array<uint8_t, kEncryptionHeaderSize> header{};
    for (size_t i = 0; i < random.size(); ++i) header[i] = crypto.Encrypt(random[i]);
    // The check byte goes last, where DecryptPayload looks for it.
    header[kEncryptionHeaderSize - 1] = crypto.Encrypt(checkByte);
    return header;
}

Bytes EncryptPayload(std::string_view password, uint32_t crc32, ByteView data,
                     const std::array<uint8_t, 11>& random) {
    ZipCrypto crypto(password);
    const auto header = EncryptHeader(crypto, static_cast<uint8_t>(crc32 >> 24), random);
    Bytes out(kEncryptionHeaderSize + data.size());
    std::copy(header.begin(), header.end(), out.begin());
    std::copy(data.begin(), data.end(), out.begin() + kEncryptionHeaderSize);
    // The data was copied in plain; crypto carries on from the state the header left.
    crypto.EncryptInPlace(std::span<uint8_t>(out).subspan(kEncryptionHeaderSize));
    return out;
}

bool DecryptPayload(std::string_view password, uint8_t checkByte, ByteView payload, Bytes* data) {
    if (payload.size() < kEncryptionHeaderSize) return false;
    ZipCrypto crypto(password);
    uint8_t plain = 0;
    // All 12 bytes must be decrypted to bring the keys forward to the data, though only the last
    // plain byte is kept.
    for (size_t i = 0; i < kEncryptionHeaderSize; ++i) plain = crypto.Decrypt(payload[i]);
    if (plain != checkByte) return false;
    // Reached only after the check byte matched, so *data is untouched on a false return. A
    // payload of exactly 12 bytes gives empty data.
    data->clear();
    data->reserve(payload.size() - kEncryptionHeaderSize);
    for (size_t i = kEncryptionHeaderSize; i < payload.size(); ++i)
        data->push_back(crypto.Decrypt(payload[i]));
    return true;
}

}  // namespace mksfx
