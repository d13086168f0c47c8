// Reading across volumes and the scan for local headers.
#include "common/archive_input.h"

#include <io.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/volumes.h"
#include "common/globals.h"
#include "common/zip_records.h"
#include "support/prompt_script.h"
#include "support/volume_files.h"

namespace {

using testsupport::ContinuationVolume;
using testsupport::NoiseBytes;
using testsupport::PromptScript;

const std::vector<uint8_t> kSignature = {'P', 'K', 3, 4};

class ArchiveInputTest : public testsupport::DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        strcpy(archivePath, "C:\\SETUP.EXE");
    }

    // Opens name as the first volume, as start-up leaves it.
    void OpenFirst(const std::string& name, const std::vector<uint8_t>& bytes, int32_t pos,
                   uint8_t more) {
        Put(name, bytes);
        archiveHandle = static_cast<int16_t>(_open(("C:\\" + name).c_str(), _O_RDONLY | _O_BINARY));
        // A failed ASSERT leaves only this helper, not the test that called it; the three
        // assignments below are then skipped.
        ASSERT_GE(archiveHandle, 0) << name;
        volumeSize = static_cast<int32_t>(bytes.size());
        // Only the variable is set; the file's own position is still 0 after _open.
        archivePos = pos;
        moreVolumes = more;
    }

    // bytes with the signature written at each of the positions.
    static std::vector<uint8_t> WithSignatures(std::vector<uint8_t> bytes,
                                               const std::vector<size_t>& at) {
        for (size_t p : at) {
            // A signature too near the end is cut to what fits: position 2 of 4 bytes receives
            // only 'P' and 'K'.
            for (size_t i = 0; i < 4 && p + i < bytes.size(); ++i) bytes[p + i] = kSignature[i];
        }
        return bytes;
    }
};

TEST_F(ArchiveInputTest, CancelReadsNothing) {
    OpenFirst("SETUP.EXE", NoiseBytes(100, 1), 0, 0);
    cancelRequested = 1;
    uint8_t buffer[50];
    EXPECT_EQ(ReadArchive(buffer, 50), -1);
    // The result -1 alone could also come from a failed read; the unmoved file position shows that
    // the cancel is tested before the file is touched.
    EXPECT_EQ(_lseek(archiveHandle, 0, SEEK_CUR_), 0) << "no byte was read";
}

TEST_F(ArchiveInputTest, SingleFileEndsWithMinusOne) {
    const auto bytes = NoiseBytes(7000, 2);
    OpenFirst("SETUP.EXE", bytes, 0, 1);  // a set more-volumes byte does not matter unspanned
    PromptScript script;
    uint8_t buffer[5000];
    ASSERT_EQ(ReadArchive(buffer, 5000), 5000);
    EXPECT_EQ(memcmp(buffer, bytes.data(), 5000), 0);
    ASSERT_EQ(ReadArchive(buffer, 5000), 2000);
    EXPECT_EQ(memcmp(buffer, bytes.data() + 5000, 2000), 0);
    EXPECT_EQ(ReadArchive(buffer, 5000), -1);
    EXPECT_EQ(ReadArchive(buffer, 5000), -1);
    EXPECT_GE(archiveHandle, 0) << "the single file stays open";
    EXPECT_TRUE(script.Calls().empty());
}

TEST_F(ArchiveInputTest, SpannedReadRunsOnAtOffset8756) {
    spanned = 1;
    const auto first = NoiseBytes(3000, 3);
    const auto second = NoiseBytes(4000, 4);
    OpenFirst("SETUP.EXE", first, 0, 1);
    Put("SETUP2.EXE", ContinuationVolume(2, 0, 123456, second));
    uint8_t buffer[5000];
    ASSERT_EQ(ReadArchive(buffer, 5000), 3000);
    // The short read of 3000 does not go on into volume 2. That volume is opened by the next call,
    // which finds nothing left in volume 1, so no carried size has arrived yet.
    EXPECT_EQ(spanCarry, 0);
    ASSERT_EQ(ReadArchive(buffer, 5000), 4000) << "the rest of volume 1 was empty";
    EXPECT_EQ(memcmp(buffer, second.data(), 4000), 0);
    EXPECT_EQ(spanCarry, 123456);
    EXPECT_EQ(volumeIndex, 2);
    // Still the start of the volume's data although 4000 bytes were delivered: opening a volume
    // sets archivePos, reading does not advance it.
    EXPECT_EQ(archivePos, kVolumeDataOffset);
    EXPECT_EQ(ReadArchive(buffer, 5000), -1) << "the last volume has ended";
    EXPECT_EQ(archivePos, 0);
    EXPECT_LT(archiveHandle, 0);
}

