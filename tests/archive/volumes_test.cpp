// Finding and opening the next volume: the name pattern, the volume number test, and the
// prompts that ask for a disk or for the part's location until the volume is there.
// The platform's <direct.h> before any host header (see support/volume_files.cpp).
#include <direct.h>
#include <dos.h>

#include "archive/volumes.h"

#include <io.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/globals.h"
#include "common/zip_records.h"
#include "support/prompt_script.h"
#include "support/volume_files.h"

namespace {

using testsupport::ContinuationVolume;
using testsupport::NoiseBytes;
using testsupport::Prompt;
using testsupport::PromptScript;

void SetArchivePath(const char* path) {
    // strncpy writes no terminator when the path has kPathSize - 1 characters or more, so the last
    // byte is set by hand.
    strncpy(archivePath, path, kPathSize - 1);
    archivePath[kPathSize - 1] = '\0';
}

// The names the MS-DOS search returns for pattern, in its order (the oracle for "first match").
std::vector<std::string> SearchOrder(const char* pattern) {
    // Goes to MS-DOS directly instead of through FindVolumeFile, so that the expected order does
    // not come from the code under test.
    std::vector<std::string> names;
    _DOSFINDDATA dta = {};
    union _REGS in = {}, out = {};
    struct _SREGS segs = {};
    // Function 1Ah makes dta the transfer area. This must come before the search, because 4Eh and
    // 4Fh deliver each found name there.
    in.h.ah = 0x1A;
    segs.ds = _FP_SEG(&dta);
    in.x.dx = _FP_OFF(&dta);
    _intdosx(&in, &out, &segs);
    in = {};
    in.h.ah = 0x4E;
    // Attribute mask 0x27 is read-only, hidden, system and archive (1 + 2 + 4 + 0x20). Without
    // 0x10 the search returns no folders.
    in.x.cx = 0x27;
    segs.ds = _FP_SEG(pattern);
    in.x.dx = _FP_OFF(pattern);
    // The carry flag ends the loop, both when nothing matches at all and after the last match. The
    // body switches the call to 4Fh (find next), which needs no pattern because the search state
    // lies in dta.
    for (_intdosx(&in, &out, &segs); !out.x.cflag; _intdosx(&in, &out, &segs)) {
        // The name is copied into a string here, since the next call overwrites dta.
        names.push_back(dta.name);
        in = {};
        in.h.ah = 0x4F;
    }
    return names;
}

// Only a backslash separates: C:SETUP.EXE comes back whole with its drive, and a path that ends in
// a backslash gives the empty string.
TEST(FileNamePart, NameBehindTheLastBackslash) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\DIR\\SETUP.EXE", "SETUP.EXE"},
        {"SETUP.EXE", "SETUP.EXE"},
        {"A:\\SETUP.EXE", "SETUP.EXE"},
        {"C:\\DIR\\", ""},
        {"\\\\SERVER\\SHARE\\X.EXE", "X.EXE"},
        {"C:SETUP.EXE", "C:SETUP.EXE"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const char* part = FileNamePart(c.path);
        EXPECT_STREQ(part, c.name) << c.path;
        EXPECT_GE(part, c.path) << c.path;  // a pointer into the path itself
    }
}

class FindVolumeFileTest : public testsupport::DriveFixture {};

