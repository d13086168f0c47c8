// Writing one member: the stored copy in pieces, decryption on the way, the hand-over to the
// inflate engine, and the ways a member fails (short reads and writes, CRC-32, cancel).
#include "decode/extract_member.h"

#include <io.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode/traditional_crypto.h"
#include "platform/files/dos_environment.h"
#include "common/globals.h"
#include "support/full_disk.h"
#include "support/volume_files.h"

namespace {

using testsupport::NoiseBytes;
using testsupport::ReadFileBytes;

const std::filesystem::path kData =
    std::filesystem::path(SFX_SOURCE_DIR) / "tests/decode/data/extract";

uint32_t Crc(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    z_stream z = {};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, data.size()));
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A member as its local header describes it.
struct LocalMember {
    std::string name;
    uint16_t flags = 0, method = 0, dosTime = 0;
    uint32_t crc = 0, compressedSize = 0, size = 0,
             dataOffset = 0;  // data: at the encryption header
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// The members of a ZIP file whose local headers record their sizes (Info-ZIP on a file).
std::vector<LocalMember> LocalMembers(const std::vector<uint8_t>& zip) {
    std::vector<LocalMember> members;
    size_t p = 0;
    while (p + 30 <= zip.size() && Le(zip, p, 4) == 0x04034B50) {
        LocalMember m;
        m.flags = static_cast<uint16_t>(Le(zip, p + 6, 2));
        m.method = static_cast<uint16_t>(Le(zip, p + 8, 2));
        m.dosTime = static_cast<uint16_t>(Le(zip, p + 10, 2));
        m.crc = Le(zip, p + 14, 4);
        m.compressedSize = Le(zip, p + 18, 4);
        m.size = Le(zip, p + 22, 4);
        const uint32_t nameLength = Le(zip, p + 26, 2), extraLength = Le(zip, p + 28, 2);
        m.name.assign(zip.begin() + p + 30, zip.begin() + p + 30 + nameLength);
        m.dataOffset = static_cast<uint32_t>(p + 30 + nameLength + extraLength);
        p = m.dataOffset + m.compressedSize;
        if (m.flags & 8) p += Le(zip, p, 4) == 0x08074B50 ? 16 : 12;
        members.push_back(m);
    }
    return members;
}

class ExtractMemberTest : public testsupport::DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        sizeKnown = 1;
    }

    // Puts the archive file in place and opens it as archiveHandle.
    void OpenArchive(const std::vector<uint8_t>& bytes) {
        Put("ARCHIVE.BIN", bytes);
        archiveHandle = static_cast<int16_t>(_open("C:\\ARCHIVE.BIN", _O_RDONLY | _O_BINARY));
        ASSERT_GE(archiveHandle, 0);
    }

    int32_t ArchivePosition() const { return _lseek(archiveHandle, 0, SEEK_CUR_); }

    // Extracts the member whose data (behind any encryption header) is size bytes at
    // dataOffset, as the driver hands it over: the record counts the encryption header in the
    // data. A path that does not fit the record is put in without its terminator.
    int16_t Extract(const char* outPath, uint32_t dataOffset, int16_t method, int32_t size,
                    int16_t encrypted = 0) {
        Member member = {};
        const int32_t header = encrypted ? kEncryptionHeaderSize : 0;
        member.method = static_cast<uint16_t>(method);
        member.crc = crc_;
        member.crcKnown = crcKnown_;
        member.encrypted = encrypted;
        member.dataStart = static_cast<int32_t>(dataOffset) - header;
        member.compressedSize = static_cast<uint32_t>(size + header);
        const size_t length = strlen(outPath);
        memcpy(member.outPath, outPath, std::min(length + 1, sizeof member.outPath));
        if (length < sizeof member.outPath) OemToAnsi(member.outPath, member.outPathAnsi);
        return ExtractMember(&member);
    }

    uint32_t crc_ = 0;      // the CRC-32 handed over with the member
    int16_t crcKnown_ = 0;  // whether one is handed over

    std::vector<uint8_t> Output(const std::string& name = "OUT.BIN") const {
        return ReadFileBytes(Host(name));
    }
};