// The result -1 does not prove that the archive is finished: volume 2 is opened and found empty,
// and the call gives up although volume 3 has data. The next call moves on to volume 3 and
// delivers its 20 bytes.
TEST_F(ArchiveInputTest, OneChangeOfVolumePerCall) {
    spanned = 1;
    OpenFirst("SETUP.EXE", NoiseBytes(10, 5), 0, 1);
    Put("SETUP2.EXE", ContinuationVolume(2, 1, 0, {}));  // no data behind 8756
    Put("SETUP3.EXE", ContinuationVolume(3, 0, 77, NoiseBytes(20, 6)));
    uint8_t buffer[100];
    ASSERT_EQ(ReadArchive(buffer, 100), 10);
    EXPECT_EQ(ReadArchive(buffer, 100), -1) << "volume 2 is empty";
    EXPECT_EQ(volumeIndex, 2);
    EXPECT_EQ(ReadArchive(buffer, 100), 20);
    EXPECT_EQ(volumeIndex, 3);
    EXPECT_EQ(spanCarry, 77);
}

TEST_F(ArchiveInputTest, DeclinedPromptFailsTheRead) {
    spanned = 1;
    OpenFirst("SETUP.EXE", NoiseBytes(10, 7), 0, 1);
    PromptScript script;
    script.PartLocation(0);
    uint8_t buffer[100];
    ASSERT_EQ(ReadArchive(buffer, 100), 10);
    EXPECT_EQ(ReadArchive(buffer, 100), -1);
    EXPECT_EQ(archivePos, 0);
    EXPECT_LT(archiveHandle, 0);
    EXPECT_EQ(script.Calls().size(), 1u);
}

