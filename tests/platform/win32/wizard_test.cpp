// The archive as a Windows program: archives built with the Windows program in front, run under
// Wine on Xvfb, the wizard driven by keystrokes as a person would (wizard_driver.sh: each window
// waited for by its title, each page by a control it shows, then focused and sent keys), and
// the files on Wine's drive C: compared with the members: bytes, date and time, the read-only
// bit. Every test keeps a picture of each page and prompt it met in test-output/wine/<test>.
//
// Wine runs with TZ=UTC, so the members' MS-DOS times, local times as Windows keeps them, are
// the files' UTC times on the host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mksfx/builder.h"
#include "mksfx/format/windows_programs.h"
#include "support/scratch.h"
#include "support/volume_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPrefix = SFX_WINE_PREFIX;
const fs::path kDriveC = kPrefix / "drive_c";
// Titles as the driver takes them: regular expressions without spaces.
constexpr const char* kMainTitle = "^Kalvero.Selbstentpackendes.Archiv$";

// 2001-09-11 13:45:30 and 1999-12-31 23:59:58 in MS-DOS form.
constexpr uint16_t kDate = ((2001 - 1980) << 9) | (9 << 5) | 11;
constexpr uint16_t kTime = (13 << 11) | (45 << 5) | (30 / 2);
constexpr uint16_t kOtherDate = ((1999 - 1980) << 9) | (12 << 5) | 31;
constexpr uint16_t kOtherTime = (23 << 11) | (59 << 5) | (58 / 2);

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

std::vector<uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string ReadText(const fs::path& path) {
    const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

mksfx::Member File(std::string name, std::vector<uint8_t> data, int method = -1,
                   uint8_t attributes = 0x20, uint16_t date = kDate, uint16_t time = kTime) {
    mksfx::Member m;
    m.name = std::move(name);
    m.data = std::move(data);
    m.method = method;
    m.attributes = attributes;
    m.dosDate = date;
    m.dosTime = time;
    return m;
}

mksfx::Member Folder(std::string name) {
    mksfx::Member m;
    m.name = std::move(name);
    m.folder = true;
    m.dosDate = kDate;
    m.dosTime = kTime;
    return m;
}

// The host time of an MS-DOS date and time, read as UTC.
time_t HostTime(uint16_t date, uint16_t time) {
    std::tm t{};
    t.tm_year = (date >> 9) + 80;
    t.tm_mon = ((date >> 5) & 0x0F) - 1;
    t.tm_mday = date & 0x1F;
    t.tm_hour = time >> 11;
    t.tm_min = (time >> 5) & 0x3F;
    t.tm_sec = (time & 0x1F) * 2;
    return timegm(&t);
}

// Deflated and stored members, folders, names with umlauts, an empty file, a read-only one.
std::vector<mksfx::Member> Sample() {
    std::string letter;
    for (int line = 0; line < 300; ++line)
        letter += "Zeile " + std::to_string(line) + ": Sehr geehrte Damen und Herren\r\n";
    return {
        Folder("Dokumente/"),
        File("Dokumente/Brief.txt", Text(letter), 8),
        File("Dokumente/\xC3\x9C"
             "bersicht.txt",
             Text("Inhalt: Brief, Zufall\r\n"), 8, 0x20, kOtherDate, kOtherTime),
        Folder("Gr\xC3\xB6\xC3\x9F"
               "e/"),
        File("Gr\xC3\xB6\xC3\x9F"
             "e/\xC3\x86r\xC3\xB8.bin",
             testsupport::NoiseBytes(70000, 1), 0),
        File("Leer.txt", {}),
        File("Liesmich.txt", Text("Bitte lesen.\r\n"), -1, 0x21),
    };
}

class WizardUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"wine", "wineserver", "xvfb-run", "xdotool", "import"}) {
            if (!HaveTool(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/packages.sh installs wine, "
                             << "wine64, wine32:i386, xvfb, xdotool and imagemagick)";
        }
        if (mksfx::WindowsProgram(mksfx::BuiltInProgram::kWindowsI686).empty())
            GTEST_SKIP() << "this build carries no Windows programs (it was made without "
                            "mingw-w64)";
        if (!fs::is_directory(kDriveC / "windows"))
            GTEST_SKIP() << "no Wine prefix in " << kPrefix
                         << " (the test WinePrefix.Made makes it)";
        name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = kDriveC / name_;
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        shots_ = fs::path(SFX_TEST_OUTPUT) / "wine" / name_;
        fs::remove_all(shots_);
        fs::create_directories(shots_);
    }

    // A run that passed leaves its pictures; its archives and files go (some 300 MB of them).
    void TearDown() override {
        if (!HasFailure() && !folder_.empty()) fs::remove_all(folder_);
    }

    // The folder as the program under Wine names it.
    std::string Dos(const std::string& below = "") const {
        return "C:\\" + name_ + (below.empty() ? "" : "\\" + below);
    }

