// KERNEL: the file calls with ANSI paths, GetVersion, GetModuleFileName and GetTickCount.
#include <direct.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "files_fixture.h"
#include "support/full_disk.h"

namespace {

using filestest::FilesTest;
using KernelTest = filestest::DriveTest;

// _lread and _lwrite return an unsigned count, so their failures are compared with 0xFFFF, the
// 16-bit pattern of -1. The calls that return a handle or an offset are compared with HFILE_ERROR
// instead.
constexpr UINT kUintError = 0xFFFF;

TEST_P(KernelTest, LcreatEmptiesAnExistingFileAndOpensItForReadingAndWriting) {
    // The old content is longer than the three bytes written below, so a file that was overwritten
    // without being emptied would still show its old tail.
    Put("OUT.BIN", "old content that is longer");
    const HFILE file = _lcreat("D:\\out.bin", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "new", 3), 3u);
    // The write left the position at 3. Without this seek the read would start at the end and
    // return nothing.
    EXPECT_EQ(_llseek(file, 0, 0), 0);
    char buffer[8] = {};
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 3u) << "the handle also reads";
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(Content("OUT.BIN"), "new");
    // The first close gave the number back and nothing was opened since, so a second close finds
    // no file behind it.
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
}

TEST_P(KernelTest, LcreatMakesNewFilesWithTheirAttribute) {
    Put("PROBE.TXT");
    // The probe tells whether the drive under test can keep a hidden file. Where it cannot, the
    // hidden and system cases still check creation and content but skip the checks of their
    // attributes.
    const bool hiddenFiles = MakeHidden("PROBE.TXT");
    struct Case {
        const char* name;
        int attribute;
        uint16_t attributes;
    };
    // The expected byte is the archive bit 0x20 plus the bit of the kind asked for: 1 adds
    // read-only 0x01, 2 adds hidden 0x02 and 3 adds system 0x04. The argument is a choice between
    // kinds and not a set of flags, so 3 does not mean 1 and 2 together.
    const Case cases[] = {
        {"New File.txt", 0, 0x20},
        {"LOCKED.TXT", 1, 0x21},
        {"HIDDEN.TXT", 2, 0x22},
        {"SYSTEM.TXT", 3, 0x24},
    };
    for (const auto& c : cases) {
        const HFILE file = _lcreat((std::string("D:\\") + c.name).c_str(), c.attribute);
        ASSERT_NE(file, HFILE_ERROR) << c.name;
        EXPECT_EQ(_lwrite(file, "abc", 3), 3u)
            << c.name << ": written through its handle, read-only or not";
        _lclose(file);
        EXPECT_EQ(Content(c.name), "abc") << c.name << ": created under the name given";
        // The mask 0x06 joins hidden 0x02 and system 0x04. For 0x22 and 0x24 it is not zero, so
        // without hidden files these two cases end here, before the _stat checks too.
        if (!hiddenFiles && (c.attributes & 0x06)) continue;
        EXPECT_EQ(Attributes(c.name), c.attributes) << c.name;
        struct _stat status {};
        ASSERT_EQ(_stat((std::string("D:\\") + c.name).c_str(), &status), 0) << c.name;
        EXPECT_EQ((status.st_mode & _S_IWRITE) != 0, c.attribute != 1) << c.name;
        if (OnHost()) {
            struct stat host {};
            ASSERT_EQ(stat(Host(c.name).c_str(), &host), 0) << c.name;
            // The mask 0222 takes the write bits of owner, group and others together. A read-only
            // file must have none of them, while one is enough for the other cases.
            EXPECT_EQ((host.st_mode & 0222) != 0, c.attribute != 1)
                << c.name << ": the host's write bits";
        }
    }
    // LOCKED.TXT is left over from the loop, so this call meets an existing file. The refusal must
    // come before the file is emptied, which the content check after it confirms.
    EXPECT_EQ(_lcreat("D:\\LOCKED.TXT", 0), HFILE_ERROR) << "an existing read-only file stays";
    EXPECT_EQ(Content("LOCKED.TXT"), "abc");

    Folder("DIR");
    EXPECT_EQ(_lcreat("D:\\DIR", 0), HFILE_ERROR);
    EXPECT_EQ(_lcreat("D:\\NONE\\X.TXT", 0), HFILE_ERROR);
    EXPECT_EQ(_lcreat("D:\\X.TXT", 4), HFILE_ERROR) << "no such attribute value";
}

