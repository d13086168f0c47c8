// Traditional ZIP decryption: the key schedule, the keystream byte and the password test.
#include "decode/traditional_crypto.h"

#include "common/globals.h"

namespace {

constexpr uint32_t kKey0Start = 0x12345678;
constexpr uint32_t kKey1Start = 0x23456789;
constexpr uint32_t kKey2Start = 0x34567890;
constexpr uint32_t kKey1Multiplier = 134775813;  // linear congruential step of key1

}  // namespace

uint32_t Crc32Update(uint32_t crc, uint8_t b) {
    return (crc >> 8) ^ crcTable[(crc ^ b) & 0xFF];
}

/* All arithmetic is modulo 2^32: the keys are unsigned 32-bit words. */
void UpdateKeys(uint8_t plain) {
    keys[0] = Crc32Update(keys[0], plain);
    keys[1] = keys[1] + (keys[0] & 0xFF);
    keys[1] = keys[1] * kKey1Multiplier + 1;
    keys[2] = Crc32Update(keys[2], static_cast<uint8_t>(keys[1] >> 24));
}

/* t is a 16-bit number with bit 1 set; the product t * (t ^ 1) fits in 32 bits. */
uint8_t DecryptByte() {
    const uint32_t t = (keys[2] & 0xFFFF) | 2;
    return static_cast<uint8_t>(((t * (t ^ 1)) >> 8) & 0xFF);
}

/* The keys are kept in locals for the run of bytes: the byte stores cannot alias them there,
   so they stay in registers instead of being written back after every byte. */
void DecryptBlock(uint8_t* data, int32_t count) {
    uint32_t key0 = keys[0];
    uint32_t key1 = keys[1];
    uint32_t key2 = keys[2];
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t t = (key2 & 0xFFFF) | 2;
        const uint8_t plain = static_cast<uint8_t>(data[i] ^ ((t * (t ^ 1)) >> 8));
        data[i] = plain;
        key0 = Crc32Update(key0, plain);
        key1 = (key1 + (key0 & 0xFF)) * kKey1Multiplier + 1;
        key2 = Crc32Update(key2, static_cast<uint8_t>(key1 >> 24));
    }
    keys[0] = key0;
    keys[1] = key1;
    keys[2] = key2;
}

/* The header is decrypted in a copy so that the caller may test it again with another
   password. Only the twelfth byte is compared, always against the CRC's high byte. */
int CheckPassword(const uint8_t* header, uint32_t crc32) {
    uint8_t plain[kEncryptionHeaderSize];  // the decrypted encryption header
    for (int i = 0; i < kEncryptionHeaderSize; ++i) plain[i] = header[i];

    keys[0] = kKey0Start;
    keys[1] = kKey1Start;
    keys[2] = kKey2Start;
    for (int i = 0; i < kPasswordSize && password[i] != '\0'; ++i) {
        UpdateKeys(static_cast<uint8_t>(password[i]));
    }
    for (int i = 0; i < kEncryptionHeaderSize; ++i) {
        plain[i] = static_cast<uint8_t>(plain[i] ^ DecryptByte());
        UpdateKeys(plain[i]);
    }
    return plain[kEncryptionHeaderSize - 1] == static_cast<uint8_t>(crc32 >> 24) ? 1 : 0;
}
