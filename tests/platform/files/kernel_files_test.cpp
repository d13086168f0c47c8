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

namespace {

using filestest::FilesTest;
using KernelTest = filestest::DriveTest;

constexpr UINT kUintError = 0xFFFF;

TEST_P(KernelTest, LcreatEmptiesAnExistingFileAndOpensItForReadingAndWriting) {
    Put("OUT.BIN", "old content that is longer");
    const HFILE file = _lcreat("D:\\out.bin", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "new", 3), 3u);
    EXPECT_EQ(_llseek(file, 0, 0), 0);
    char buffer[8] = {};
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 3u) << "the handle also reads";
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(Content("OUT.BIN"), "new");
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
}

TEST_P(KernelTest, LcreatMakesNewFilesWithTheirAttribute) {
    const HFILE normal = _lcreat("D:\\New File.txt", 0);
    ASSERT_NE(normal, HFILE_ERROR);
    _lclose(normal);
    EXPECT_TRUE(Exists("New File.txt")) << "created under the name given";
    struct _stat status {};
    ASSERT_EQ(_stat("D:\\New File.txt", &status), 0);
    EXPECT_NE(status.st_mode & _S_IWRITE, 0);
    if (OnHost()) {
        struct stat host {};
        ASSERT_EQ(stat(Host("New File.txt").c_str(), &host), 0);
        EXPECT_NE(host.st_mode & 0200, 0u);
    }

    const HFILE locked = _lcreat("D:\\LOCKED.TXT", 1);
    ASSERT_NE(locked, HFILE_ERROR);
    EXPECT_EQ(_lwrite(locked, "abc", 3), 3u) << "a new read-only file is still written through its handle";
    _lclose(locked);
    ASSERT_EQ(_stat("D:\\LOCKED.TXT", &status), 0);
    EXPECT_EQ(status.st_mode & _S_IWRITE, 0);
    if (OnHost()) {
        struct stat host {};
        ASSERT_EQ(stat(Host("LOCKED.TXT").c_str(), &host), 0);
        EXPECT_EQ(host.st_mode & 0222, 0u);
    }
    EXPECT_EQ(Content("LOCKED.TXT"), "abc");
    if (MakeHidden("New File.txt")) {
        for (const int attribute : {2, 3}) {
            const std::string name = "ATTR" + std::to_string(attribute) + ".TXT";
            const HFILE made = _lcreat(("D:\\" + name).c_str(), attribute);
            ASSERT_NE(made, HFILE_ERROR) << attribute;
            _lclose(made);
            EXPECT_EQ(Attributes(name), attribute == 2 ? 0x22 : 0x24) << attribute;
        }
    }
    EXPECT_EQ(_lcreat("D:\\LOCKED.TXT", 0), HFILE_ERROR) << "an existing read-only file stays";
    EXPECT_EQ(Content("LOCKED.TXT"), "abc");

    Folder("DIR");
    EXPECT_EQ(_lcreat("D:\\DIR", 0), HFILE_ERROR);
    EXPECT_EQ(_lcreat("D:\\NONE\\X.TXT", 0), HFILE_ERROR);
    EXPECT_EQ(_lcreat("D:\\X.TXT", 4), HFILE_ERROR) << "no such attribute value";
}

TEST_P(KernelTest, PathsOfTheWindowsCallsAreAnsi) {
    const HFILE created = _lcreat("D:\\Gr\xFC\xDF" "e.txt", 0);  // Grüße.txt in code page 1252
    ASSERT_NE(created, HFILE_ERROR);
    _lclose(created);
    EXPECT_TRUE(Exists("Gr\xC3\xBC\xC3\x9F" "e.txt")) << "UTF-8 on the host";
    const int viaOem = _open("D:\\GR\x9A\xE1" "E.TXT", _O_RDONLY | _O_BINARY);  // GRÜßE.TXT in 850
    EXPECT_GE(viaOem, 0) << "the run-time reaches it in code page 850";
    _close(viaOem);
    const HFILE viaAnsi = _lopen("d:\\GR\xDC\xDF" "E.TXT", OF_READ | OF_SHARE_DENY_WRITE);
    EXPECT_NE(viaAnsi, HFILE_ERROR);
    _lclose(viaAnsi);
}