// Each first-volume name with a file its pattern finds and one that it must not find; both
// carry the wanted number 2, so only the pattern tells them apart.
TEST_F(FindVolumeFileTest, PatternFromTheFirstVolumesName) {
    // The pattern takes up to four characters of the base name: INSTALLS gives INST*, AB gives
    // AB*. The limit of 5 counts the whole name with its extension, so A.EXE (5) is searched for
    // and .EXE (4) is not.
    struct Case {
        const char* firstName;
        const char* matching;  // nullptr: no search at all
        const char* other;
    } cases[] = {
        {"SETUP.EXE", "SETU9.EXE", "SET9.EXE"},     // SETU*.EXE
        {"SETUP.EXE", "SETUP2.EXE", "SETUP2.COM"},  // the extension is kept
        {"DISK.EXE", "DISK2.EXE", "DIS2.EXE"},      // DISK*.EXE
        {"AB.EXE", "AB2.EXE", "A2.EXE"},            // AB*.EXE
        {"A.EXE", "ANY.EXE", "B2.EXE"},             // A*.EXE
        {"INSTALLS.EXE", "INST2.EXE", "INS2.EXE"},  // INST*.EXE
        {"ABC", nullptr, "ABC"},                    // under 5 characters: no search
        {".EXE", nullptr, "2.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstName);
        // Each case needs an empty folder: A2.EXE, left over from the AB.EXE case, would match
        // A*.EXE in the next one.
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        // The arguments are the volume number, the flag for further volumes, the carried size and
        // the data.
        const auto volume = ContinuationVolume(2, 0, 0, {});
        Put(c.other, volume);
        if (c.matching) Put(c.matching, volume);

        char out[kVolumePathSize];
        // A marker text shows that a failed search leaves the buffer alone. It is set again below,
        // because the successful search has replaced it.
        strcpy(out, "untouched");
        if (!c.matching) {
            Put(c.firstName, volume);  // even the name itself is not looked at
            EXPECT_EQ(FindVolumeFile(c.firstName, 2, out), 0);
            EXPECT_STREQ(out, "untouched");
            continue;
        }
        ASSERT_EQ(FindVolumeFile(c.firstName, 2, out), 1);
        EXPECT_STREQ(out, c.matching);

        std::filesystem::remove(Host(c.matching));
        strcpy(out, "untouched");
        EXPECT_EQ(FindVolumeFile(c.firstName, 2, out), 0) << "only " << c.other << " is left";
        EXPECT_STREQ(out, "untouched");
    }
}

TEST_F(FindVolumeFileTest, WrongNumberAndShortFilesArePassedOver) {
    // All five names match SETU*.EXE, so the number inside each file decides. It takes the two
    // bytes at 0x1E0, and a file of 0x1E1 bytes holds only the first of them.
    Put("SETUP.EXE", ContinuationVolume(1, 1, 0, {}));
    Put("SETUP2.EXE", ContinuationVolume(3, 0, 0, {}));
    Put("SETUP3.EXE", std::vector<uint8_t>(0x1E1, 0));  // ends inside the number
    Put("SETUP4.EXE", ContinuationVolume(2, 0, 0, {}));
    Put("SETUP5.EXE", {});
    char out[kVolumePathSize] = "";
    ASSERT_EQ(FindVolumeFile("SETUP.EXE", 2, out), 1);
    EXPECT_STREQ(out, "SETUP4.EXE");
    // The digit in the file name plays no part: SETUP2.EXE carries number 3 and is the answer for
    // 3, while SETUP4.EXE carries 2 and is no answer for 4.
    ASSERT_EQ(FindVolumeFile("SETUP.EXE", 3, out), 1);
    EXPECT_STREQ(out, "SETUP2.EXE");
    EXPECT_EQ(FindVolumeFile("SETUP.EXE", 4, out), 0);
}

TEST_F(FindVolumeFileTest, NumberIsSixteenBitsLittleEndian) {
    // Reading the bytes in the wrong order would give 0x0201, and reading only the low byte would
    // give 2. Both must fail to match.
    Put("SETUP2.EXE", ContinuationVolume(0x0102, 0, 0, {}));
    char out[kVolumePathSize] = "";
    EXPECT_EQ(FindVolumeFile("SETUP.EXE", 0x0201, out), 0);
    EXPECT_EQ(FindVolumeFile("SETUP.EXE", 2, out), 0);
    EXPECT_EQ(FindVolumeFile("SETUP.EXE", 0x0102, out), 1);
}

TEST_F(FindVolumeFileTest, FirstMatchInSearchOrderWins) {
    for (const char* name : {"SETUPA.EXE", "SETUPB.EXE", "SETUPC.EXE", "SETUPD.EXE"}) {
        Put(name, ContinuationVolume(2, 0, 0, {}));
    }
    // The order is that of the drive's directory search and need not be alphabetical, so it is
    // asked for rather than assumed.
    const auto order = SearchOrder("SETU*.EXE");
    ASSERT_EQ(order.size(), 4u);
    char out[kVolumePathSize] = "";
    ASSERT_EQ(FindVolumeFile("SETUP.EXE", 2, out), 1);
    EXPECT_EQ(std::string(out), order.front());
}

TEST_F(FindVolumeFileTest, SearchesOnlyTheCurrentFolder) {
    std::filesystem::create_directories(Host("SUB"));
    testsupport::WriteFileBytes(Host("SUB") / "SETUP2.EXE", ContinuationVolume(2, 0, 0, {}));
    char out[kVolumePathSize] = "";
    EXPECT_EQ(FindVolumeFile("SETUP.EXE", 2, out), 0);
    // The same call succeeds once SUB is current: the pattern carries no folder, so the current
    // one decides where the search looks.
    ASSERT_EQ(_chdir("C:\\SUB"), 0);
    EXPECT_EQ(FindVolumeFile("SETUP.EXE", 2, out), 1);
}

class OpenNextVolumeTest : public testsupport::DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        SetArchivePath("C:\\SETUP.EXE");
        moreVolumes = 1;
        spanned = 1;
        // Any value but 0 will do: OpenNextVolume reports failure by setting archivePos to 0, and
        // this start value makes that visible.
        archivePos = 12345;
    }
    std::vector<uint8_t> data_ = NoiseBytes(300, 7);
};