// One file, one scan: where the scan starts, where signatures are and what it reports. The
// archive is spanned and a second volume holds a header at 8763, so a scan that finds nothing
// in the first volume ends there, apart from every position a first volume can report (0
// included).
TEST_F(ArchiveInputTest, ScanWindowsAndTheirOverlap) {
    constexpr int32_t kNone = -1;
    // The rows follow from windows of 1000 bytes that advance by 996. Starts up to 995 belong to
    // the first window, 996 to 999 to the second, and 1992 opens the third. A signature counts
    // only with at least one byte behind it, so the highest position reported is size - 5: 4995 of
    // 5000 is found, 4996 is not.
    struct Case {
        const char* name;
        size_t size;
        std::vector<size_t> signatures;
        int32_t start;
        int32_t expected;  // kNone: no header in the first volume
    } cases[] = {
        {"at the start", 5000, {0}, 0, 0},
        {"last start in the first window", 5000, {995}, 0, 995},
        {"starts in the last 4 bytes of a window", 5000, {996}, 0, 996},
        {"straddles two windows", 5000, {998}, 0, 998},
        {"in the last byte of a window", 5000, {999}, 0, 999},
        {"in the third window", 5000, {1992}, 0, 1992},
        {"first of two", 5000, {3000, 2000}, 0, 2000},
        {"from a start behind one", 5000, {100, 4000}, 101, 4000},
        {"at the start position", 5000, {100}, 100, 100},
        {"fifth byte from the end", 5000, {4995}, 0, 4995},
        {"last 4 bytes of the volume", 5000, {4996}, 0, kNone},
        {"last 4 bytes of a short file", 300, {296}, 0, kNone},
        {"short file", 300, {295}, 0, 295},
        {"file of 4 bytes", 4, {0}, 0, kNone},
        {"file of 5 bytes", 5, {0}, 0, 0},
        {"file of 4 bytes and a 0", 5, {1}, 0, kNone},
        {"none", 5000, {}, 0, kNone},
        {"a window of exactly 1000 bytes", 1000, {995}, 0, 995},
        {"second window from 996", 1996, {1991}, 0, 1991},
    };
    // Position 7 of the data is 8756 + 7 = 8763 in the file, the value expected for the kNone
    // rows.
    Put("SETUP2.EXE", ContinuationVolume(2, 0, 0, WithSignatures(NoiseBytes(100, 7), {7})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row leaves volume 1 or volume 2 open, and OpenFirst overwrites the handle
        // without closing it.
        if (archiveHandle >= 0) _close(archiveHandle);
        // OpenFirst does not set this, and a kNone row leaves it at 2, which would fail the check
        // of a following row.
        volumeIndex = 1;
        auto bytes = WithSignatures(NoiseBytes(c.size, 8), c.signatures);
        // Fixes the one byte behind the signature at 0: the smallest file in which a header is
        // found, as 5 - 5 = 0.
        if (std::string(c.name) == "file of 5 bytes") bytes = {'P', 'K', 3, 4, 0};
        OpenFirst("SETUP.EXE", bytes, c.start, 1);
        spanned = 1;
        SeekNextLocalHeader();
        EXPECT_EQ(volumeIndex, c.expected == kNone ? 2 : 1);
        EXPECT_EQ(archivePos, c.expected == kNone ? 8763 : c.expected);
    }
}

// Position 2000 equals the volume size and 4000 lies behind a file of 3000 bytes. With no further
// volume to open, both end with archivePos 0, which here means that no header was found.
TEST_F(ArchiveInputTest, ScanFromAPositionAtOrBehindTheEnd) {
    OpenFirst("SETUP.EXE", WithSignatures(NoiseBytes(3000, 9), {2500}), 2000, 0);
    volumeSize = 2000;  // the signature lies behind the size the scan is held to
    SeekNextLocalHeader();
    EXPECT_EQ(archivePos, 0);

    _close(archiveHandle);
    OpenFirst("SETUP.EXE", WithSignatures(NoiseBytes(3000, 9), {2500}), 4000, 0);
    SeekNextLocalHeader();
    EXPECT_EQ(archivePos, 0);
}

// The signature at 2500 is in the file but behind volumeSize, so it is passed over and the scan
// goes on in volume 2, at 8756 + 40 = 8796.
TEST_F(ArchiveInputTest, PositionAtTheEndOpensTheNextVolumeAtOnce) {
    spanned = 1;
    OpenFirst("SETUP.EXE", WithSignatures(NoiseBytes(3000, 10), {2500}), 2000, 1);
    volumeSize = 2000;
    Put("SETUP2.EXE", ContinuationVolume(2, 0, 0, WithSignatures(NoiseBytes(2000, 11), {40})));
    SeekNextLocalHeader();
    EXPECT_EQ(volumeIndex, 2);
    EXPECT_EQ(archivePos, kVolumeDataOffset + 40);
}

TEST_F(ArchiveInputTest, NextVolumeScannedFrom8756) {
    spanned = 1;
    OpenFirst("SETUP.EXE", NoiseBytes(3000, 12), 0, 1);
    // A signature in the volume's head (before 8756) is never reported.
    auto second = ContinuationVolume(2, 0, 0, WithSignatures(NoiseBytes(3000, 13), {1999}));
    // A scan that began at the start of volume 2 would stop at 8000 instead of 8756 + 1999 =
    // 10755.
    std::copy(kSignature.begin(), kSignature.end(), second.begin() + 8000);
    Put("SETUP2.EXE", second);
    SeekNextLocalHeader();
    EXPECT_EQ(archivePos, kVolumeDataOffset + 1999);
    EXPECT_EQ(volumeIndex, 2);
}

// Volume 3 has a header at its first data byte, yet it is not opened: volumeIndex stays 2.
TEST_F(ArchiveInputTest, VolumeWithoutHeaderEndsTheWalk) {
    spanned = 1;
    OpenFirst("SETUP.EXE", NoiseBytes(3000, 14), 0, 1);
    Put("SETUP2.EXE", ContinuationVolume(2, 1, 0, NoiseBytes(3000, 15)));
    Put("SETUP3.EXE", ContinuationVolume(3, 0, 0, WithSignatures(NoiseBytes(100, 16), {0})));
    SeekNextLocalHeader();
    EXPECT_EQ(archivePos, 0) << "at most one change of volume per scan";
    EXPECT_EQ(volumeIndex, 2);
}

TEST_F(ArchiveInputTest, LastVolumeEndsTheWalk) {
    spanned = 1;
    OpenFirst("SETUP.EXE", WithSignatures(NoiseBytes(3000, 17), {10}), 0, 0);
    SeekNextLocalHeader();
    ASSERT_EQ(archivePos, 10);
    archivePos += 30;
    PromptScript script;  // moreVolumes is 0: nothing is looked for
    SeekNextLocalHeader();
    EXPECT_EQ(archivePos, 0);
    EXPECT_LT(archiveHandle, 0);
    EXPECT_TRUE(script.Calls().empty());
}

TEST_F(ArchiveInputTest, NegativePositionIsNoHeader) {
    // A member size that ran the position past 2 GiB must not make the scan read from wherever
    // the file position happens to be.
    OpenFirst("SETUP.EXE", WithSignatures(NoiseBytes(3000, 18), {10}), -20, 0);
    // Puts the file position at 5, just ahead of the signature at 10. A scan that read on from
    // there after a failed seek to -20 would find that signature.
    uint8_t skip[100];
    ASSERT_EQ(_read(archiveHandle, skip, 5), 5);
    SeekNextLocalHeader();
    EXPECT_EQ(archivePos, 0);
}

}  // namespace
