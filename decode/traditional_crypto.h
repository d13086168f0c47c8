// The traditional PKWARE encryption of the ZIP format: three 32-bit keys driven by the password
// and the plain bytes, a keystream byte drawn from the third key, and the 12-byte encryption
// header in front of each encrypted member that tests a password.
//
// Format notes:
//   - the keys start as 0x12345678, 0x23456789, 0x34567890 and take every password byte, then
//     every decrypted header byte, then every decrypted data byte, through UpdateKeys;
//   - one cipher byte decrypts as plain = cipher XOR DecryptByte(), followed by UpdateKeys(plain);
//   - the twelfth decrypted header byte is the check byte: the high byte of the member's CRC-32.
#pragma once

#include <stdint.h>

#include <array>

constexpr uint32_t kCrcPolynomial = 0xEDB88320;  // CRC-32, reflected form
constexpr int kEncryptionHeaderSize = 12;        // bytes in front of an encrypted member's data

// The standard table of the reflected CRC-32: entry n is the CRC of the byte n.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kCrcPolynomial : c >> 1;
        table[n] = c;
    }
    return table;
}

inline constexpr std::array<uint32_t, 256> crcTable = MakeCrcTable();
static_assert(crcTable[1] == 0x77073096, "CRC-32 table entry 1");
static_assert(crcTable[255] == 0x2D02EF8D, "CRC-32 table entry 255");

// One CRC-32 step over byte b, with no inversion before or after.
uint32_t Crc32Update(uint32_t crc, uint8_t b);

// Advances keys[] by one plain (decrypted) byte.
void UpdateKeys(uint8_t plain);

// The next keystream byte; keys[] are not changed.
uint8_t DecryptByte();

// Decrypts count bytes at data in place, as DecryptByte and UpdateKeys would one by one; keys[]
// stand behind the last byte afterwards.
void DecryptBlock(uint8_t* data, int32_t count);

// Starts keys[] from password and runs them through the 12 bytes at header (left as they are).
// Returns 1 when the twelfth decrypted byte equals crc32 >> 24, else 0. On 1 the keys stand where
// the member's data is to be decrypted from.
int CheckPassword(const uint8_t* header, uint32_t crc32);
