// Traditional ZIP decryption against archives written by 7-Zip and Info-ZIP zip.
#include "decode/traditional_crypto.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/globals.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetPassword(const char* text) {
    std::snprintf(password, sizeof password, "%s", text);
}

uint16_t Get16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

uint32_t Get32(const Bytes& b, size_t at) {
    return Get16(b, at) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16);
}

// The first member of a ZIP file as its local header describes it.
struct EncryptedMember {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t time = 0;
    uint32_t crc = 0;
    std::array<uint8_t, kEncryptionHeaderSize> header{};
    Bytes data;  // the encrypted member data behind the encryption header
};

// Reads the member at offset 0 of archive; fails the test on anything but a local header.
EncryptedMember ParseFirstMember(const Bytes& archive) {
    EncryptedMember m;
    EXPECT_GE(archive.size(), 30u);
    if (archive.size() < 30) return m;
    EXPECT_EQ(Get32(archive, 0), 0x04034B50u) << "local header signature";
    m.flags = Get16(archive, 6);
    m.method = Get16(archive, 8);
    m.time = Get16(archive, 10);
    m.crc = Get32(archive, 14);
    const uint32_t compressed = Get32(archive, 18);
    const size_t start = 30u + Get16(archive, 26) + Get16(archive, 28);
    EXPECT_GE(compressed, static_cast<uint32_t>(kEncryptionHeaderSize));
    EXPECT_LE(start + compressed, archive.size());
    if (compressed < kEncryptionHeaderSize || start + compressed > archive.size()) return m;
    std::copy_n(archive.begin() + start, kEncryptionHeaderSize, m.header.begin());
    m.data.assign(archive.begin() + start + kEncryptionHeaderSize,
                  archive.begin() + start + compressed);
    return m;
}

// The value CheckPassword compares with: the CRC-32 for 7-Zip; for Info-ZIP, whose members carry
// a data descriptor (flag bit 3), the DOS time in the high half, as that is its check byte.
enum class CheckFrom { kCrc, kTime };

uint32_t CheckValue(const EncryptedMember& m, CheckFrom from) {
    return from == CheckFrom::kCrc ? m.crc : static_cast<uint32_t>(m.time) << 16;
}

// Decrypts data with the keys as CheckPassword left them, the way the member output does.
Bytes Decrypt(const Bytes& data) {
    Bytes plain;
    for (uint8_t cipher : data) {
        const uint8_t p = static_cast<uint8_t>(cipher ^ DecryptByte());
        UpdateKeys(p);
        plain.push_back(p);
    }
    return plain;
}

bool ToolAvailable(const char* tool) {
    const std::string probe = std::string("command -v ") + tool + " > /dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

class TraditionalCryptoTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobalState(); }
};

TEST_F(TraditionalCryptoTest, CrcTableStepMatchesZlib) {
    struct Case {
        const char* name;
        std::string data;
    };
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    const Case cases[] = {
        {"check string", "123456789"},
        {"empty", ""},
        {"every byte value", all},
        {"German text", "Verzeichnis entpacken\r\n\xE4\xF6\xFC"},
    };
    for (const Case& c : cases) {
        uint32_t crc = 0xFFFFFFFF;
        for (char ch : c.data) crc = Crc32Update(crc, static_cast<uint8_t>(ch));
        const uLong expected = crc32(0L, reinterpret_cast<const Bytef*>(c.data.data()),
                                     static_cast<uInt>(c.data.size()));
        EXPECT_EQ(~crc, expected) << c.name;
    }
    uint32_t crc = 0xFFFFFFFF;
    for (char ch : std::string("123456789")) crc = Crc32Update(crc, static_cast<uint8_t>(ch));
    EXPECT_EQ(~crc, 0xCBF43926u) << "the CRC-32 check value";
}

