// The walk over a multi-volume archive: members over several volumes, the volumes found beside
// the first or asked for, and continuation volumes that lie about their carried size or their
// number.
#include "archive/extract_fixture.h"

#include <optional>

namespace {

using namespace extract_test;
using testsupport::NoiseBytes;
using testsupport::PromptScript;

constexpr uint64_t kSpan = 50000;  // volume 1 holds some 7700 bytes of data, the others 41000

class SpannedWalkTest : public ExtractFixture {
protected:
    explicit SpannedWalkTest(char letter = 'C') : ExtractFixture(letter) {}

    void BuildSpanned(const std::vector<mksfx::Member>& members, const std::string& pw = {},
                      uint64_t span = kSpan) {
        members_ = members;
        mksfx::Options options;
        options.spanSize = span;
        // Volumes of a few 10 KB: the MS-DOS program leaves room for data in the first one.
        options.program = mksfx::BuiltInProgram::kMsDos;
        options.password = pw;
        Build(members, options);
        ASSERT_GE(volumes_.size(), 2u);
    }

    std::string VolumeName(size_t n) const {
        return n == 1 ? "SETUP.EXE" : "SETUP" + std::to_string(n) + ".EXE";
    }

    // Patches bytes of volume n (1 = SETUP.EXE).
    void Patch(size_t n, size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes volume = ReadHostFile(Host(VolumeName(n)));
        ASSERT_LE(at + bytes.size(), volume.size());
        size_t i = at;
        for (uint8_t b : bytes) volume[i++] = b;
        Put(VolumeName(n), volume);
    }
    void PatchNumber(size_t n, uint16_t number) {
        Patch(n, 0x1E0, {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)});
    }
    void PatchCarried(size_t n, uint32_t carried) {
        Patch(n, 8752,
              {static_cast<uint8_t>(carried), static_cast<uint8_t>(carried >> 8),
               static_cast<uint8_t>(carried >> 16), static_cast<uint8_t>(carried >> 24)});
    }

    // Whether member i is on disk with its bytes.
    bool Written(size_t i) const {
        return ReadHostFile(Dest(members_[i].name)) == members_[i].data;
    }
    void ExpectAllWritten() const {
        for (size_t i = 0; i < members_.size(); ++i) {
            EXPECT_TRUE(Written(i)) << members_[i].name << "\n" << ListingText();
        }
        EXPECT_EQ(DoneWith(), 1);
    }

    std::vector<mksfx::Member> members_;
};

// Stored and deflated members, plain and encrypted, run over several small volumes; every one
// lands whole with its date, time and read-only bit.
TEST_F(SpannedWalkTest, MembersOverManyVolumes) {
    for (const char* pw : {"", "Geheim"}) {
        SCOPED_TRACE(*pw ? "encrypted" : "plain");
        Restart();
        for (int n = 1; n <= 9; ++n) std::filesystem::remove(Host(VolumeName(n)));
        BuildSpanned({FileMember("Ordner/Gross.bin", NoiseBytes(120000, 1), 0),
                      FileMember("Klein.txt", TextBytes(300, 2), 8, 0x21),
                      FileMember("Ordner/Text.txt", TextBytes(400000, 3), 8),
                      FileMember("Letzte.bin", NoiseBytes(60000, 4), 8)},
                     pw);
        ASSERT_GE(volumes_.size(), 5u);
        StartUp();
        PromptScript script;
        if (*pw) script.Password(1, pw);
        Extract();
        ExpectAllWritten();
        EXPECT_EQ(DosAttributes("C:\\DEST\\Klein.txt") & 0x01, 0x01);
        const uint32_t stamp = (uint32_t{members_[1].dosDate} << 16) | members_[1].dosTime;
        EXPECT_EQ(DosStamp("C:\\DEST\\Klein.txt"), stamp);
        EXPECT_EQ(script.Calls().size(), *pw ? 1u : 0u) << "the password is asked for once";
    }
}