TEST_F(OpenNextVolumeTest, FoundVolumeBecomesCurrent) {
    Put("SETUP2.EXE", ContinuationVolume(2, 1, 70000, data_));
    PromptScript script;  // nothing may be asked
    OpenNextVolume();
    ASSERT_EQ(archivePos, kVolumeDataOffset);
    EXPECT_EQ(volumeIndex, 2);
    EXPECT_EQ(moreVolumes, 1);
    // 70000 does not fit in 16 bits; a carry cut to 16 bits would come out as 4464.
    EXPECT_EQ(spanCarry, 70000);
    // The size is that of the whole file, header area included: 8756 + 300 = 9056.
    EXPECT_EQ(volumeSize, kVolumeDataOffset + 300);
    ASSERT_GE(archiveHandle, 0);
    uint8_t first = 0;
    // Reads without a seek, so the byte matches only if OpenNextVolume left the file at the start
    // of the data.
    ASSERT_EQ(_read(archiveHandle, &first, 1), 1);
    EXPECT_EQ(first, data_[0]) << "the file position is at 8756";
    EXPECT_TRUE(script.Calls().empty());
}

TEST_F(OpenNextVolumeTest, ValuesOfTheThirdVolume) {
    volumeIndex = 2;
    // The wanted number is volumeIndex + 1, here 3, so this file matches the pattern but must be
    // passed over.
    Put("SETUP2.EXE", ContinuationVolume(2, 1, 0, data_));
    Put("SETUP3.EXE", ContinuationVolume(3, 0, 0x87654321, data_));
    OpenNextVolume();
    ASSERT_EQ(archivePos, kVolumeDataOffset);
    EXPECT_EQ(volumeIndex, 3);
    EXPECT_EQ(moreVolumes, 0);
    // The top bit of the carried size is set; the cast compares the 32 bits whatever sign they
    // have in spanCarry.
    EXPECT_EQ(static_cast<uint32_t>(spanCarry), 0x87654321u);
}

TEST_F(OpenNextVolumeTest, NoFurtherVolumeAsksNothing) {
    moreVolumes = 0;
    // This volume would be found, so the result shows that moreVolumes = 0 ends the call before
    // any search.
    Put("SETUP2.EXE", ContinuationVolume(2, 0, 0, data_));
    PromptScript script;
    OpenNextVolume();
    EXPECT_EQ(archivePos, 0);
    EXPECT_EQ(volumeIndex, 1);
    EXPECT_LT(archiveHandle, 0);
}

// Where the first volume lies decides the prompt: a disk for A: and B:, the part's location for
// every other drive and for paths without a drive letter. The part-location dialog shows no
// drive (-1).
TEST_F(OpenNextVolumeTest, PromptByDriveOfTheFirstVolume) {
    struct Case {
        const char* path;
        Prompt prompt;
        int16_t driveIndex;
    } cases[] = {
        {"A:\\SETUP.EXE", Prompt::kForDisk, 0},
        {"a:\\SETUP.EXE", Prompt::kForDisk, 0},
        {"b:\\SETUP.EXE", Prompt::kForDisk, 1},
        {"C:\\SETUP.EXE", Prompt::kPartLocation, -1},
        {"z:\\SETUP.EXE", Prompt::kPartLocation, -1},
        {"\\\\SERVER\\SHARE\\SETUP.EXE", Prompt::kPartLocation, -1},
        {"1:\\SETUP.EXE", Prompt::kPartLocation, -1},
    };
    // No volume file is put in the folder, so each search fails and leads to the prompt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SetArchivePath(c.path);
        moreVolumes = 1;
        archivePos = 12345;
        // The disk cases leave this at 1, which would fail the check in the part-location cases
        // after them.
        cancelRequested = 0;
        PromptScript script;
        script.Then({.prompt = c.prompt, .result = 0});
        OpenNextVolume();
        EXPECT_EQ(archivePos, 0);
        EXPECT_EQ(volumeIndex, 1);
        ASSERT_EQ(script.Calls().size(), 1u);
        EXPECT_EQ(script.Calls()[0].number, 2) << "asks for volume 2";
        EXPECT_EQ(script.Calls()[0].driveIndex, c.driveIndex);
        if (c.prompt == Prompt::kPartLocation) {
            EXPECT_EQ(script.Calls()[0].text, c.path) << "starts with the first volume's path";
            EXPECT_EQ(cancelRequested, 0) << "declining the location does not cancel";
        } else {
            EXPECT_EQ(cancelRequested, 1) << "declining the disk cancels";
        }
    }
}