// Fresh archives from the real tools: the right password is accepted and the stored member
// decrypts to the original file.
TEST_F(TraditionalCryptoTest, RightPasswordDecryptsArchivesOfRealTools) {
    struct Case {
        const char* name;
        const char* tool;
        const char* command;  // run in the work folder; writes out.zip from plain.txt
        CheckFrom checkFrom;
        bool descriptorFlag;  // flag bit 3 expected
    };
    const Case cases[] = {
        {"7-Zip ZipCrypto", "7z", "7z a -tzip -mem=ZipCrypto -mx=0 -pSECRET out.zip plain.txt",
         CheckFrom::kCrc, false},
        {"Info-ZIP zip -P", "zip", "zip -q -0 -P SECRET out.zip plain.txt", CheckFrom::kTime, true},
    };

    std::string text;
    for (int i = 0; text.size() < 3000; ++i) {
        text += "Zeile " + std::to_string(i) + ": Legen Sie eine Diskette ein.\r\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!ToolAvailable(c.tool)) {
            GTEST_SKIP() << c.name << ": " << c.tool << " is not installed";
        }
        const fs::path work = fs::path(SFX_TEST_TMP) / "crypto" / c.tool;
        fs::remove_all(work);
        fs::create_directories(work);
        { std::ofstream(work / "plain.txt", std::ios::binary) << text; }
        const std::string command = "cd '" + work.string() + "' && " + c.command + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << c.name << ": " << c.command;

        const EncryptedMember m = ParseFirstMember(ReadFile(work / "out.zip"));
        ASSERT_EQ(m.flags & 1, 1) << c.name << ": member not encrypted";
        ASSERT_EQ(m.method, 0) << c.name << ": member not stored";
        EXPECT_EQ((m.flags & 8) != 0, c.descriptorFlag) << c.name;

        SetPassword("SECRET");
        ASSERT_EQ(CheckPassword(m.header.data(), CheckValue(m, c.checkFrom)), 1) << c.name;
        const Bytes plain = Decrypt(m.data);
        EXPECT_EQ(std::string(plain.begin(), plain.end()), text) << c.name;
    }
}

// Committed archives of the same tools (fixed encryption headers, so the outcome for a wrong
// password is fixed too; about one wrong password in 256 would pass the one check byte).
TEST_F(TraditionalCryptoTest, WrongPasswordsAreRejected) {
    struct Case {
        const char* name;
        const char* file;
        CheckFrom checkFrom;
    };
    const Case cases[] = {
        {"7-Zip ZipCrypto", "zipcrypto_7z.zip", CheckFrom::kCrc},
        {"Info-ZIP zip -P", "zip_p.zip", CheckFrom::kTime},
    };
    const char* wrong[] = {"", "secret", "SECRE", "SECRET ", "SECRETS", "ECRET", "0"};
    const fs::path data = fs::path(SFX_SOURCE_DIR) / "tests/decode/data/crypto";
    const Bytes original = ReadFile(data / "plain.txt");
    ASSERT_FALSE(original.empty());

    for (const Case& c : cases) {
        const EncryptedMember m = ParseFirstMember(ReadFile(data / c.file));
        ASSERT_EQ(m.data.size(), original.size()) << c.name;
        SetPassword("SECRET");
        ASSERT_EQ(CheckPassword(m.header.data(), CheckValue(m, c.checkFrom)), 1) << c.name;
        EXPECT_EQ(Decrypt(m.data), original) << c.name;
        for (const char* w : wrong) {
            SetPassword(w);
            EXPECT_EQ(CheckPassword(m.header.data(), CheckValue(m, c.checkFrom)), 0)
                << c.name << ": password \"" << w << "\"";
        }
    }
}

// Only the CRC's high byte is compared: an Info-ZIP member, whose check byte is its time's high
// byte, fails even with the right password when its CRC is passed.
TEST_F(TraditionalCryptoTest, ComparesOnlyTheHighByteOfTheValuePassed) {
    const fs::path data = fs::path(SFX_SOURCE_DIR) / "tests/decode/data/crypto";
    const EncryptedMember m = ParseFirstMember(ReadFile(data / "zip_p.zip"));
    ASSERT_NE(m.time >> 8, m.crc >> 24) << "fixture: time and CRC check bytes must differ";
    SetPassword("SECRET");
    EXPECT_EQ(CheckPassword(m.header.data(), m.crc), 0) << "Info-ZIP member tested with its CRC";
    EXPECT_EQ(CheckPassword(m.header.data(), (static_cast<uint32_t>(m.time) << 16) | 0xFFFF), 1)
        << "low bytes of the check value are not compared";
    EXPECT_EQ(CheckPassword(m.header.data(), static_cast<uint32_t>(m.time) << 8), 0)
        << "the time's high byte passed in the wrong place";
}