// The part is missing from the current folder: the user is asked where it is, puts it in place
// and confirms; or types the folder it lies in; or declines, which ends the walk.
TEST_F(SpannedWalkTest, PartLocationPrompt) {
    BuildSpanned(
        {FileMember("A.BIN", NoiseBytes(30000, 5), 0), FileMember("B.TXT", TextBytes(200, 6))});
    const std::string second = VolumeName(2);
    std::filesystem::create_directories(Host("WEG"));
    std::filesystem::rename(Host(second), Host("WEG/" + second));

    struct Row {
        const char* name;
        int16_t result;
        std::optional<std::string> answer;
        bool movesBack;  // the action puts the volume back before OK
        bool written;
    } rows[] = {
        {"put in place and confirmed", 1, std::nullopt, true, true},
        {"the folder typed", 1, std::string("C:\\WEG"), false, true},
        {"the path typed", 1, "C:\\WEG\\" + second, false, true},
        {"declined", 0, std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        StartUp();
        PromptScript script;
        script.PartLocation(row.result, row.answer, [&] {
            if (row.movesBack) std::filesystem::rename(Host("WEG/" + second), Host(second));
        });
        if (!row.written) script.Box(kErrorCaption, IDNO);
        Extract();
        ASSERT_EQ(CallsOf(script, testsupport::Prompt::kPartLocation), 1u);
        EXPECT_EQ(script.Calls()[0].number, 2);
        EXPECT_EQ(script.Calls()[0].text, "C:\\SETUP.EXE");
        EXPECT_EQ(Written(0), row.written);
        EXPECT_EQ(Written(1), row.written);
        EXPECT_EQ(DoneWith(), 1);
        if (row.movesBack) std::filesystem::rename(Host(second), Host("WEG/" + second));
    }
}

class FloppyWalkTest : public SpannedWalkTest {
protected:
    FloppyWalkTest() : SpannedWalkTest('A') {}
};

// A first volume on A: asks for each disk; the user changes disks in the one drive.
TEST_F(FloppyWalkTest, DiskPromptForEachDisk) {
    BuildSpanned({FileMember("GROSS.BIN", NoiseBytes(100000, 7), 0),
                  FileMember("KLEIN.TXT", TextBytes(100, 8))});
    const size_t count = volumes_.size();
    std::filesystem::create_directories(Host("SCHRANK"));
    for (size_t n = 2; n <= count; ++n)
        std::filesystem::rename(Host(VolumeName(n)), Host("SCHRANK/" + VolumeName(n)));
    StartUp();
    PromptScript script;
    for (size_t n = 2; n <= count; ++n) {
        script.Disk(1, [this, n] {
            if (n > 2)
                std::filesystem::rename(Host(VolumeName(n - 1)),
                                        Host("SCHRANK/" + VolumeName(n - 1)));
            std::filesystem::rename(Host("SCHRANK/" + VolumeName(n)), Host(VolumeName(n)));
        });
    }
    Extract("A:\\DEST");
    ExpectAllWritten();
    ASSERT_EQ(CallsOf(script, testsupport::Prompt::kForDisk), count - 1);
    EXPECT_EQ(script.Calls()[0].number, 2);
    EXPECT_EQ(script.Calls()[0].driveIndex, 0);
}

TEST_F(FloppyWalkTest, DeclinedDiskEndsTheWalk) {
    BuildSpanned({FileMember("GROSS.BIN", NoiseBytes(100000, 9), 0)});
    std::filesystem::remove(Host(VolumeName(2)));
    StartUp();
    PromptScript script;
    script.Disk(0);
    Extract("A:\\DEST");
    EXPECT_EQ(cancelRequested, 1) << "a declined disk abandons the run";
    EXPECT_EQ(DoneWith(), -1);
}

// Continuation volumes that lie about the size they carry. Each row patches volume 2, into which
// the first member (stored or deflated) runs; the member behind it lies in volume 2 too.
TEST_F(SpannedWalkTest, HostileCarriedSizes) {
    struct Row {
        const char* name;
        int64_t carried;  // -1: exactly right, -2: one more than right
        bool firstWritten;
    } rows[] = {
        {"0", 0, true},
        {"1", 1, false},
        {"12", 12, false},
        {"exactly right", -1, true},
        {"one more than right", -2, false},
        {"0x7FFFFFFF", 0x7FFFFFFF, false},
        {"0x80000000", 0x80000000, false},
        {"0xFFFFFFFF", 0xFFFFFFFF, false},
    };
    for (int method : {0, 8}) {
        for (const char* pw : {"", "Geheim"}) {
            for (const Row& row : rows) {
                SCOPED_TRACE(std::string(method ? "deflated " : "stored ") +
                             (*pw ? "encrypted " : "") + row.name);
                Restart();
                BuildSpanned({FileMember("ERST.BIN", NoiseBytes(20000, 10), method),
                              FileMember("ZWEIT.TXT", TextBytes(3000, 11), 8)},
                             pw);
                const mksfx::ArchiveContents contents = Contents();
                ASSERT_EQ(contents.members.at(1).volume, 2)
                    << "the first member runs on into volume 2";
                const uint32_t right = contents.members[0].compressedSize;
                ASSERT_EQ(contents.volumes.at(1).carriedSize, right);
                const uint32_t carried = row.carried == -1   ? right
                                         : row.carried == -2 ? right + 1
                                                             : static_cast<uint32_t>(row.carried);
                PatchCarried(2, carried);
                StartUp();
                PromptScript script;
                if (*pw) script.Password(1, pw);
                if (!row.firstWritten) script.Box(kErrorCaption, IDNO);
                Extract();
                EXPECT_EQ(Written(0), row.firstWritten) << ListingText();
                EXPECT_TRUE(Written(1)) << "the walk goes on to the member behind it";
                if (!row.firstWritten && !BoxTexts(script).empty()) {
                    EXPECT_NE(BoxTexts(script)[0].find("ERST.BIN"), std::string::npos)
                        << BoxTexts(script)[0];
                }
                EXPECT_EQ(script.Unanswered(), 0u);
                EXPECT_EQ(DoneWith(), 1);
            }
        }
    }
}

// Volume numbers that lie: the walk ends the member or the walk cleanly, never loops and never
// opens a volume twice.
TEST_F(SpannedWalkTest, HostileVolumeNumbers) {
    struct Row {
        const char* name;
        std::vector<std::pair<size_t, uint16_t>> numbers;  // volume file -> number written
        int16_t startIndex;                                // volumeIndex at the start
        int prompts;                                       // part-location prompts (declined)
        std::vector<bool> written;                         // per member
    } rows[] = {
        {"0 on the continuation", {{2, 0}}, 1, 1, {false, false, false}},
        {"1 on the continuation", {{2, 1}}, 1, 1, {false, false, false}},
        {"2 on the first volume", {{1, 2}}, 1, 0, {true, true, true}},
        {"2 on the first volume and none on the second",
         {{1, 2}, {2, 7}},
         1,
         1,
         {false, false, false}},
        {"3 also claims 2", {{3, 2}}, 1, 1, {true, false, false}},
        {"65535, then 0", {{2, 65535}, {3, 0}}, -2, 0, {true, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        for (int n = 1; n <= 9; ++n) std::filesystem::remove(Host(VolumeName(n)));
        // A runs from volume 1 into 2, B from 2 into 3, C lies in 3.
        BuildSpanned({FileMember("A.BIN", NoiseBytes(20000, 12), 0),
                      FileMember("B.BIN", NoiseBytes(45000, 13), 0),
                      FileMember("C.TXT", TextBytes(100, 14))});
        ASSERT_EQ(volumes_.size(), 3u);
        for (const auto& [n, number] : row.numbers) PatchNumber(n, number);
        StartUp();
        volumeIndex = row.startIndex;  // -2 is 65534 as the 16-bit number it stands for
        PromptScript script;
        script.CancelUnscripted();
        script.Always(kErrorCaption, IDNO);
        Extract();
        EXPECT_EQ(static_cast<int>(CallsOf(script, testsupport::Prompt::kPartLocation)),
                  row.prompts);
        for (size_t i = 0; i < row.written.size(); ++i) {
            EXPECT_EQ(Written(i), row.written[i]) << members_[i].name << "\n" << ListingText();
        }
        const std::vector<std::string> texts = StatusTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), " Kopiert: C:\\DEST\\A.BIN"), 1)
            << "no volume is walked twice";
        EXPECT_NE(DoneWith(), -2);
    }
}