// The copy moves at most 5000 bytes at a time and never reads past the member: 12000 bytes
// go as 5000, 5000 and 2000, and the archive is left right behind the member's last byte.
TEST_F(ExtractMemberTest, StoredCopyOfEverySize) {
    const std::vector<uint8_t> head = NoiseBytes(321, 1), tail = NoiseBytes(9000, 2);
    for (int32_t size : {0, 1, 4999, 5000, 5001, 12000, 30000}) {
        SCOPED_TRACE(size);
        if (archiveHandle >= 0) _close(archiveHandle);
        const std::vector<uint8_t> data = NoiseBytes(static_cast<size_t>(size), 3 + size);
        std::vector<uint8_t> archive = head;
        archive.insert(archive.end(), data.begin(), data.end());
        archive.insert(archive.end(), tail.begin(), tail.end());
        OpenArchive(archive);
        bytesWritten = 0;
        crcKnown_ = 1;
        crc_ = Crc(data);

        ASSERT_EQ(Extract("C:\\OUT.BIN", 321, 0, size), 1);
        EXPECT_TRUE(Output() == data);
        EXPECT_EQ(ArchivePosition(), 321 + size) << "no read beyond the member";
        EXPECT_EQ(bytesWritten, size) << "stored members count as progress";
        EXPECT_EQ(outputCrc, Crc(data));
        EXPECT_EQ(outputFailed, 0);
    }
}