// A header made here for a given password: 11 arbitrary bytes and the check byte, encrypted.
std::array<uint8_t, kEncryptionHeaderSize> MakeHeader(const char* pass, uint8_t checkByte) {
    keys[0] = 0x12345678;
    keys[1] = 0x23456789;
    keys[2] = 0x34567890;
    for (const char* p = pass; *p != '\0'; ++p) UpdateKeys(static_cast<uint8_t>(*p));
    std::array<uint8_t, kEncryptionHeaderSize> header{};
    for (int i = 0; i < kEncryptionHeaderSize; ++i) {
        const uint8_t plain =
            i == kEncryptionHeaderSize - 1 ? checkByte : static_cast<uint8_t>(i * 37);
        header[i] = static_cast<uint8_t>(plain ^ DecryptByte());
        UpdateKeys(plain);
    }
    return header;
}

TEST_F(TraditionalCryptoTest, EmptyPasswordAndZeroCrc) {
    // Empty password: the keys start decrypting the header from their initial values.
    const auto empty = MakeHeader("", 0xA7);
    SetPassword("");
    EXPECT_EQ(CheckPassword(empty.data(), 0xA7000000u), 1) << "empty password, right check";
    const auto afterEmpty = std::to_array(keys);
    SetPassword("x");
    EXPECT_EQ(CheckPassword(empty.data(), 0xA7000000u), 0)
        << "password x on an empty-password header";
    EXPECT_NE(std::to_array(keys), afterEmpty) << "the password bytes feed the keys";

    // A CRC-32 of 0 in the local header is tested against the check byte 0.
    const auto zero = MakeHeader("SECRET", 0x00);
    SetPassword("SECRET");
    EXPECT_EQ(CheckPassword(zero.data(), 0), 1) << "CRC 0, check byte 0";
    EXPECT_EQ(CheckPassword(zero.data(), 0x01000000u), 0) << "CRC with high byte 1, check byte 0";
}

TEST_F(TraditionalCryptoTest, RepeatableAndLeavesTheCallersHeader) {
    const fs::path data = fs::path(SFX_SOURCE_DIR) / "tests/decode/data/crypto";
    const EncryptedMember m = ParseFirstMember(ReadFile(data / "zipcrypto_7z.zip"));
    const auto header = m.header;
    struct Case {
        const char* name;
        const char* pass;
        int expected;
    };
    const Case cases[] = {{"right password", "SECRET", 1}, {"wrong password", "secret", 0}};
    for (const Case& c : cases) {
        SetPassword(c.pass);
        auto buffer = header;
        EXPECT_EQ(CheckPassword(buffer.data(), m.crc), c.expected) << c.name << ", first call";
        const auto first = std::to_array(keys);
        EXPECT_EQ(buffer, header) << c.name << ": caller's header changed";
        keys[0] = keys[1] = keys[2] = 0xDEADBEEF;  // the next call must start afresh
        EXPECT_EQ(CheckPassword(buffer.data(), m.crc), c.expected) << c.name << ", second call";
        EXPECT_EQ(std::to_array(keys), first) << c.name << ": keys differ after the second call";
        EXPECT_EQ(buffer, header) << c.name << ": caller's header changed";
    }
}

TEST_F(TraditionalCryptoTest, DecryptByteDoesNotAdvanceTheKeys) {
    const uint32_t starts[][3] = {
        {0x12345678, 0x23456789, 0x34567890}, {0, 0, 0}, {~0u, ~0u, ~0u}, {1, 2, 0xFFFD}};
    for (const auto& start : starts) {
        std::copy_n(start, 3, keys);
        const uint8_t first = DecryptByte();
        EXPECT_EQ(DecryptByte(), first)
            << "keys " << start[0] << " " << start[1] << " " << start[2];
        EXPECT_TRUE(std::equal(start, start + 3, keys)) << "keys changed by DecryptByte";
    }
}

}  // namespace