    // Builds folder_/SETUP.EXE (and its further volumes) with the Windows program in front.
    std::vector<std::string> Build(mksfx::Options options,
                                   const std::vector<mksfx::Member>& members) {
        if (options.program == mksfx::BuiltInProgram::kDefault)
            options.program = mksfx::BuiltInProgram::kWindowsI686;
        options.encryptionSeed = 5;
        std::string error;
        std::vector<std::string> volumes;
        EXPECT_TRUE(mksfx::BuildFromMembers(options, (folder_ / "SETUP.EXE").string(), members,
                                            &error, &volumes))
            << error;
        return volumes;
    }

    // The steps from the start to the extraction begun: the welcome page, the folder page (its
    // folder there already, so that no question comes), then the given steps.
    std::vector<std::string> ToTheExtraction(const std::vector<std::string>& then) const {
        std::vector<std::string> steps = {
            "run " + folder_.string() + " SETUP.EXE",
            std::string("window ") + kMainTitle,
            "control Weiter >",
            "key Return",
            "control < Zur\xC3\xBC"
            "ck",
            "key Return",
        };
        steps.insert(steps.end(), then.begin(), then.end());
        return steps;
    }

    // Runs the driver on the steps under Xvfb; fails the test when a step failed. The displays
    // are looked for from :150 on, apart from the other tests' (xvfb-run -a starts at :99 and
    // two runs that start at once may pick the same).
    void Drive(const std::vector<std::string>& steps,
               const std::string& probeArchitecture = "i686") {
        std::ofstream(shots_ / "steps.txt") << [&] {
            std::string text;
            for (const std::string& step : steps) text += step + "\n";
            return text;
        }();
        const std::string command =
            "WINEPREFIX='" + kPrefix.string() + "' SFX_WINDOW_PROBE='" + SFX_WINDOWS_BUILD_DIR +
            "/" + probeArchitecture +
            "/window_probe.exe' xvfb-run -a -n 150 -s '-screen 0 800x600x24' " + "bash '" +
            SFX_SOURCE_DIR + "/tests/platform/win32/wizard_driver.sh' '" +
            (shots_ / "steps.txt").string() + "' '" + shots_.string() + "' > '" +
            (shots_ / "driver.log").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string log = ReadText(shots_ / "driver.log");
        EXPECT_EQ(status, 0) << log << "pictures in " << shots_;
        EXPECT_NE(log.find("all steps done"), std::string::npos) << log;
        std::cout << "pictures of the run in " << shots_ << "\n";
    }

    // Every member in dest: the files with their bytes, date, time and read-only bit, the
    // folders as folders; `except` names members expected otherwise.
    void ExpectMembers(const fs::path& dest, const std::vector<mksfx::Member>& members,
                       const std::vector<std::string>& except = {}) const {
        for (const mksfx::Member& m : members) {
            if (std::find(except.begin(), except.end(), m.name) != except.end()) continue;
            const fs::path path = dest / fs::u8path(m.name);
            if (m.folder) {
                EXPECT_TRUE(fs::is_directory(path)) << m.name;
                continue;
            }
            struct stat status {};
            if (stat(path.c_str(), &status) != 0) {
                ADD_FAILURE() << m.name << " is missing in " << dest;
                continue;
            }
            EXPECT_TRUE(testsupport::ReadFileBytes(path) == m.data) << m.name << " differs";
            EXPECT_EQ(status.st_mtime, HostTime(m.dosDate, m.dosTime)) << m.name << "'s time";
            EXPECT_EQ((status.st_mode & S_IWUSR) == 0, (m.attributes & 0x01) != 0)
                << m.name << "'s read-only bit";
        }
    }

    std::string name_;
    fs::path folder_;
    fs::path shots_;
};

// The whole wizard: the welcome page, the folder page, the question to make the folder, the
// finished page; "Fertig" opens the file to run, which Wine's notepad shows.
TEST_F(WizardUnderWine, EveryPageThenTheFileToRunOpens) {
    mksfx::Options options;
    options.settings.title = "Beispielarchiv";
    options.settings.intro = "Ein Archiv f\xC3\xBCr die Tests unter Wine.\nZweite Zeile.";
    options.settings.defaultFolder = Dos("Ziel");
    options.settings.runAfter = "Liesmich.txt";
    const std::vector<mksfx::Member> members = Sample();
    Build(options, members);
    Drive({
        "run " + folder_.string() + " SETUP.EXE",
        std::string("window ") + kMainTitle,
        "control Weiter >",
        "shot welcome",
        "key Return",
        "control < Zur\xC3\xBC"
        "ck",
        "shot folder",
        "key Return",
        "window ^Zielordner$ question",
        "key Return",
        "control Fertig",
        "shot finished",
        "key Return",
        "window Liesmich notepad",
        "ended 1",
        "stop",
    });
    ExpectMembers(folder_ / "Ziel", members);
}

