// WinMain as the program's start runs it: the version test, the default destination, the
// exit statuses, what shutdown gives back, and a start whose own file cannot be read.
#include <io.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "platform/windowing/windowing.h"

#include <filesystem>
#include <string>

#include "platform/files/dos_environment.h"
#include "platform/loader/program_start.h"
#include "platform/user/idle_hook.h"
#include "platform/user/inspect.h"
#include "common/globals.h"
#include "common/ui_strings.h"
#include "ui/wizard_run.h"

namespace {

namespace fs = std::filesystem;
using wizardtest::IdleSteps;
using wizardtest::WizardRun;

class WinMainTest : public WizardRun {
protected:
    // Runs the program until its welcome page is shown, then ends it with Escape.
    int RunToWelcomePage(const std::string& archive) {
        IdleSteps steps;
        steps.Then([] { return page == 0 && wizardtest::Settled(hwndMain); }).Do([] {
            wizardtest::PressKey(platform::screen::Key::Escape);
        });
        return RunSteps(archive, steps);
    }
};

struct VersionCase {
    int major, minor;
    int16_t longNames;
};

TEST_F(WinMainTest, WindowsVersionDecidesLongNames) {
    const std::string archive = SmallArchive("D:\\");
    const VersionCase cases[] = {{3, 0, 0},  {3, 10, 0}, {3, 11, 0},
                                 {3, 12, 1}, {3, 95, 1}, {4, 0, 1}};
    for (const VersionCase& c : cases) {
        platform::files::SetWindowsVersion(c.major, c.minor);
        longNames = 0;
        EXPECT_EQ(RunToWelcomePage(archive), 1);
        EXPECT_EQ(longNames, c.longNames) << c.major << "." << c.minor;
    }
}

// The settings' folder comes first, then TEMP, then C:\. Each value is taken as it stands.
TEST_F(WinMainTest, DefaultDestination) {
    struct Case {
        const char* name;
        std::string folder;  // the settings' default folder
        const char* temp;    // TEMP as the host has it; null: unset
        std::string destination;
    } cases[] = {
        {"settings", "a:\\", "D:\\TEMP", "a:\\"},
        {"TEMP", "", "D:\\TEMP\\", "D:\\TEMP\\"},
        {"neither", "", nullptr, "C:\\"},
    };
    const char* tmpdir = getenv("TMPDIR");
    const std::string savedTmpdir = tmpdir ? tmpdir : "";
    fs::create_directories(Host("C"));
    for (const Case& c : cases) {
        const std::string archive = SmallArchive(c.folder);
        platform::files::ClearTempVariable();
        if (c.temp) {
            setenv("TEMP", c.temp, 1);
        } else {
            // Without TEMP or TMPDIR the layer offers /tmp, unless no drive shows it.
            unsetenv("TMPDIR");
            platform::files::MapDrive('C', Host("C").string());
        }
        EXPECT_EQ(RunToWelcomePage(archive), 1) << c.name;
        EXPECT_EQ(std::string(destPath), c.destination) << c.name;
    }
    platform::files::ClearTempVariable();
    if (!savedTmpdir.empty()) setenv("TMPDIR", savedTmpdir.c_str(), 1);
}

// A TEMP longer than destPath holds is cut to 259 characters. The layer's start offers no such
// value, so the program is started here without it.
TEST_F(WinMainTest, LongTempIsCut) {
    const std::string archive = SmallArchive("");
    const std::string longTemp = "D:\\" + std::string(300, 'T');
    platform::windowing::StartWindowing(nullptr);
    platform::files::SetModulePath(archive);
    setenv("TEMP", longTemp.c_str(), 1);
    platform::user::SetIdleHook([] { wizardtest::PressKey(platform::screen::Key::Escape); });
    char commandLine[] = "";
    EXPECT_EQ(WinMain(platform::loader::ProgramInstance(), nullptr, commandLine, SW_SHOWNORMAL), 1);
    platform::user::SetIdleHook(nullptr);
    platform::files::ClearTempVariable();
    EXPECT_EQ(std::string(destPath), longTemp.substr(0, 259));
}

TEST_F(WinMainTest, ClassThatCannotBeRegisteredEndsAtOnce) {
    platform::windowing::StartWindowing(nullptr);
    WNDCLASS taken = {};
    taken.lpfnWndProc = DefWindowProc;
    taken.lpszClassName = UiStrings[kTextProgramName];
    ASSERT_NE(RegisterClass(&taken), 0);
    platform::files::SetModulePath(SmallArchive("D:\\"));
    char commandLine[] = "";
    EXPECT_EQ(WinMain(platform::loader::ProgramInstance(), nullptr, commandLine, SW_SHOWNORMAL), 0);
    EXPECT_EQ(archiveHandle, -1) << "the settings are not read";
    EXPECT_EQ(hwndMain, nullptr) << "no window is made";
}

// The wizard's class and window as start-up makes them: the program's icon (its resources are
// registered for its instance), the arrow, the button-face brush, 4 extra bytes; a popup with
// caption, system menu and sizing frame, shown by its own WM_CREATE.
TEST_F(WinMainTest, ClassAndWindow) {
    const std::string archive = SmallArchive("D:\\");
    IdleSteps steps;
    steps.Then([] { return page == 0 && wizardtest::Settled(hwndMain); })
        .Do([] {
            WNDCLASS wizard = {};
            ASSERT_TRUE(GetClassInfo(hInst, UiStrings[kTextProgramName], &wizard));
            EXPECT_EQ(wizard.style, 0);
            EXPECT_NE(wizard.hIcon, nullptr) << "icon 100 of the program";
            EXPECT_EQ(wizard.hIcon, LoadIcon(hInst, MAKEINTRESOURCE(100)));
            EXPECT_EQ(wizard.hCursor, LoadCursor(nullptr, IDC_ARROW));
            EXPECT_EQ(wizard.hbrBackground, hbrFace);
            EXPECT_EQ(wizard.cbClsExtra, 0);
            EXPECT_EQ(wizard.cbWndExtra, 4);
            EXPECT_EQ(static_cast<DWORD>(GetWindowLong(hwndMain, GWL_STYLE)),
                      0x80CC0000u | WS_VISIBLE);
            char caption[80];
            GetWindowText(hwndMain, caption, sizeof caption);
            EXPECT_STREQ(caption, "Kalvero Selbstentpackendes Archiv");
            EXPECT_EQ(GetActiveWindow(), hwndMain);
        })
        .Do([] { wizardtest::PressKey(platform::screen::Key::Escape); });
    EXPECT_EQ(RunSteps(archive, steps), 1);
}

TEST_F(WinMainTest, ShutdownGivesBackWhatStartUpMade) {
    int16_t opened = -1;  // archiveHandle while the wizard runs
    IdleSteps steps;
    steps.Then([] { return page == 0 && wizardtest::Settled(hwndMain); }).Do([&opened] {
        opened = archiveHandle;
        wizardtest::PressKey(platform::screen::Key::Escape);
    });
    EXPECT_EQ(RunSteps(SmallArchive("D:\\"), steps), 1);
    ASSERT_GE(opened, 0);
    EXPECT_EQ(_lseek(opened, 0, SEEK_CUR_), -1) << "the archive is closed";
    EXPECT_EQ(archiveHandle, -1);
    EXPECT_FALSE(DeleteObject(hfontTitle)) << "the title font is deleted";
    EXPECT_FALSE(DeleteObject(hbrFace)) << "the brush is deleted";
    EXPECT_FALSE(DeleteObject(hpenRule)) << "the pen is deleted";
    EXPECT_FALSE(IsWindow(hwndMain));
}

// The program's own file cannot be read: it still starts, with empty settings and no counts,
// and ends as usual.
TEST_F(WinMainTest, OwnFileThatCannotBeOpened) {
    const std::string missing = Host("FEHLT.EXE").string();
    IdleSteps steps;
    steps.Then([] { return page == 0 && wizardtest::Settled(hwndMain); })
        .Do([] {
            EXPECT_EQ(archiveHandle, -1);
            EXPECT_STREQ(title, "");
            EXPECT_EQ(entryCount, 0);
            const auto texts = platform::user::DrawnTexts(hwndMain);
            EXPECT_NE(std::find(texts.begin(), texts.end(),
                                "Dieses Archiv enth\xE4lt 0 Datei(en) mit insgesammt 0 bytes"),
                      texts.end());
        })
        .Do([] { wizardtest::PressKey(platform::screen::Key::Escape); });
    EXPECT_EQ(RunSteps(missing, steps), 1);
}

}  // namespace