TEST_F(FilesTest, LwriteReportsTheBytesActuallyWritten) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
    const std::filesystem::path folder = root_ / "full";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink("/dev/full", folder / "DISK.FUL");
    platform::files::MapDrive('F', folder.string());
    const HFILE file = _lcreat("F:\\DISK.FUL", 0);
    ASSERT_NE(file, HFILE_ERROR);
    const std::string data(4096, 'x');
    EXPECT_LT(_lwrite(file, data.data(), 4096), 4096u) << "the disk is full";
    EXPECT_NE(_lwrite(file, data.data(), 4096), kUintError) << "a full disk is no error, only fewer bytes";
    _lclose(file);
}

TEST_P(KernelTest, LwriteOfNothingLeavesTheFileAlone) {
    Put("DATA.BIN", "abcdef");
    const HFILE file = _lopen("D:\\DATA.BIN", OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_llseek(file, 2, 0), 2);
    EXPECT_EQ(_lwrite(file, "", 0), 0u);
    _lclose(file);
    EXPECT_EQ(Content("DATA.BIN"), "abcdef") << "no cut at the position, unlike MS-DOS";

    const HFILE reading = _lopen("D:\\DATA.BIN", OF_READ);
    EXPECT_EQ(_lwrite(reading, "x", 1), kUintError) << "opened for reading";
    _lclose(reading);
    EXPECT_EQ(_lwrite(99, "x", 1), kUintError);
    EXPECT_EQ(_lread(99, nullptr, 1), kUintError);
    EXPECT_EQ(_llseek(99, 0, 0), HFILE_ERROR);
    EXPECT_EQ(_lopen("D:\\DATA.BIN", 3), HFILE_ERROR) << "no such access mode";
    EXPECT_EQ(_lopen("D:\\NONE.BIN", OF_READ), HFILE_ERROR);
}

TEST_F(FilesTest, GetVersionReportsWindowsAndMsDos) {
    struct Case {
        int major;
        int minor;
        DWORD version;
    };
    const Case cases[] = {
        {3, 95, 0x07005F03},  // Windows 95 as a 16-bit program sees it, on MS-DOS 7.0
        {3, 10, 0x05000A03},  // Windows 3.1 on MS-DOS 5.0
        {4, 0, 0x07000004},
    };
    EXPECT_EQ(GetVersion(), 0x07005F03u) << "the default";
    for (const auto& c : cases) {
        platform::files::SetWindowsVersion(c.major, c.minor);
        EXPECT_EQ(GetVersion(), c.version) << c.major << "." << c.minor;
        EXPECT_EQ(platform::files::LongNamesAvailable(), c.minor != 10) << c.major << "." << c.minor;
    }
}

TEST_F(FilesTest, ModuleFileNameIsTheArchivesShortPathInUpperCase) {
    Folder("Long Folder");
    Put("Long Folder/setup archive.exe");
    platform::files::SetModulePath((root_ / "Long Folder" / "setup archive.exe").string());
    char buffer[260];
    const std::string expected = "D:\\LONGFO~1\\SETUPA~1.EXE";
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);
    char small[6];
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 5);
    EXPECT_STREQ(small, "D:\\LO") << "cut to the buffer";
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 0), 0);

    platform::files::ResetForTests();
    ASSERT_GT(GetModuleFileName(nullptr, buffer, sizeof buffer), 3) << "the running executable";
    EXPECT_EQ(std::string(buffer, 3), "C:\\");
    for (const char* c = buffer; *c; ++c) {
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(*c))) << buffer;
    }
}

INSTANTIATE_FOR_BOTH_DRIVES(KernelTest);

TEST(TickCount, CountsMillisecondsOfTheHostsClock) {
    struct timespec now {};
    const DWORD before = GetTickCount();
    clock_gettime(CLOCK_MONOTONIC, &now);
    const DWORD after = GetTickCount();
    const auto host = static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    EXPECT_LE(static_cast<DWORD>(host - before), 1000u);
    EXPECT_LE(static_cast<DWORD>(after - host), 1000u);
}

}  // namespace