TEST_P(KernelTest, PathsOfTheWindowsCallsAreAnsi) {
    // The literal is split because a hex escape takes in every hex digit that follows: the e of
    // the ending would otherwise become part of \xDF.
    const HFILE created = _lcreat(
        "D:\\Gr\xFC\xDF"
        "e.txt",
        0);  // Grüße.txt in code page 1252
    ASSERT_NE(created, HFILE_ERROR);
    _lclose(created);
    EXPECT_TRUE(
        Exists("Gr\xC3\xBC\xC3\x9F"
               "e.txt"))
        << "UTF-8 on the host";
    // The same two letters have other bytes in code page 850: \x9A for the capital U umlaut and
    // \xE1 for the sharp s. The name is in capitals as well, so the lookup must ignore case
    // outside ASCII too.
    const int viaOem = _open(
        "D:\\GR\x9A\xE1"
        "E.TXT",
        _O_RDONLY | _O_BINARY);  // GRÜßE.TXT in 850
    EXPECT_GE(viaOem, 0) << "the run-time reaches it in code page 850";
    _close(viaOem);
    // Here \xDC is the capital U umlaut of code page 1252. It has to find the file created with
    // the small letter \xFC.
    const HFILE viaAnsi = _lopen(
        "d:\\GR\xDC\xDF"
        "E.TXT",
        OF_READ | OF_SHARE_DENY_WRITE);
    EXPECT_NE(viaAnsi, HFILE_ERROR);
    _lclose(viaAnsi);
}

// Writes are gathered up to 64 KiB before the disk sees them: a full disk shows in the write
// that hands them over (it stores what fits, and that write and every later one report 0 bytes)
// or, for what was gathered last, in _lclose.
TEST_F(FilesTest, LwriteReportsTheBytesActuallyWritten) {
    const std::string piece(5000, 'x');
    {
        const HFILE file = _lcreat("D:\\DISK.FUL", 0);
        ASSERT_NE(file, HFILE_ERROR);
        testsupport::FullDisk disk(1000);
        // Thirteen pieces make 65,000 bytes, which is still below 65,536, so each write reports
        // its full count although the disk has room for only 1,000 bytes. The fourteenth would
        // make 70,000 and forces the hand-over.
        for (int i = 0; i < 13; ++i) EXPECT_EQ(_lwrite(file, piece.data(), 5000), 5000u) << i;
        EXPECT_EQ(_lwrite(file, piece.data(), 5000), 0u) << "the write past 64 KiB";
        EXPECT_EQ(_lwrite(file, piece.data(), 5000), 0u)
            << "a full disk is no error, only fewer bytes";
        // Bytes that were reported as written can still be lost, so the result of the close is the
        // last chance for a caller to learn of it.
        EXPECT_EQ(_lclose(file), HFILE_ERROR);
    }
    {
        const HFILE file = _lcreat("D:\\SMALL.FUL", 0);
        ASSERT_NE(file, HFILE_ERROR);
        // The full disk lasts until the end of this block, so it must be declared before the
        // writes and still be there for the close.
        testsupport::FullDisk disk(1000);
        EXPECT_EQ(_lwrite(file, piece.data(), 4096), 4096u) << "gathered";
        EXPECT_EQ(_lclose(file), HFILE_ERROR) << "the close finds the disk full";
    }
    // The failed close does not take back what had fitted: the first 1,000 of the 4,096 bytes stay
    // in the file.
    EXPECT_EQ(Content("SMALL.FUL"), piece.substr(0, 1000));
}

// Gathered writes are on the disk before anything else looks at the file: its size, its date,
// a read through another handle, a seek elsewhere; and the date set through the handle holds.
TEST_F(FilesTest, GatheredWritesReachTheDiskBeforeTheyAreLookedAt) {
    const HFILE file = _lcreat("D:\\GATHER.BIN", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "abcdef", 6), 6u);
    EXPECT_EQ(Content("GATHER.BIN"), "") << "still gathered";
    // A seek from the end needs the true size, so the six gathered bytes have to be written out
    // first. The next check sees them on the disk.
    EXPECT_EQ(_llseek(file, 0, 2), 6) << "the size counts the gathered bytes";
    EXPECT_EQ(Content("GATHER.BIN"), "abcdef");
    EXPECT_EQ(_lwrite(file, "gh", 2), 2u);
    const int reader = _open("D:\\GATHER.BIN", _O_RDONLY | _O_BINARY);
    ASSERT_GE(reader, 0);
    char buffer[16] = {};
    // Six bytes were on the disk and two more were gathered, so the second handle must read eight.
    EXPECT_EQ(_read(reader, buffer, sizeof buffer), 8) << "another handle reads them";
    _close(reader);
    EXPECT_EQ(_lwrite(file, "ij", 2), 2u);
    // The gathered "ij" belongs at offsets 8 and 9. It must be written there before the position
    // moves to 1, or it would land in the wrong place.
    EXPECT_EQ(_llseek(file, 1, 0), 1);
    EXPECT_EQ(_lwrite(file, "B", 1), 1u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(Content("GATHER.BIN"), "aBcdefghij");

    // A read through the handle that wrote them reads on behind them.
    Put("BOTH.BIN", "0123456789");
    const HFILE both = _lopen("D:\\BOTH.BIN", OF_READWRITE);
    ASSERT_NE(both, HFILE_ERROR);
    EXPECT_EQ(_lwrite(both, "ab", 2), 2u);
    char got[4] = {};
    // Reads and writes share one position. The write of two bytes leaves it at 2, the read takes
    // offsets 2 to 4, and the X then replaces the 5 at offset 5.
    EXPECT_EQ(_lread(both, got, 3), 3u);
    EXPECT_EQ(std::string(got, 3), "234");
    EXPECT_EQ(_lwrite(both, "X", 1), 1u);
    EXPECT_EQ(_lclose(both), 0);
    EXPECT_EQ(Content("BOTH.BIN"), "ab234X6789");
}

