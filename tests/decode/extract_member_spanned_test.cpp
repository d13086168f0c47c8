// Members of a multi-volume archive: data that runs on over three volumes (stored and deflated,
// plain and encrypted), a member that ends exactly at a volume's end, a stored member of unknown
// size, and the prompts asked while a member is read.
#include "decode/extract_member.h"

#include <io.h>
#include <string.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/archive_input.h"
#include "archive/volumes.h"
#include "decode/traditional_crypto.h"
#include "platform/files/dos_environment.h"
#include "common/globals.h"
#include "common/zip_records.h"
#include "support/prompt_script.h"
#include "support/volume_files.h"
#include "tools/mksfx/builder.h"

namespace {

using testsupport::NoiseBytes;
using testsupport::PromptScript;
using testsupport::ReadFileBytes;

constexpr uint64_t kSpanSize = 60000;  // the first volume holds 17000 bytes or so of data

std::vector<uint8_t> TextBytes(size_t count, uint32_t seed) {
    static const char* const words[] = {"Datei ", "Archiv ",   "Laufwerk ",
                                        "Teil ",  "Kennwort ", "Diskette\r\n"};
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t> noise = NoiseBytes(count, seed);
    for (size_t i = 0; bytes.size() < count; ++i) {
        const char* w = words[noise[i % count] % 6];
        bytes.insert(bytes.end(), w, w + strlen(w));
    }
    bytes.resize(count);
    return bytes;
}

// Half noise, half text: deflated it stays large enough to span volumes.
std::vector<uint8_t> MixedBytes(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes = NoiseBytes(count / 2, seed);
    const std::vector<uint8_t> text = TextBytes(count - count / 2, seed + 1);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

mksfx::Member FileMember(const std::string& name, std::vector<uint8_t> data, int method) {
    mksfx::Member m;
    m.name = name;
    m.data = std::move(data);
    m.method = method;
    return m;
}

// What the walk saw of one member.
struct Walked {
    std::string name;
    int16_t result = 0;
    int16_t volumeAtHeader = 0;
    int32_t spanRemainder = 0;
    int16_t volumeAfter = 0;
};

class SpannedExtractTest : public testsupport::DriveFixture {
protected:
    explicit SpannedExtractTest(char letter = 'C') : DriveFixture(letter) {}

    // Builds SETUP.EXE (and its further volumes) in the mapped folder and opens it as start-up
    // leaves a spanned archive. Returns the archive's contents as the builder reads them back.
    mksfx::ArchiveContents Build(const std::vector<mksfx::Member>& members,
                                 const std::string& pw = {}, uint64_t spanSize = kSpanSize) {
        members_ = members;
        mksfx::Options options;
        options.spanSize = spanSize;
        // Volumes of a few 10 KB: the MS-DOS program leaves room for data in the first one.
        options.program = mksfx::BuiltInProgram::kMsDos;
        options.password = pw;
        std::string error;
        EXPECT_TRUE(mksfx::BuildFromMembers(options, Host("SETUP.EXE").string(), members, &error,
                                            &volumes_))
            << error;
        mksfx::ArchiveContents contents;
        mksfx::ParseOptions parse;
        parse.password = pw;
        EXPECT_TRUE(mksfx::ParseArchive(Host("SETUP.EXE").string(), parse, &contents, &error))
            << error;
        password_ = pw;
        zipDataOffset_ = static_cast<int32_t>(contents.zipDataOffset);
        return contents;
    }

    void OpenFirstVolume() {
        const char path[] = {letter_, ':', '\\', 'S', 'E', 'T', 'U', 'P', '.', 'E', 'X', 'E', 0};
        strcpy(archivePath, path);
        archiveHandle = static_cast<int16_t>(_open(archivePath, _O_RDONLY | _O_BINARY));
        ASSERT_GE(archiveHandle, 0);
        uint8_t more = 0;
        _lseek(archiveHandle, 0x1E2, SEEK_SET_);
        ASSERT_EQ(_read(archiveHandle, &more, 1), 1);
        moreVolumes = more;
        spanned = 1;
        volumeSize = _lseek(archiveHandle, 0, SEEK_END_);
        archivePos = zipDataOffset_;
    }

    // Walks the members as the extraction driver does in spanned mode: scan for the next local
    // header, read it, test the password, write the member, advance past its data.
    std::vector<Walked> Walk(size_t limit = 100) {
        std::vector<Walked> walked;
        while (walked.size() < limit) {
            SeekNextLocalHeader();
            if (archivePos == 0) break;
            Walked w;
            w.volumeAtHeader = volumeIndex;
            uint8_t h[kLocalHeaderSize];
            _lseek(archiveHandle, archivePos, SEEK_SET_);
            if (_read(archiveHandle, h, kLocalHeaderSize) != kLocalHeaderSize) break;
            const auto le16 = [&](int at) {
                return static_cast<uint16_t>(h[at] | (h[at + 1] << 8));
            };
            const auto le32 = [&](int at) {
                return static_cast<uint32_t>(le16(at)) |
                       (static_cast<uint32_t>(le16(at + 2)) << 16);
            };
            const uint16_t flags = le16(6), method = le16(8), nameLength = le16(26);
            const uint32_t crc = le32(14);
            const int32_t compressed = static_cast<int32_t>(le32(18));
            const uint32_t size = le32(22);
            char name[256] = "";
            _read(archiveHandle, name, nameLength);
            w.name = name;
            archivePos += kLocalHeaderSize + nameLength + le16(28);
            spanCarry = 0;
            spanRemainder = 0;
            const int16_t encrypted = flags & 1;
            if (encrypted) {
                uint8_t header[12];
                _lseek(archiveHandle, archivePos, SEEK_SET_);
                _read(archiveHandle, header, 12);
                strcpy(password, password_.c_str());
                EXPECT_EQ(CheckPassword(header, crc), 1) << w.name;
            }
            sizeKnown = (compressed != 0 || size == 0) ? 1 : 0;
            const std::string out = std::string(1, letter_) + ":\\OUT\\" + w.name;
            Member member = {};
            member.method = method;
            member.crc = crc;
            member.crcKnown = checkCrc_;
            member.encrypted = encrypted;
            member.dataStart = archivePos;
            member.compressedSize = static_cast<uint32_t>(compressed);
            strcpy(member.outPath, out.c_str());
            OemToAnsi(member.outPath, member.outPathAnsi);
            w.result = ExtractMember(&member);
            w.spanRemainder = spanRemainder;
            w.volumeAfter = volumeIndex;
            archivePos += spanRemainder != 0 ? spanRemainder : compressed;
            if (encrypted && archivePos >= 12) archivePos -= 12;
            walked.push_back(w);
        }
        return walked;
    }

    void ExpectWritten(const std::vector<Walked>& walked) {
        ASSERT_EQ(walked.size(), members_.size());
        for (size_t i = 0; i < walked.size(); ++i) {
            SCOPED_TRACE(walked[i].name);
            EXPECT_EQ(walked[i].name, members_[i].name);
            EXPECT_EQ(walked[i].result, 1);
            EXPECT_TRUE(ReadFileBytes(Host("OUT/" + members_[i].name)) == members_[i].data);
        }
    }

    std::vector<mksfx::Member> members_;
    std::vector<std::string> volumes_;
    std::string password_;
    int32_t zipDataOffset_ = 0;
    int16_t checkCrc_ = 1;  // 0: the walk gives ExtractMember no CRC-32 to compare with
};

// Stored and deflated, plain and encrypted: each of the two big members runs over three
// volumes; the small ones behind them are found where the carried sizes put the scan.
TEST_F(SpannedExtractTest, MembersOverThreeVolumes) {
    for (const char* pw : {"", "Geheim"}) {
        SCOPED_TRACE(*pw ? "encrypted" : "plain");
        if (archiveHandle >= 0) _close(archiveHandle);
        archiveHandle = -1;
        ResetGlobalState();
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        const auto contents = Build({FileMember("STORED.BIN", NoiseBytes(100000, 1), 0),
                                     FileMember("SMALL.TXT", TextBytes(300, 2), 0),
                                     FileMember("DEFLATE.BIN", MixedBytes(180000, 3), 8),
                                     FileMember("LAST.TXT", TextBytes(5000, 4), 8)},
                                    pw);
        ASSERT_EQ(contents.members.size(), 4u);
        ASSERT_EQ(contents.members[0].volume, 1);
        ASSERT_EQ(contents.members[1].volume, 3) << "STORED.BIN runs over volumes 1 to 3";
        ASSERT_EQ(contents.members[2].volume, 3);
        ASSERT_EQ(contents.members[3].volume, 5) << "DEFLATE.BIN runs over volumes 3 to 5";
        OpenFirstVolume();
        const auto walked = Walk();
        ExpectWritten(walked);
        ASSERT_EQ(walked.size(), 4u);
        for (int i : {0, 2}) {
            // The remainder is what lies of the member in the last volume it reaches: the next
            // header follows right behind it.
            EXPECT_EQ(walked[i].volumeAfter, walked[i].volumeAtHeader + 2) << walked[i].name;
            EXPECT_EQ(
                walked[i].spanRemainder,
                static_cast<int32_t>(contents.members[i + 1].localHeaderOffset) - kVolumeDataOffset)
                << walked[i].name;
        }
        EXPECT_EQ(walked[1].spanRemainder, 0);
        EXPECT_EQ(walked[1].volumeAfter, 3);
    }
}

// A member whose data ends with the last byte of volume 1: its reads do not move on, and the
// scan that follows opens volume 2 at once and finds the next header at its offset 8756.
TEST_F(SpannedExtractTest, MemberEndingAtTheVolumesEnd) {
    struct Case {
        const char* name;
        int method;
        const char* pw;
    } cases[] = {{"stored", 0, ""},
                 {"stored encrypted", 0, "Geheim"},
                 {"deflated", 8, ""},
                 {"deflated encrypted", 8, "Geheim"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (archiveHandle >= 0) _close(archiveHandle);
        archiveHandle = -1;
        ResetGlobalState();
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        const std::vector<uint8_t> second = TextBytes(8000, 5);
        // First build with a guess for the filler, to learn the second member's compressed
        // size; then size the filler so that the second member ends at the volume's end.
        auto contents = Build(
            {FileMember("A.BIN", NoiseBytes(1000, 6), 0), FileMember("B.TXT", second, c.method),
             FileMember("C.TXT", TextBytes(100, 7), 0)},
            c.pw, 10000000);
        ASSERT_EQ(contents.members.size(), 3u);
        const int64_t enc = *c.pw ? 12 : 0;
        const int64_t secondSize = contents.members[1].compressedSize;  // with its 12 bytes
        // Volume 1: the data offset, A's header (and encryption header) and data, B's header
        // and data, each name 5 characters.
        const int64_t filler = static_cast<int64_t>(kSpanSize) - zipDataOffset_ -
                               2 * (kLocalHeaderSize + 5) - enc - secondSize;
        ASSERT_GT(filler, 0);
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        contents = Build(
            {FileMember("A.BIN", NoiseBytes(static_cast<size_t>(filler), 6), 0),
             FileMember("B.TXT", second, c.method), FileMember("C.TXT", TextBytes(100, 7), 0)},
            c.pw);
        ASSERT_EQ(contents.members[1].compressedSize, secondSize);
        ASSERT_EQ(contents.volumes.at(0).size, kSpanSize) << "B.TXT fills volume 1 exactly";
        ASSERT_EQ(contents.volumes.at(1).carriedSize, 0u);
        ASSERT_EQ(contents.members[2].volume, 2);
        ASSERT_EQ(contents.members[2].localHeaderOffset, static_cast<uint32_t>(kVolumeDataOffset));

        OpenFirstVolume();
        const auto walked = Walk();
        ExpectWritten(walked);
        ASSERT_EQ(walked.size(), 3u);
        EXPECT_EQ(walked[1].volumeAfter, 1) << "B.TXT was read without a move";
        EXPECT_EQ(walked[1].spanRemainder, 0);
        EXPECT_EQ(walked[2].volumeAtHeader, 2);
    }
}

// A stored member whose header records no size is copied to the end of its volume and no
// further: the volume behind it holds other members' bytes. Its CRC-32 then tells that it is
// short, and the next member, 100 bytes into volume 2, is found and written whole.
TEST_F(SpannedExtractTest, StoredOfUnknownSizeStopsAtTheEndOfItsVolume) {
    constexpr int64_t kIntoSecond = 100;
    const int64_t firstRoom = static_cast<int64_t>(kSpanSize) - 0xA506 - kLocalHeaderSize - 10;
    for (const char* pw : {"", "Geheim"}) {
        SCOPED_TRACE(*pw ? "encrypted" : "plain");
        if (archiveHandle >= 0) _close(archiveHandle);
        archiveHandle = -1;
        ResetGlobalState();
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        const int64_t size = firstRoom - (*pw ? 12 : 0) + kIntoSecond;
        const auto contents =
            Build({FileMember("STORED.BIN", NoiseBytes(static_cast<size_t>(size), 8), 0),
                   FileMember("NEXT.TXT", TextBytes(400, 9), 0)},
                  pw);
        ASSERT_EQ(zipDataOffset_, 0xA506);
        ASSERT_EQ(contents.members[1].volume, 2);
        ASSERT_EQ(contents.members[1].localHeaderOffset, kVolumeDataOffset + kIntoSecond);
        std::vector<uint8_t> first = ReadFileBytes(Host("SETUP.EXE"));
        const size_t header = contents.members[0].localHeaderOffset;
        for (int i = 0; i < 4; ++i) first[header + 18 + i] = 0;  // compressed size 0
        ASSERT_TRUE(testsupport::WriteFileBytes(Host("SETUP.EXE"), first));

        OpenFirstVolume();
        const auto walked = Walk();
        ASSERT_EQ(walked.size(), 2u);
        EXPECT_EQ(walked[0].result, 0) << "short of its CRC-32";
        EXPECT_EQ(walked[0].volumeAfter, 1) << "the copy did not move on";
        const std::vector<uint8_t> inFirst(members_[0].data.begin(),
                                           members_[0].data.end() - kIntoSecond);
        EXPECT_EQ(ReadFileBytes(Host("OUT/STORED.BIN")).size(), inFirst.size());
        EXPECT_TRUE(ReadFileBytes(Host("OUT/STORED.BIN")) == inFirst);
        EXPECT_EQ(walked[1].name, "NEXT.TXT");
        EXPECT_EQ(walked[1].result, 1);
        EXPECT_TRUE(ReadFileBytes(Host("OUT/NEXT.TXT")) == members_[1].data);
    }
}

TEST_F(SpannedExtractTest, PartPromptWhileAMemberIsRead) {
    Build({FileMember("STORED.BIN", NoiseBytes(100000, 10), 0)});
    std::filesystem::create_directories(Host("AWAY"));
    std::filesystem::rename(Host("SETUP3.EXE"), Host("AWAY/SETUP3.EXE"));
    OpenFirstVolume();
    // A path where the part is not, then the folder where it is: the search looks there too.
    PromptScript script;
    script.PartLocation(1, "C:\\ELSE\\SETUP3.EXE").PartLocation(1, "C:\\AWAY\\");
    const auto walked = Walk();
    ExpectWritten(walked);
    ASSERT_EQ(script.Calls().size(), 2u);
    EXPECT_EQ(script.Calls()[0].number, 3);
    EXPECT_EQ(script.Calls()[0].text, "C:\\SETUP.EXE");
    EXPECT_EQ(script.Calls()[1].text, "C:\\ELSE\\SETUP3.EXE") << "the user's last text";
}

TEST_F(SpannedExtractTest, DeclinedPromptFailsTheMember) {
    for (int method : {0, 8}) {
        SCOPED_TRACE(method == 0 ? "stored" : "deflated");
        if (archiveHandle >= 0) _close(archiveHandle);
        archiveHandle = -1;
        ResetGlobalState();
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        const auto contents =
            Build({FileMember("BIG.BIN", MixedBytes(150000, 11), method == 8 ? 8 : 0)});
        std::filesystem::remove(Host("SETUP3.EXE"));
        checkCrc_ = 0;  // the size alone must fail the member
        OpenFirstVolume();
        PromptScript script;
        script.PartLocation(0);
        const auto walked = Walk(1);
        ASSERT_EQ(walked.size(), 1u);
        EXPECT_EQ(walked[0].result, 0);
        EXPECT_EQ(walked[0].volumeAfter, 2) << "volume 3 was not opened";
        EXPECT_LT(archiveHandle, 0);
        EXPECT_EQ(cancelRequested, 0);
    }
}

class FloppyExtractTest : public SpannedExtractTest {
protected:
    FloppyExtractTest() : SpannedExtractTest('A') {}
};

// Disks are swapped in the one drive: volume 2 goes when volume 3 comes.
TEST_F(FloppyExtractTest, DiskPromptForEachMissingDisk) {
    Build({FileMember("STORED.BIN", NoiseBytes(100000, 12), 0),
           FileMember("DEFLATE.BIN", MixedBytes(120000, 13), 8)});
    const size_t count = volumes_.size();
    ASSERT_GE(count, 4u);
    std::filesystem::create_directories(Host("SHELF"));
    for (size_t n = 2; n <= count; ++n) {
        const std::string name = "SETUP" + std::to_string(n) + ".EXE";
        std::filesystem::rename(Host(name), Host("SHELF/" + name));
    }
    OpenFirstVolume();
    PromptScript script;
    for (size_t n = 2; n <= count; ++n) {
        script.Disk(1, [this, n] {
            const std::string name = "SETUP" + std::to_string(n) + ".EXE";
            if (n > 2) {
                const std::string previous = "SETUP" + std::to_string(n - 1) + ".EXE";
                std::filesystem::rename(Host(previous), Host("SHELF/" + previous));
            }
            std::filesystem::rename(Host("SHELF/" + name), Host(name));
        });
    }
    const auto walked = Walk();
    ExpectWritten(walked);
    ASSERT_EQ(script.Calls().size(), count - 1);
    for (size_t i = 0; i < script.Calls().size(); ++i) {
        EXPECT_EQ(script.Calls()[i].number, static_cast<int16_t>(i + 2));
        EXPECT_EQ(script.Calls()[i].driveIndex, 0);
    }
}

}  // namespace
