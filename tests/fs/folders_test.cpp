// Folder creation, deletion and short names against a real folder shown as drive D:, with the
// long-file-name services (Windows 3.95) and without them (Windows 3.10, 8.3 names).
#include <gtest/gtest.h>
#include <io.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fs/dos_call.h"
#include "fs/folders.h"
#include "fs/long_names.h"
#include "platform/files/dos_environment.h"
#include "common/globals.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

// Checks the folder and short-name functions twice, once for each entry of kModes, by calling them
// with DOS paths and then looking at what appeared in the host folder. The fixture maps a scratch
// folder as the drive and sets the reported Windows version and the global longNames to agree with
// each other, so a test body needs just LongNames() to choose its expectations. Results are read
// back either through a DOS path or straight from the host, the latter showing the name really
// stored. The last test stands outside the fixture, because it needs the version and the flag to
// disagree.
struct Mode {
    const char* name;
    int minor;          // Windows 3.x
    int16_t longNames;  // as the start-up's version test sets it
};

const Mode kModes[] = {
    {"LongNames", 95, 1},
    {"ShortNames", 10, 0},
};

class FolderTest : public ::testing::TestWithParam<Mode> {
protected:
    // The two resets come first, so that the version, the flag and the drive set after them stand
    // for the whole test.
    void SetUp() override {
        platform::files::ResetForTests();
        ResetGlobalState();
        platform::files::SetWindowsVersion(3, GetParam().minor);
        longNames = GetParam().longNames;
        platform::files::MapDrive('D', scratch_.Path().string());
    }
    // Leaves no drive mapping, version or longNames value behind for a later test in the same
    // process.
    void TearDown() override {
        ResetGlobalState();
        platform::files::ResetForTests();
    }

    bool LongNames() const { return GetParam().longNames != 0; }