TEST_P(KernelTest, LwriteOfNothingLeavesTheFileAlone) {
    Put("DATA.BIN", "abcdef");
    const HFILE file = _lopen("D:\\DATA.BIN", OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    // The position is moved into the middle so that a cut would show: the file would then hold
    // only "ab".
    EXPECT_EQ(_llseek(file, 2, 0), 2);
    EXPECT_EQ(_lwrite(file, "", 0), 0u);
    _lclose(file);
    EXPECT_EQ(Content("DATA.BIN"), "abcdef") << "no cut at the position, unlike MS-DOS";

    const HFILE reading = _lopen("D:\\DATA.BIN", OF_READ);
    EXPECT_EQ(_lwrite(reading, "x", 1), kUintError) << "opened for reading";
    _lclose(reading);
    // No file was opened under the number 99, so the calls must refuse it by looking it up in
    // their own table.
    EXPECT_EQ(_lwrite(99, "x", 1), kUintError);
    EXPECT_EQ(_lread(99, nullptr, 1), kUintError);
    EXPECT_EQ(_llseek(99, 0, 0), HFILE_ERROR);
    // The access modes run from 0 for reading over 1 for writing to 2 for both, which makes 3 the
    // first value without a meaning.
    EXPECT_EQ(_lopen("D:\\DATA.BIN", 3), HFILE_ERROR) << "no such access mode";
    EXPECT_EQ(_lopen("D:\\NONE.BIN", OF_READ), HFILE_ERROR);
}

TEST_F(FilesTest, GetVersionReportsWindowsAndMsDos) {
    struct Case {
        int major;
        int minor;
        DWORD version;
    };
    // The low word holds Windows with the major version in its low byte, the high word holds
    // MS-DOS with the major version in its high byte. So 0x07005F03 reads as 3, then 0x5F, which
    // is 95, then MS-DOS 0 and 7.
    const Case cases[] = {
        {3, 95, 0x07005F03},  // Windows 95 as a 16-bit program sees it, on MS-DOS 7.0
        {3, 10, 0x05000A03},  // Windows 3.1 on MS-DOS 5.0
        {4, 0, 0x07000004},
    };
    EXPECT_EQ(GetVersion(), 0x07005F03u) << "the default";
    for (const auto& c : cases) {
        platform::files::SetWindowsVersion(c.major, c.minor);
        EXPECT_EQ(GetVersion(), c.version) << c.major << "." << c.minor;
        // The minor version 10 picks out the Windows 3.1 case of this table, the one without long
        // names. It is a shorthand for these three cases and no general rule.
        EXPECT_EQ(platform::files::LongNamesAvailable(), c.minor != 10)
            << c.major << "." << c.minor;
    }
}

TEST_F(FilesTest, ModuleFileNameIsTheArchivesShortPathInUpperCase) {
    Folder("Long Folder");
    Put("Long Folder/setup archive.exe");
    platform::files::SetModulePath((root_ / "Long Folder" / "setup archive.exe").string());
    char buffer[260];
    // Each part of the path is shortened on its own: the blank goes, six characters stay and ~1
    // follows, so "Long Folder" becomes LONGFO~1.
    const std::string expected = "D:\\LONGFO~1\\SETUPA~1.EXE";
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);
    char small[6];
    // Six bytes hold five characters and the terminating null. The result counts the characters
    // copied, not the length of the full path.
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 5);
    EXPECT_STREQ(small, "D:\\LO") << "cut to the buffer";
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 0), 0);

    // The reset drops the path set above, so the next call falls back to the executable of the
    // test itself, shown as a path on C:.
    platform::files::ResetForTests();
    ASSERT_GT(GetModuleFileName(nullptr, buffer, sizeof buffer), 3) << "the running executable";
    EXPECT_EQ(std::string(buffer, 3), "C:\\");
    // The cast matters because std::islower is undefined for a negative char, and a path may hold
    // bytes above 0x7F.
    for (const char* c = buffer; *c; ++c) {
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(*c))) << buffer;
    }
}

// A TEST_P body runs only through an instantiation such as this one, once for each kind of drive.
// The tests declared with TEST_F do not depend on it.
INSTANTIATE_FOR_BOTH_DRIVES(KernelTest);

TEST(TickCount, CountsMillisecondsOfTheHostsClock) {
    struct timespec now {};
    // The host's clock is read between two calls, so its value must lie between theirs, give or
    // take the rounding to milliseconds.
    const DWORD before = GetTickCount();
    clock_gettime(CLOCK_MONOTONIC, &now);
    const DWORD after = GetTickCount();
    const auto host =
        static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    // The differences are unsigned, so they stay right when the 32-bit count wraps. A host time
    // earlier than the first call would wrap to a huge number and fail the limit as well.
    EXPECT_LE(static_cast<DWORD>(host - before), 1000u);
    EXPECT_LE(static_cast<DWORD>(after - host), 1000u);
}

}  // namespace
