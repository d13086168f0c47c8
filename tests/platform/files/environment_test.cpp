// Start-up from the host: TEMP in its DOS form, SFX_WINVER, SFX_DRIVE_x and the current folder.
#include <direct.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files_fixture.h"

namespace {

using filestest::FilesTest;
using filestest::ScopedVariable;

// Writes host environment variables, runs InitializeFromHost and checks what DOS-side calls then
// report. FilesTest has already mapped D: to the scratch folder, so host paths below it come back
// as D: paths. TEMP is both the input and the output of a start, so ClearTempVariable must come
// between starts that are to see different sources.
class EnvironmentTest : public FilesTest {
protected:
    // The ScopedVariable members are destroyed after this runs, so the host's own values go back
    // last.
    void TearDown() override {
        platform::files::ClearTempVariable();
        FilesTest::TearDown();
    }

    static std::string Temp() {
        const char* value = std::getenv("TEMP");
        return value ? value : "(unset)";
    }

    ScopedVariable temp_{"TEMP", nullptr};
    ScopedVariable tmpdir_{"TMPDIR", nullptr};
    ScopedVariable version_{"SFX_WINVER", nullptr};
};

TEST_F(EnvironmentTest, TempBecomesTheDosPathOfTheHostsTemporaryFolder) {
    Folder("Temp Folder");
    Folder("tmpdir");
    setenv("TEMP", Host("Temp Folder").c_str(), 1);
    setenv("TMPDIR", Host("tmpdir").c_str(), 1);
    platform::files::InitializeFromHost();
    EXPECT_EQ(Temp(), "D:\\Temp Folder") << "the host's TEMP first, on the drive that shows it";
    platform::files::InitializeFromHost();
    EXPECT_EQ(Temp(), "D:\\Temp Folder") << "a second start takes the host's value, not its own";

    // Forgets the host's value along with the DOS one; otherwise the next start would yield Temp
    // Folder again instead of passing on to TMPDIR.
    platform::files::ClearTempVariable();
    EXPECT_EQ(Temp(), "(unset)");
    platform::files::InitializeFromHost();
    EXPECT_EQ(Temp(), "D:\\tmpdir") << "then TMPDIR";

    platform::files::ClearTempVariable();
    unsetenv("TMPDIR");
    platform::files::InitializeFromHost();
    EXPECT_EQ(Temp(), platform::files::DosPathOf("/tmp")) << "then /tmp";
    EXPECT_NE(Temp(), "C:\\") << "never the root of C:";
    EXPECT_EQ(Temp().substr(0, 3), "C:\\");
}

TEST_F(EnvironmentTest, TempHasItsShortFormWithoutLongNames) {
    Folder("Temp Folder");
    setenv("TEMP", Host("Temp Folder").c_str(), 1);
    setenv("SFX_WINVER", "3.10", 1);
    platform::files::InitializeFromHost();
    // The space is dropped, the rest upper-cased and cut to six characters before ~1.
    EXPECT_EQ(Temp(), "D:\\TEMPFO~1");
}

TEST_F(EnvironmentTest, ATempThatIsADosPathAlreadyStays) {
    setenv("TEMP", "E:\\TEMP", 1);
    platform::files::InitializeFromHost();
    EXPECT_EQ(Temp(), "E:\\TEMP");
}

TEST_F(EnvironmentTest, SfxWinverChoosesTheVersion) {
    struct Case {
        const char* value;
        WORD windows;
    };
    // The major version is the low byte and the minor the high one: 3.10 gives 10 = 0x0A over 3,
    // so 0x0A03. A lone minor digit 1 counts as 10.
    const Case cases[] = {
        {"3.10", 0x0A03}, {"3.1", 0x0A03},  {"3.95", 0x5F03},
        {"4.0", 0x0004},  {"junk", 0x5F03}, {"3.", 0x5F03},
    };
    for (const auto& c : cases) {
        // Unparsable values keep the version already set, so without this reset "junk" would show
        // 4.0 from the case before.
        platform::files::SetWindowsVersion(3, 95);
        setenv("SFX_WINVER", c.value, 1);
        platform::files::InitializeFromHost();
        EXPECT_EQ(LOWORD(GetVersion()), c.windows) << c.value;
    }
}

TEST_F(EnvironmentTest, StartTakesDrivesAndTheCurrentFolderFromTheHost) {
    Folder("floppy");
    Folder("Sub");
    ScopedVariable floppy("SFX_DRIVE_A", Host("floppy").c_str());
    // Must precede the start, which reads the working folder; TearDown leaves Sub before deleting
    // it.
    ASSERT_EQ(chdir(Host("Sub").c_str()), 0);
    platform::files::InitializeFromHost();
    EXPECT_EQ(platform::files::HostPathOf("A:\\DISK2.EXE"),
              (root_ / "floppy" / "DISK2.EXE").string());
    // Drives count from 1 for A:, so 4 is D:.
    EXPECT_EQ(_getdrive(), 4) << "the longest drive that shows the working folder";
    char buffer[_MAX_PATH];
    EXPECT_STREQ(_getcwd(buffer, sizeof buffer), "D:\\Sub");
}

}  // namespace