// The same archive with the x86-64 program; the destination is there already, so no question.
TEST_F(WizardUnderWine, TheX8664ProgramExtractsTheSame) {
    mksfx::Options options;
    options.program = mksfx::BuiltInProgram::kWindowsX8664;
    options.settings.defaultFolder = Dos("Ziel");
    fs::create_directories(folder_ / "Ziel");
    const std::vector<mksfx::Member> members = Sample();
    Build(options, members);
    Drive(ToTheExtraction({
              "control Fertig",
              "shot finished",
              "key Return",
              "ended 1",
          }),
          "x86-64");
    ExpectMembers(folder_ / "Ziel", members);
}

// An encrypted archive: a wrong password is asked for again, the right one opens every member.
TEST_F(WizardUnderWine, ThePasswordIsAskedForUntilItFits) {
    mksfx::Options options;
    options.password = "Geheim";
    options.settings.defaultFolder = Dos("Ziel");
    fs::create_directories(folder_ / "Ziel");
    const std::vector<mksfx::Member> members = Sample();
    Build(options, members);
    Drive(ToTheExtraction({
        std::string("window ") + kMainTitle + " password",
        "type Falsch",
        "key Return",
        std::string("window ") + kMainTitle,
        "type Geheim",
        "key Return",
        "control Fertig",
        "key Return",
        "ended 1",
    }));
    ExpectMembers(folder_ / "Ziel", members);
}

// Files that exist: "Ja" replaces the first, "Nein" keeps the second.
TEST_F(WizardUnderWine, TheOverwriteQuestionReplacesOrKeeps) {
    mksfx::Options options;
    options.settings.confirmOverwrite = true;
    options.settings.defaultFolder = Dos("Ziel");
    const std::vector<mksfx::Member> members = {
        File("Erste.txt", Text("neu 1\r\n")),
        File("Zweite.txt", Text("neu 2\r\n")),
        File("Dritte.txt", Text("neu 3\r\n")),
    };
    fs::create_directories(folder_ / "Ziel");
    std::ofstream(folder_ / "Ziel/Erste.txt") << "alt 1";
    std::ofstream(folder_ / "Ziel/Zweite.txt") << "alt 2";
    Build(options, members);
    Drive(ToTheExtraction({
        "window berschreiben.Confirmieren$ overwrite",
        "key Return",
        "window berschreiben.Confirmieren$",
        "key alt+n",
        "control Fertig",
        "key Return",
        "ended 1",
    }));
    ExpectMembers(folder_ / "Ziel", members, {"Zweite.txt"});
    EXPECT_EQ(ReadText(folder_ / "Ziel/Zweite.txt"), "alt 2");
}

// A spanned set whose second volume lies elsewhere: the program asks where, and goes on there.
TEST_F(WizardUnderWine, ThePartLocationPromptFindsTheNextVolume) {
    mksfx::Options options;
    options.spanSize = 200000;
    options.settings.defaultFolder = Dos("Ziel");
    fs::create_directories(folder_ / "Ziel");
    std::vector<mksfx::Member> members = Sample();
    members.push_back(File("Mehr.bin", testsupport::NoiseBytes(120000, 2), 0));
    const std::vector<std::string> volumes = Build(options, members);
    ASSERT_EQ(volumes.size(), 2u);
    fs::create_directories(folder_ / "Teile");
    fs::rename(volumes[1], folder_ / "Teile/SETUP2.EXE");
    Drive(ToTheExtraction({
        std::string("window ") + kMainTitle + " part",
        "type " + Dos("Teile\\SETUP2.EXE"),
        "key Return",
        "control Fertig",
        "key Return",
        "ended 1",
    }));
    ExpectMembers(folder_ / "Ziel", members);
}

// "Abbrechen" (Escape) while a large member is written, confirmed with "Abbreche&n": the walk
// stops inside that member; what came before it is whole, nothing after it is made.
TEST_F(WizardUnderWine, AbbrechenDuringALargeMemberStopsTheRun) {
    mksfx::Options options;
    options.settings.defaultFolder = Dos("Ziel");
    fs::create_directories(folder_ / "Ziel");
    const std::vector<mksfx::Member> members = {
        File("Vorher.txt", Text("vorher\r\n")),
        File("Gross.bin", testsupport::NoiseBytes(size_t{160} << 20, 3), 0),
        File("Nachher.txt", Text("nachher\r\n")),
    };
    Build(options, members);
    Drive(ToTheExtraction({
        "exists " + (folder_ / "Ziel/Gross.bin").string(),
        "snap progress",
        "key Escape",
        "window ^Entpackung.Abbrechen$ abandon",
        "key alt+n",
        "ended 1",
    }));
    ExpectMembers(folder_ / "Ziel", members, {"Gross.bin", "Nachher.txt"});
    EXPECT_LT(
        fs::exists(folder_ / "Ziel/Gross.bin") ? fs::file_size(folder_ / "Ziel/Gross.bin") : 0,
        members[1].data.size())
        << "the large member was written whole before the question came";
    EXPECT_FALSE(fs::exists(folder_ / "Ziel/Nachher.txt"));
}

}  // namespace