    // The host folder entries directly under the drive's root, names as the host keeps them.
    std::vector<std::string> Listing(const fs::path& folder) const {
        // A directory iterator gives its entries in no fixed order, so the names are sorted; two
        // listings can then be compared with ==.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // An empty host path counts as no folder, so the negative checks hold for a DOS path that
    // leads nowhere too.
    bool IsFolder(const char* dosPath) const {
        const std::string host = platform::files::HostPathOf(dosPath);
        return !host.empty() && fs::is_directory(host);
    }

    // Constructed with the fixture and so before SetUp, which needs its path, and destroyed after
    // TearDown has reset the drive mapping.
    testsupport::ScratchFolder scratch_{SFX_TEST_TMP, "fs_folders"};
};

// googletest finds this by argument-dependent lookup, so it must stay in Mode's namespace; without
// it a failure would show the parameter as raw bytes.
void PrintTo(const Mode& mode, std::ostream* os) {
    *os << mode.name;
}

// Supplies the last part of the test's name, as in Windows/FolderTest.EnsureFolder/ShortNames. The
// names must differ from each other and hold no spaces.
std::string ModeName(const ::testing::TestParamInfo<Mode>& info) {
    return info.param.name;
}

TEST_P(FolderTest, CreatePathDirsMakesEveryFolderButTheLast) {
    struct Case {
        const char* name;
        const char* path;
        std::vector<const char*> folders;  // DOS paths that must be folders afterwards
        const char* notFolder;             // must not exist as a folder, or null
    };
    // The cases share one drive and run in order: "existing folders are passed" relies on
    // D:\DEST\SUB, which the case before it made.
    const Case cases[] = {
        {"trailing backslash", "D:\\A\\B\\", {"D:\\A", "D:\\A\\B"}, nullptr},
        {"file name is not made",
         "D:\\DEST\\SUB\\FILE.TXT",
         {"D:\\DEST", "D:\\DEST\\SUB"},
         "D:\\DEST\\SUB\\FILE.TXT"},
        {"existing folders are passed",
         "D:\\DEST\\SUB\\MORE\\X",
         {"D:\\DEST\\SUB\\MORE"},
         "D:\\DEST\\SUB\\MORE\\X"},
        {"long names (checked below)", "D:\\Long Folder\\Sub Dir\\name.text", {}, nullptr},
        {"no backslash behind the third character", "D:\\NAME", {}, "D:\\NAME"},
    };
    for (const Case& c : cases) {
        // The function takes a writable buffer, hence the copy; the comparison after the call
        // requires every character to be back in place even if the path was cut up on the way.
        std::string buffer = c.path;
        CreatePathDirs(buffer.data());
        EXPECT_EQ(buffer, c.path) << c.name << ": path changed";
        for (const char* folder : c.folders) {
            EXPECT_TRUE(IsFolder(folder)) << c.name << ": " << folder;
        }
        if (c.notFolder != nullptr) {
            EXPECT_FALSE(IsFolder(c.notFolder)) << c.name;
        }
    }
    // Without long names the folders carry their 8.3 names on the disk.
    if (LongNames()) {
        EXPECT_TRUE(fs::is_directory(scratch_ / "Long Folder" / "Sub Dir"));
        EXPECT_FALSE(fs::exists(scratch_ / "Long Folder" / "Sub Dir" / "name.text"));
    } else {
        // "Long Folder" becomes Long_Folder and is cut to eight characters, LONG_FOL; "Sub Dir"
        // has seven and just swaps its space for an underscore.
        EXPECT_TRUE(IsFolder("D:\\LONG_FOL\\SUB_DIR"));
        EXPECT_FALSE(fs::exists(scratch_ / "Long Folder"));
    }
}

TEST_P(FolderTest, CreatePathDirsOnShortPathsDoesNothing) {
    const auto before = Listing(scratch_.Path());
    // The longest of these has three characters, so none holds a backslash behind the third, where
    // the first folder name could end.
    const char* paths[] = {"", "D", "D:", "D:\\", "\\\\\\"};
    for (const char* path : paths) {
        std::string buffer = path;
        // For the empty path data() still points at a terminating zero, so the call gets a proper
        // empty string.
        CreatePathDirs(buffer.data());
        EXPECT_EQ(buffer, path) << "\"" << path << "\"";
    }
    EXPECT_EQ(Listing(scratch_.Path()), before);
}

TEST_P(FolderTest, EnsureFolder) {
    // Paths under 4 characters make no call at all: "D:X" would be made in D:'s current folder.
    EXPECT_EQ(EnsureFolder("D:\\"), 0) << "drive root";
    EXPECT_EQ(EnsureFolder("D:X"), 0) << "three characters";
    EXPECT_EQ(EnsureFolder(""), 0) << "empty";
    EXPECT_TRUE(Listing(scratch_.Path()).empty()) << "a short path made something";

    // Three folders are made by this call and the result is still 1: it tells that the folder is
    // new and does not count folders.
    EXPECT_EQ(EnsureFolder("D:\\X\\Y\\Z"), 1) << "new folder with new ancestors";
    EXPECT_TRUE(IsFolder("D:\\X"));
    EXPECT_TRUE(IsFolder("D:\\X\\Y"));
    EXPECT_TRUE(IsFolder("D:\\X\\Y\\Z"));
    EXPECT_EQ(EnsureFolder("D:\\X\\Y\\Z"), 0) << "existing folder";
    EXPECT_EQ(EnsureFolder("D:\\X\\Y"), 0) << "existing ancestor";
    EXPECT_EQ(EnsureFolder("D:\\X\\W"), 1) << "new folder in an existing one";

    EXPECT_EQ(EnsureFolder("D:\\Program Files\\My Application"), 1) << "long names";
    if (LongNames()) {
        EXPECT_TRUE(fs::is_directory(scratch_ / "Program Files" / "My Application"));
    } else {
        // Both parts are mapped on their own: Program_Files is cut to Program_ and My_Application
        // to My_Appli.
        EXPECT_TRUE(IsFolder("D:\\PROGRAM_\\MY_APPLI"));
    }
}

// A folder part that ends in '/' still has a shorter parent, so the recursion ends.
TEST_P(FolderTest, EnsureFolderWithSlashesEnds) {
    // The result is left unchecked; what matters is that the call returns and both folders are
    // there.
    EnsureFolder("D:\\S\\T/");
    EXPECT_TRUE(IsFolder("D:\\S"));
    EXPECT_TRUE(IsFolder("D:\\S\\T"));
    CreateParentDirs("D:\\U/V/W");
    EXPECT_TRUE(IsFolder("D:\\U"));
}

// In spite of its name the function makes the last part of the path as well: P3 is a folder
// afterwards.
TEST_P(FolderTest, CreateParentDirsMakesTheWholeChain) {
    CreateParentDirs("D:\\P1\\P2\\P3");
    EXPECT_TRUE(IsFolder("D:\\P1\\P2\\P3"));
    CreateParentDirs("D:\\P1\\P2\\P3");  // all there: every MakeDir fails, nothing else happens
    EXPECT_TRUE(IsFolder("D:\\P1\\P2\\P3"));
    const auto before = Listing(scratch_.Path());
    CreateParentDirs("D:\\");
    CreateParentDirs("D:");
    EXPECT_EQ(Listing(scratch_.Path()), before);
}

TEST_P(FolderTest, MakeDirAndRemoveFile) {
    EXPECT_EQ(MakeDir("D:\\NEW"), 0) << "new folder";
    EXPECT_EQ(MakeDir("D:\\NEW"), -1) << "existing folder";
    // MakeDir makes a single level and fails when the parent is missing; building the chain is the
    // work of EnsureFolder and CreateParentDirs.
    EXPECT_EQ(MakeDir("D:\\MISSING\\NEW"), -1) << "missing parent";
    EXPECT_EQ(MakeDir("D:\\a folder with a long name"), 0) << "long name";
    if (LongNames()) {
        EXPECT_TRUE(fs::is_directory(scratch_ / "a folder with a long name"));
    } else {
        EXPECT_TRUE(IsFolder("D:\\A_FOLDER"));
        EXPECT_FALSE(fs::exists(scratch_ / "a folder with a long name"));
    }

    // A file made under the name the program would write it with.
    const char* fileName = "D:\\a long file name.text";
    // In the short form the base "a long file name" gives a_long_f and the extension "text" gives
    // tex. The file is written straight to the host, so RemoveFile has to arrive at this name by
    // itself.
    const std::string onDisk = LongNames() ? "a long file name.text" : "a_long_f.tex";
    ASSERT_TRUE(testsupport::WriteFileBytes(scratch_ / onDisk, {1, 2, 3}));
    EXPECT_EQ(RemoveFile(fileName), 0) << "existing file";
    EXPECT_FALSE(fs::exists(scratch_ / onDisk));
    EXPECT_EQ(RemoveFile(fileName), -1) << "file gone";
    EXPECT_EQ(RemoveFile("D:\\NOSUCH.TXT"), -1) << "missing file";
    EXPECT_EQ(RemoveFile("D:\\NEW"), -1) << "a folder is no file";
    EXPECT_TRUE(IsFolder("D:\\NEW"));
}

TEST_P(FolderTest, GetShortName) {
    char out[260];
    // Fills the buffer with a known letter and ends it with a zero, so that it can be compared as
    // a string of 259 letters to show whether a call touched it.
    std::memset(out, 'Q', sizeof out);
    out[sizeof out - 1] = '\0';
    const std::string untouched = out;

    if (LongNames()) {
        ASSERT_TRUE(testsupport::WriteFileBytes(scratch_ / "a long file name.text", {'o', 'k'}));
        // With long names a size below 80 is refused before anything is written; 80 is the
        // smallest size accepted.
        EXPECT_EQ(GetShortName("D:\\a long file name.text", out, 79), 0) << "size 79";
        EXPECT_EQ(std::string(out), untouched) << "size 79 left out as it was";

        const int length = GetShortName("D:\\a long file name.text", out, 80);
        ASSERT_GT(length, 0) << "size 80";
        const std::string shortName(out);
        EXPECT_EQ(length, static_cast<int>(shortName.size()));
        EXPECT_NE(shortName, "D:\\a long file name.text");
        EXPECT_EQ(shortName.find(' '), std::string::npos) << shortName;
        EXPECT_EQ(shortName.rfind("D:\\", 0), 0u) << shortName;
        // Opening the file by the returned name and reading its two bytes proves that the name
        // leads to the same file, whatever its exact spelling is.
        const int handle = _open(out, _O_RDONLY | _O_BINARY);
        ASSERT_GE(handle, 0) << "the short name opens: " << shortName;
        // Four zeroed bytes for a file of two leave a zero behind the data, which the string
        // comparison needs.
        char data[4] = {};
        EXPECT_EQ(_read(handle, data, sizeof data), 2);
        EXPECT_STREQ(data, "ok");
        _close(handle);

        std::strcpy(out, "kept?");
        EXPECT_EQ(GetShortName("D:\\no such file.text", out, 260), 0) << "missing file";

        // A short form longer than out: refused, nothing written behind size.
        std::string deep = "D:";
        fs::path host = scratch_.Path();
        // Each round adds 19 characters, so the long path comes to 2 + 190 + 14 = 206 and fits in
        // out, while the short form still has to exceed 79.
        for (int i = 0; i < 10; ++i) {
            const std::string folder = "long folder name " + std::to_string(i);
            deep += "\\" + folder;
            host /= folder;
        }
        fs::create_directories(host);
        ASSERT_TRUE(testsupport::WriteFileBytes(host / "the file.text", {'o', 'k'}));
        deep += "\\the file.text";
        const int full = GetShortName(deep.c_str(), out, 260);
        // A form of 79 characters and its zero would just fit in 80 bytes, so the refusal below is
        // tested only if the length is 80 or more.
        ASSERT_GE(full, 80) << "fixture: the short form must not fit in 80 bytes";
        EXPECT_EQ(full, static_cast<int>(std::strlen(out)));
        std::memset(out, 'Q', sizeof out);
        EXPECT_EQ(GetShortName(deep.c_str(), out, 80), 0) << "short form over size";
        // Unlike the refusal for size 79, this one leaves an empty string in out.
        EXPECT_EQ(out[0], '\0');
        // Compares the 180 bytes from index 80 to the end as raw characters, the zero byte having
        // been overwritten by the fill.
        EXPECT_EQ(std::string(out + 80, out + sizeof out), std::string(sizeof out - 80, 'Q'))
            << "wrote behind size";
    } else {
        // The path is already short; it is copied, cut to fit out.
        EXPECT_EQ(GetShortName("D:\\DEST\\FILE.TXT", out, 260), 16);
        EXPECT_STREQ(out, "D:\\DEST\\FILE.TXT");
        std::memset(out, 'Q', sizeof out);
        // Size counts the terminating zero: 8 bytes hold the seven characters of D:\DEST and the
        // zero at index 7, so index 8 must still be the fill.
        EXPECT_EQ(GetShortName("D:\\DEST\\FILE.TXT", out, 8), 7) << "size 8";
        EXPECT_STREQ(out, "D:\\DEST");
        EXPECT_EQ(out[8], 'Q') << "wrote behind size";
        EXPECT_EQ(GetShortName("D:\\DEST\\FILE.TXT", out, 79), 16) << "size 79 is no limit here";
        std::strcpy(out, "kept");
        // With size 0 there is no room even for the terminating zero, so out must keep its text.
        EXPECT_EQ(GetShortName("D:\\X", out, 0), 0) << "size 0";
        EXPECT_STREQ(out, "kept");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, FolderTest, ::testing::ValuesIn(kModes), ModeName);

// The long-file-name services on a system that lacks them: the carry flag comes back set and
// the operations report failure rather than success.
TEST(DosCallTest, CarryFlagOfAnUnsupportedService) {
    platform::files::ResetForTests();
    ResetGlobalState();
    testsupport::ScratchFolder scratch(SFX_TEST_TMP, "fs_long_name_call");
    platform::files::MapDrive('D', scratch.Path().string());
    platform::files::SetWindowsVersion(3, 10);
    // Set against the version on purpose: MakeDir and GetShortName now take the long-name way on a
    // system that does not offer it.
    longNames = 1;

    union _REGS registers = {};
    struct _SREGS segments = {};
    const char path[] = "D:\\NEW";
    // The service expects the path's address in DS:DX, so segment and offset are passed in
    // separate records.
    segments.ds = _FP_SEG(path);
    registers.x.dx = _FP_OFF(path);
    EXPECT_EQ(CallDos(0x7139, &registers, &segments), 0) << "7139h without long names";
    // The record started zeroed, so a carry flag that is set can only have come from the call.
    EXPECT_NE(registers.x.cflag, 0) << "returned registers replace the record";
    EXPECT_EQ(MakeDir("D:\\NEW"), -1);
    EXPECT_FALSE(fs::exists(scratch.Path() / "NEW"));
    char out[260] = "x";
    EXPECT_EQ(GetShortName("D:\\", out, 260), 0);

    platform::files::SetWindowsVersion(3, 95);
    // The first call replaced the registers, so they are cleared and the path's address is set
    // again before the second.
    registers = {};
    segments.ds = _FP_SEG(path);
    registers.x.dx = _FP_OFF(path);
    EXPECT_EQ(CallDos(0x7139, &registers, &segments), 1) << "7139h with long names";
    EXPECT_TRUE(fs::is_directory(scratch.Path() / "NEW"));
    // There is no fixture here, so the test undoes its own settings.
    ResetGlobalState();
    platform::files::ResetForTests();
}

}  // namespace