TEST_F(OpenNextVolumeTest, DiskPromptRepeatsUntilTheVolumeIsThere) {
    SetArchivePath("A:\\SETUP.EXE");
    volumeIndex = 2;
    PromptScript script;
    // Each action runs while its prompt is up, before the search is repeated. Volume 3 is wanted:
    // after the first answer there is no file, after the second SETUP3.EXE carries number 2, and
    // the third overwrites it with number 3.
    script.Disk(1)
        .Disk(1, [&] { Put("SETUP3.EXE", ContinuationVolume(2, 0, 0, data_)); })  // wrong disk
        .Disk(1, [&] { Put("SETUP3.EXE", ContinuationVolume(3, 0, 0, data_)); });
    OpenNextVolume();
    EXPECT_EQ(archivePos, kVolumeDataOffset);
    EXPECT_EQ(volumeIndex, 3);
    ASSERT_EQ(script.Calls().size(), 3u);
    for (const auto& call : script.Calls()) {
        EXPECT_EQ(call.number, 3);
        EXPECT_EQ(call.driveIndex, 0);
    }
    EXPECT_EQ(cancelRequested, 0);
}

TEST_F(OpenNextVolumeTest, PartPromptStartsWithTheUsersLastText) {
    PromptScript script;
    // Each prompt opens with the answer to the one before it. The last leaves its text as it
    // stands, so DISK.EXE gives DISK*.EXE, which finds DISK7.EXE in the current folder.
    script
        .PartLocation(1, "D:\\ELSEWHERE\\SETUP.EXE")  // not in the current folder
        .PartLocation(1, "")                          // an empty answer means the first path
        .PartLocation(1, "X:\\PARTS\\DISK.EXE")       // only the name part is searched for
        .PartLocation(1, std::nullopt,
                      [&] { Put("DISK7.EXE", ContinuationVolume(2, 0, 0, data_)); });
    OpenNextVolume();
    EXPECT_EQ(archivePos, kVolumeDataOffset);
    ASSERT_EQ(script.Calls().size(), 4u);
    EXPECT_EQ(script.Calls()[0].text, "C:\\SETUP.EXE");
    EXPECT_EQ(script.Calls()[1].text, "D:\\ELSEWHERE\\SETUP.EXE");
    EXPECT_EQ(script.Calls()[2].text, "C:\\SETUP.EXE");
    EXPECT_EQ(script.Calls()[3].text, "X:\\PARTS\\DISK.EXE");
    for (const auto& call : script.Calls()) EXPECT_EQ(call.number, 2);
}

TEST_F(OpenNextVolumeTest, ShortFirstVolumeNameAlwaysAsks) {
    SetArchivePath("C:\\A.EX");
    Put("A2.EX", ContinuationVolume(2, 0, 0, data_));
    PromptScript script;
    // The first answer keeps A.EX, 4 characters, so A2.EX is not looked at. ABCDE.EX is long
    // enough, but ABCD*.EX does not match A2.EX either, and the third prompt is declined.
    script.PartLocation(1).PartLocation(1, "C:\\ABCDE.EX").PartLocation(0);
    OpenNextVolume();
    EXPECT_EQ(archivePos, 0) << "no name of under 5 characters is searched for";
    EXPECT_EQ(script.Calls().size(), 3u);
}

TEST_F(OpenNextVolumeTest, VolumeTooShortForItsValues) {
    Put("SETUP2.EXE", std::vector<uint8_t>(0x1E2, 0));
    std::vector<uint8_t> bytes = ContinuationVolume(2, 1, 0, {});
    bytes.resize(0x1E3);  // the flag, but no carried size
    Put("SETUP2.EXE", bytes);
    OpenNextVolume();
    // The position is set to 8756 although the file has only 0x1E3 = 483 bytes; a short volume is
    // still accepted, and volumeSize keeps its true length.
    EXPECT_EQ(archivePos, kVolumeDataOffset);
    EXPECT_EQ(moreVolumes, 1);
    EXPECT_EQ(spanCarry, 0);
    EXPECT_EQ(volumeSize, 0x1E3);
}

}  // namespace
