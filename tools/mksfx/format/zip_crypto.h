// Traditional PKWARE encryption: three 32-bit keys driven by the password and the plain text,
// a 12-byte encryption header in front of the member data whose last byte is the check byte.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "mksfx/format/bytes.h"

namespace mksfx {

constexpr size_t kEncryptionHeaderSize = 12;

class ZipCrypto {
public:
    explicit ZipCrypto(std::string_view password);

    uint8_t Encrypt(uint8_t plain);
    uint8_t Decrypt(uint8_t cipher);
    // Encrypts the bytes in order, in place.
    void EncryptInPlace(std::span<uint8_t> bytes);

private:
    uint8_t KeystreamByte() const;
    void UpdateKeys(uint8_t plain);

    uint32_t key0_ = 0x12345678;
    uint32_t key1_ = 0x23456789;
    uint32_t key2_ = 0x34567890;
};

// The encryption header as stored: the 11 random bytes and the check byte, encrypted. `crypto`
// is left ready for the data behind it.
std::array<uint8_t, kEncryptionHeaderSize> EncryptHeader(ZipCrypto& crypto, uint8_t checkByte,
                                                         const std::array<uint8_t, 11>& random);

// Returns the 12-byte header followed by the encrypted data. The header's plain bytes are the
// 11 given random bytes and the check byte, the high byte of the member's CRC-32.
Bytes EncryptPayload(std::string_view password, uint32_t crc32, ByteView data,
                     const std::array<uint8_t, 11>& random);

// Decrypts header and data. Returns false when the check byte differs from `checkByte`.
bool DecryptPayload(std::string_view password, uint8_t checkByte, ByteView payload, Bytes* data);

}  // namespace mksfx