// A spanned set cut at every offset of every volume's data (and in steps through its head):
// the walk always ends, and a member written without an error question is whole.
TEST_F(SpannedWalkTest, TruncatedAtEveryOffset) {
    BuildSpanned(
        {FileMember("A.TXT", TextBytes(3000, 15), 8), FileMember("B.BIN", NoiseBytes(5000, 16), 0),
         FileMember("C.TXT", TextBytes(9000, 17), 8)},
        {}, 44000);
    ASSERT_EQ(volumes_.size(), 2u);
    const Bytes whole[2] = {ReadHostFile(Host(VolumeName(1))), ReadHostFile(Host(VolumeName(2)))};
    const size_t dataStart[2] = {0xA500, 8752};
    for (size_t v = 0; v < 2; ++v) {
        for (size_t cut = 0; cut < whole[v].size(); cut += cut < dataStart[v] ? 997 : 1) {
            SCOPED_TRACE("volume " + std::to_string(v + 1) + " cut at " + std::to_string(cut));
            Restart();
            Put(VolumeName(v + 1),
                Bytes(whole[v].begin(), whole[v].begin() + static_cast<long>(cut)));
            Put(VolumeName(2 - v), whole[1 - v]);
            strcpy(archivePath, "C:\\SETUP.EXE");
            LoadSettings();
            if (archiveHandle < 0) continue;
            PromptScript script;
            script.CancelUnscripted();
            script.Always(kErrorCaption, IDNO);
            Extract();
            ASSERT_LE(BoxTexts(script).size(), 6u);
            for (size_t i = 0; i < members_.size(); ++i) {
                if (!Named(script, members_[i].name) &&
                    std::filesystem::exists(Dest(members_[i].name))) {
                    ASSERT_TRUE(Written(i))
                        << members_[i].name << " written damaged without a question";
                }
            }
        }
    }
}

}  // namespace
