// The DOS path namespace: drives, current folders, resolution and the DOS form of host paths.
#include <direct.h>
#include <gtest/gtest.h>
#include <io.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "files_fixture.h"
#include "platform/files/dos_environment.h"

namespace {

using filestest::DriveTest;
using filestest::FilesTest;
using platform::files::DosPathOf;
using platform::files::DrivePathOf;
using platform::files::HostPathOf;

std::string Cwd() {
    char buffer[_MAX_PATH];
    // A failed call gives a text that no path equals, so the comparison fails readably instead of
    // building a string from null.
    return _getcwd(buffer, sizeof buffer) ? buffer : "(failed)";
}

std::string HostCwd() {
    // Asks the host itself, so that a test can compare it with what the DOS calls report.
    return std::filesystem::current_path().string();
}

// D:\Sub is the current folder, on the current drive D:.
template <class Drive>
class InSubFolder : public Drive {
protected:
    // The base class depends on the template parameter, so its members are reached through this->.
    // The drive has to be changed before the folder, because "\\Sub" names no drive and applies to
    // the current one; drives count from 1 for A:, so 4 is D:.
    void SetUp() override {
        Drive::SetUp();
        this->Folder("Sub/Deeper");
        this->Put("Sub/File.txt");
        ASSERT_EQ(_chdrive(4), 0);
        ASSERT_EQ(_chdir("\\Sub"), 0);
    }
};
using DosPathTest = InSubFolder<DriveTest>;
using HostDosPathTest = InSubFolder<FilesTest>;
using NameTest = DriveTest;

TEST_P(DosPathTest, ResolvesDrivesSeparatorsAndRelativePaths) {
    struct Case {
        const char* dosPath;
        const char* host;  // below the scratch folder; nullptr: does not resolve
    };
    // Relative cases start from D:\Sub. The last part may be missing, as in "New File.txt", but
    // each part before it must be an existing folder. Going above the root fails, so "..\\.." does
    // not resolve. A trailing dot and a doubled separator are dropped.
    const Case cases[] = {
        {"D:\\Sub\\File.txt", "Sub/File.txt"},
        {"d:/sub/file.TXT", "Sub/File.txt"},
        {"File.txt", "Sub/File.txt"},
        {"..\\Sub\\Deeper", "Sub/Deeper"},
        {"\\Sub", "Sub"},
        {"D:Deeper", "Sub/Deeper"},
        {".\\Deeper\\..\\File.txt", "Sub/File.txt"},
        {"D:\\Sub\\File.txt.", "Sub/File.txt"},
        {"D:\\Sub\\\\File.txt", "Sub/File.txt"},
        {"D:\\Sub\\New File.txt", "Sub/New File.txt"},
        {"D:\\", ""},
        {"D:\\..", nullptr},
        {"..\\..", nullptr},
        {"D:\\Missing\\x", nullptr},
        {"D:\\Sub\\File.txt\\x", nullptr},
        {"Q:\\x", nullptr},
        {"D:\\Sub\\a<b", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // An empty string is a good result, the root of the drive, so failure needs nullopt to be
        // told apart from it.
        const auto expected = c.host == nullptr ? std::nullopt : std::optional<std::string>(c.host);
        EXPECT_EQ(DrivePathOf(c.dosPath), expected) << c.dosPath;
        if (OnHost()) {
            // HostPathOf reports failure as an empty string. The root gets a branch of its own
            // because appending an empty path to root_ would add a trailing separator.
            const std::string host = c.host == nullptr ? ""
                                     : *c.host == '\0' ? root_.string()
                                                       : (root_ / c.host).string();
            EXPECT_EQ(HostPathOf(c.dosPath), host) << c.dosPath;
        }
    }
}

TEST_F(HostDosPathTest, EachDriveKeepsItsOwnCurrentFolder) {
    const std::filesystem::path floppy = root_ / "floppy";
    std::filesystem::create_directories(floppy / "Disk");
    platform::files::MapDrive('A', floppy.string());

    // The folder is given in capitals but was created as "Disk"; _getcwd later shows the name as
    // it is stored.
    ASSERT_EQ(_chdir("A:\\DISK"), 0);
    EXPECT_EQ(_getdrive(), 4) << "changing A:'s folder leaves the current drive";
    EXPECT_EQ(Cwd(), "D:\\Sub");
    EXPECT_EQ(HostCwd(), (root_ / "Sub").string());
    // Without a backslash behind the colon the path starts at the current folder of A:, although
    // D: is the current drive.
    EXPECT_EQ(HostPathOf("A:X.BIN"), (floppy / "Disk" / "X.BIN").string());

    ASSERT_EQ(_chdrive(1), 0);
    EXPECT_EQ(_getdrive(), 1);
    EXPECT_EQ(Cwd(), "A:\\Disk");
    EXPECT_EQ(HostCwd(), (floppy / "Disk").string()) << "the host follows the current drive";
    EXPECT_EQ(HostPathOf("X.BIN"), (floppy / "Disk" / "X.BIN").string());

    // Coming back to D: finds \Sub again, because changing drives does not reset a drive's folder.
    ASSERT_EQ(_chdrive(4), 0);
    EXPECT_EQ(Cwd(), "D:\\Sub");
    EXPECT_EQ(HostCwd(), (root_ / "Sub").string());

    // A refused change must leave things as they were, which the final _getdrive confirms. Number
    // 0 is refused because A: is 1.
    EXPECT_EQ(_chdrive(17), -1) << "Q: is not mapped";
    EXPECT_EQ(_chdrive(0), -1);
    EXPECT_EQ(_chdir("D:\\Sub\\File.txt"), -1) << "not a folder";
    EXPECT_EQ(_chdir("D:\\Nowhere"), -1);
    EXPECT_EQ(_getdrive(), 4);
}

TEST_F(HostDosPathTest, TheHostsWorkingFolderIsTheCurrentFolder) {
    // This is the host's own chdir, not _chdir. The DOS side must notice the move, so the current
    // folder cannot be a copy kept from the last _chdir.
    ASSERT_EQ(chdir((root_ / "Sub" / "Deeper").c_str()), 0);
    EXPECT_EQ(Cwd(), "D:\\Sub\\Deeper");
    EXPECT_EQ(HostPathOf("x"), (root_ / "Sub" / "Deeper" / "x").string());
}

TEST_P(DosPathTest, GetcwdRefusesASmallBufferAndAllocatesForNone) {
    char small[6];
    EXPECT_EQ(_getcwd(small, sizeof small), nullptr)
        << "\"D:\\Sub\" needs 7 bytes with its terminator";
    char exact[7];
    EXPECT_STREQ(_getcwd(exact, sizeof exact), "D:\\Sub");
    // With a null buffer the function allocates the result and the caller has to free it.
    char* allocated = _getcwd(nullptr, 0);
    ASSERT_NE(allocated, nullptr);
    EXPECT_STREQ(allocated, "D:\\Sub");
    std::free(allocated);
}

TEST_P(NameTest, NamesResolveExactlyFirstThenWithoutRegardToCase) {
    // README.TXT is already a valid short name and keeps it. The other two need aliases, given in
    // byte order: "Read Me Later.txt" begins with a capital R, which sorts before the small r, so
    // it gets README~1.TXT and readme.txt gets README~2.TXT. Numbering starts afresh in each
    // folder, so the nested file is README~1.TXT as well.
    Put("readme.txt", "lower");
    Put("README.TXT", "upper");
    Put("Only.Here", "only");
    Put("Read Me Later.txt", "later");
    Folder("Long Folder");
    Put("Long Folder/Read Me Later.txt", "nested");
    struct Case {
        const char* dosPath;
        const char* hostName;
    };
    const Case cases[] = {
        {"D:\\readme.txt", "readme.txt"},
        {"D:\\README.TXT", "README.TXT"},
        {"D:\\Readme.Txt", "README.TXT"},  // two fit: the short name decides
        {"D:\\README~2.TXT", "readme.txt"},
        {"D:\\ONLY.HERE", "Only.Here"},
        {"D:\\read me later.TXT", "Read Me Later.txt"},
        {"D:\\README~1.TXT", "Read Me Later.txt"},  // aliases go in byte order
        {"D:\\LONGFO~1\\README~1.TXT", "Long Folder/Read Me Later.txt"},
        {"D:\\long folder\\readme~1.txt", "Long Folder/Read Me Later.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DrivePathOf(c.dosPath).value_or("(none)"), c.hostName) << c.dosPath;
    }
    const int handle = _open("D:\\LONGFO~1\\README~1.TXT", _O_RDONLY | _O_BINARY);
    ASSERT_GE(handle, 0) << "every call takes the short form";
    char buffer[16] = {};
    // Sixteen bytes are asked for and the file holds six. The zeroed buffer supplies the
    // terminator that the string comparison needs.
    EXPECT_EQ(_read(handle, buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "nested");
    _close(handle);
}

TEST_F(FilesTest, HostPathsHaveADosFormOnTheDriveThatShowsThem) {
    Folder("Long Folder");
    Put("Long Folder/Read Me Later.txt");
    Put("\xCE\xA9mega.txt");  // Ωmega.txt: no form in code page 850
    Put("\xC3\x84rger.txt");  // Ärger.txt
    struct Case {
        const char* hostName;
        const char* longForm;
        const char* shortForm;
    };
    // C: shows the host's root and so covers these files too, yet D: is expected: the drive mapped
    // closer to the file wins. The umlaut is two bytes in UTF-8 and the single byte \x8E in code
    // page 850. A file that does not exist yet has no alias, so its short form is empty.
    const Case cases[] = {
        {"", "D:\\", "D:\\"},
        {"Long Folder/Read Me Later.txt", "D:\\Long Folder\\Read Me Later.txt",
         "D:\\LONGFO~1\\README~1.TXT"},
        {"\xCE\xA9mega.txt", "D:\\_MEGA~1.TXT", "D:\\_MEGA~1.TXT"},
        {"\xC3\x84rger.txt", "D:\\\x8Erger.txt", "D:\\\x8ERGER.TXT"},
        {"Long Folder/not yet.txt", "D:\\Long Folder\\not yet.txt", ""},
    };
    // Minor version 95 selects long names and 10 selects short ones.
    for (const int minor : {95, 10}) {
        platform::files::SetWindowsVersion(3, minor);
        for (const auto& c : cases) {
            EXPECT_EQ(DosPathOf((root_ / c.hostName).string()),
                      minor == 95 ? c.longForm : c.shortForm)
                << c.hostName << " with Windows 3." << minor;
        }
    }
    // The loop ends on version 10, so long names are switched on again for the lower-case "etc"
    // expected next.
    platform::files::SetWindowsVersion(3, 95);
    EXPECT_EQ(DosPathOf("/etc"), "C:\\etc") << "C: shows the host's root";
    platform::files::UnmapDrive('C');
    EXPECT_EQ(DosPathOf("/etc"), "") << "no drive shows it";
}

// A TEST_P suite runs only once it is instantiated. HostDosPathTest uses TEST_F and needs no such
// line.
INSTANTIATE_FOR_BOTH_DRIVES(DosPathTest);
INSTANTIATE_FOR_BOTH_DRIVES(NameTest);

TEST(SplitPath, SplitsDriveFolderNameAndExtension) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
    };
    // The folder keeps its closing separator, and both kinds of slash count. The extension starts
    // at the last dot, so "c.d.e" gives "c.d" and ".e", and ".." splits into "." and ".".
    const Case cases[] = {
        {"C:\\DIR\\SUB\\FILE.TXT", "C:", "\\DIR\\SUB\\", "FILE", ".TXT"},
        {"C:\\X", "C:", "\\", "X", ""},
        {"C:X.Y", "C:", "", "X", ".Y"},
        {"a/b\\c.d.e", "", "a/b\\", "c.d", ".e"},
        {"C:\\DIR\\", "C:", "\\DIR\\", "", ""},
        {"C:", "C:", "", "", ""},
        {"..", "", "", ".", "."},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        char drive[_MAX_DRIVE];
        char dir[_MAX_DIR];
        char fname[_MAX_FNAME];
        char ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(fname, c.fname) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    char dir[_MAX_DIR];
    _splitpath("C:\\A\\B.C", nullptr, dir, nullptr, nullptr);
    EXPECT_STREQ(dir, "\\A\\") << "parts not asked for are left out";
    // The folder part is 302 characters with its two backslashes, more than dir holds. It is cut
    // to _MAX_DIR - 1 characters, which leaves room for the terminator.
    std::string longFolder = "C:\\" + std::string(300, 'x') + "\\F";
    _splitpath(longFolder.c_str(), nullptr, dir, nullptr, nullptr);
    EXPECT_EQ(std::strlen(dir), static_cast<size_t>(_MAX_DIR - 1)) << "cut to its buffer";
}

}  // namespace