TEST_F(ExtractMemberTest, EncryptedStoredKeysRunOnAcrossPieces) {
    const std::vector<uint8_t> plain = NoiseBytes(12000, 4);
    strcpy(password, "Geheim");
    keys[0] = 0x12345678;  // the keys as a password check leaves them, taken by hand
    keys[1] = 0x23456789;
    keys[2] = 0x34567890;
    for (const char* p = "Geheim"; *p; ++p) UpdateKeys(static_cast<uint8_t>(*p));
    const uint32_t start[3] = {keys[0], keys[1], keys[2]};
    std::vector<uint8_t> cipher(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {  // byte by byte, as one stream
        cipher[i] = static_cast<uint8_t>(plain[i] ^ DecryptByte());
        UpdateKeys(plain[i]);
    }
    OpenArchive(cipher);
    memcpy(keys, start, sizeof keys);
    ASSERT_EQ(Extract("C:\\OUT.BIN", 0, 0, 12000, 1), 1);
    EXPECT_EQ(memberEncrypted, 1);
    EXPECT_TRUE(Output() == plain);
}

// Info-ZIP archives, stored and deflated, plain and encrypted: every member is written and its
// CRC-32 checked against the one its header records.
TEST_F(ExtractMemberTest, InfoZipMembersPassTheCrcCheck) {
    for (const char* zipName :
         {"stored.zip", "deflated.zip", "stored_enc.zip", "deflated_enc.zip"}) {
        const std::vector<uint8_t> zip = ReadFileBytes(kData / zipName);
        ASSERT_FALSE(zip.empty()) << zipName;
        if (archiveHandle >= 0) _close(archiveHandle);
        OpenArchive(zip);
        const auto members = LocalMembers(zip);
        ASSERT_GE(members.size(), 2u) << zipName;
        for (const LocalMember& m : members) {
            SCOPED_TRACE(std::string(zipName) + " " + m.name);
            const int16_t encrypted = m.flags & 1;
            uint32_t offset = m.dataOffset;
            int32_t size = static_cast<int32_t>(m.compressedSize);
            if (encrypted) {
                strcpy(password, "Geheim");
                // With flag bit 3 the check byte is the high byte of the time, not of the CRC.
                const uint32_t check =
                    (m.flags & 8) ? static_cast<uint32_t>(m.dosTime) << 16 : m.crc;
                ASSERT_EQ(CheckPassword(zip.data() + m.dataOffset, check), 1);
                offset += 12;
                size -= 12;
            }
            crcKnown_ = 1;
            crc_ = m.crc;
            const std::string out = "C:\\OUT\\" + m.name;
            ASSERT_EQ(Extract(out.c_str(), offset, static_cast<int16_t>(m.method), size, encrypted),
                      1);
            EXPECT_TRUE(Output("OUT/" + m.name) == ReadFileBytes(kData / m.name));
        }
    }
}

TEST_F(ExtractMemberTest, CrcMismatchFailsTheMember) {
    std::vector<uint8_t> zip = ReadFileBytes(kData / "stored.zip");
    const LocalMember text = LocalMembers(zip).at(0);
    zip[text.dataOffset + 5000] ^= 0x01;  // one bit in the second piece
    OpenArchive(zip);
    crcKnown_ = 1;
    crc_ = text.crc;
    EXPECT_EQ(Extract("C:\\OUT.BIN", text.dataOffset, 0, static_cast<int32_t>(text.size)), 0);
    EXPECT_EQ(Output().size(), text.size) << "what was written stays";

    crcKnown_ = 0;  // no CRC recorded: nothing to compare with
    EXPECT_EQ(Extract("C:\\OUT.BIN", text.dataOffset, 0, static_cast<int32_t>(text.size)), 1);
}

TEST_F(ExtractMemberTest, DeflatedCrcMismatchFailsTheMember) {
    const std::vector<uint8_t> zip = ReadFileBytes(kData / "deflated.zip");
    const LocalMember text = LocalMembers(zip).at(0);
    ASSERT_EQ(text.method, 8);
    OpenArchive(zip);
    crcKnown_ = 1;
    crc_ = text.crc ^ 0x80000000u;
    EXPECT_EQ(Extract("C:\\OUT.BIN", text.dataOffset, 8, static_cast<int32_t>(text.compressedSize)),
              0);
    EXPECT_TRUE(Output() == ReadFileBytes(kData / "TEXT.TXT")) << "the data itself was good";
}

// Without a recorded size the copy runs to the end of the archive and takes everything behind
// the member along.
TEST_F(ExtractMemberTest, StoredOfUnknownSizeRunsToTheEnd) {
    const std::vector<uint8_t> archive = NoiseBytes(17000, 5);
    OpenArchive(archive);
    sizeKnown = 0;
    ASSERT_EQ(Extract("C:\\OUT.BIN", 1000, 0, 0), 1);
    EXPECT_TRUE(Output() == std::vector<uint8_t>(archive.begin() + 1000, archive.end()));
}

TEST_F(ExtractMemberTest, ShortReadFailsTheMember) {
    const std::vector<uint8_t> archive = NoiseBytes(7000, 6);
    OpenArchive(archive);
    EXPECT_EQ(Extract("C:\\OUT.BIN", 1000, 0, 6001), 0);
    EXPECT_TRUE(Output() == std::vector<uint8_t>(archive.begin() + 1000, archive.end()));
    EXPECT_EQ(Extract("C:\\OUT.BIN", 1000, 0, 6000), 1);
}

// Method 6 (implode) is not known: every method but 0 goes to the inflate engine, which takes
// a valid Deflate stream as such and fails on anything else.
TEST_F(ExtractMemberTest, OtherMethodsGoThroughTheInflateEngine) {
    const std::vector<uint8_t> data = NoiseBytes(3000, 7);
    std::vector<uint8_t> archive = Deflate(data);
    const auto deflated = static_cast<int32_t>(archive.size());
    archive.push_back(0x07);  // final block of the reserved type 3
    archive.insert(archive.end(), 20, 0);
    OpenArchive(archive);
    EXPECT_EQ(Extract("C:\\OUT.BIN", 0, 6, deflated), 1);
    EXPECT_TRUE(Output() == data);
    EXPECT_EQ(Extract("C:\\OUT.BIN", static_cast<uint32_t>(deflated), 6, 21), 0);
}

TEST_F(ExtractMemberTest, FoldersAlongThePathAreMade) {
    OpenArchive(NoiseBytes(100, 8));
    ASSERT_EQ(Extract("C:\\ONE\\TWO\\THREE\\OUT.BIN", 0, 0, 100), 1);
    EXPECT_EQ(ReadFileBytes(Host("ONE/TWO/THREE/OUT.BIN")).size(), 100u);
}

TEST_F(ExtractMemberTest, FileThatCannotBeMadeFails) {
    OpenArchive(NoiseBytes(100, 9));
    std::filesystem::create_directories(Host("OUT.BIN"));  // a folder of that name
    EXPECT_EQ(Extract("C:\\OUT.BIN", 0, 0, 100), 0);
    EXPECT_EQ(Extract("Q:\\OUT.BIN", 0, 0, 100), 0) << "a drive that is not there";
}

TEST_F(ExtractMemberTest, PathTooLongIsRefused) {
    OpenArchive(NoiseBytes(100, 10));
    std::string path = "C:\\";
    while (path.size() < 300) path += "ABCDEFGH\\";
    path += "OUT.BIN";
    EXPECT_EQ(Extract(path.c_str(), 0, 0, 100), 0);
    EXPECT_FALSE(std::filesystem::exists(Host("ABCDEFGH"))) << "nothing was made";
}

// A cancel set before the member starts stops every kind of member: the file is made, empty.
TEST_F(ExtractMemberTest, CancelBeforeTheStart) {
    const std::vector<uint8_t> data = NoiseBytes(3000, 11);
    std::vector<uint8_t> archive = data;
    const std::vector<uint8_t> deflated = Deflate(data);
    archive.insert(archive.end(), deflated.begin(), deflated.end());
    OpenArchive(archive);
    struct Case {
        const char* name;
        int16_t method;
        uint32_t offset;
        int32_t size;
    } cases[] = {
        {"stored", 0, 0, 3000},
        {"stored empty", 0, 0, 0},
        {"deflated", 8, 3000, static_cast<int32_t>(deflated.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cancelRequested = 1;
        EXPECT_EQ(Extract("C:\\OUT.BIN", c.offset, c.method, c.size), 0);
        EXPECT_TRUE(std::filesystem::exists(Host("OUT.BIN")));
        EXPECT_TRUE(Output().empty());
    }
}

// A write that stores fewer bytes than asked (the disk is full) fails the member: one the
// disk refuses while the member is written, and the last bytes refused only when the file is
// closed (the file services gather 64 KiB of writes before the disk sees them).
TEST_F(ExtractMemberTest, ShortWriteFails) {
    const std::vector<uint8_t> data = NoiseBytes(200000, 12);
    std::vector<uint8_t> archive = data;
    const std::vector<uint8_t> deflated = Deflate(data);
    archive.insert(archive.end(), deflated.begin(), deflated.end());
    OpenArchive(archive);
    const auto deflatedSize = static_cast<int32_t>(deflated.size());
    struct Case {
        const char* name;
        int16_t method;
        int32_t size;
        uint64_t room;            // what the disk takes
        int32_t archivePosition;  // where the copy stopped; -1: not asked
    } cases[] = {
        {"stored, full at 1000 bytes", 0, 200000, 1000, 70000},  // the write past 64 KiB
        {"stored, full behind the last write", 0, 200000, 199000, 200000},
        {"deflated, full at 1000 bytes", 8, deflatedSize, 1000, -1},
        {"deflated, full behind the last write", 8, deflatedSize, 199000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t offset = c.method ? 200000 : 0;
        testsupport::FullDisk disk(c.room);
        EXPECT_EQ(Extract("C:\\OUT.BIN", offset, c.method, c.size), 0);
        EXPECT_EQ(outputFailed, 1);
        if (c.archivePosition >= 0) EXPECT_EQ(ArchivePosition(), c.archivePosition);
    }
}

}  // namespace
