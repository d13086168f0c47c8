// sfx, the command that runs an archive on the layer: its options, its exit statuses and its
// one-line messages, run as a user runs it (a child process without a display).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/sample.h"
#include "mksfx/builder.h"
#include "support/scratch.h"
#include "support/volume_files.h"

namespace {

namespace fs = std::filesystem;

using e2e::Lines;
using e2e::Outcome;

class Sfx : public ::testing::Test {
protected:
    Sfx() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {}

    // SETUP.EXE in the scratch folder: one member, the default folder given.
    std::string Archive(const std::string& defaultFolder = "") {
        mksfx::Options options;
        options.settings.title = "Testarchiv";
        options.settings.defaultFolder = defaultFolder;
        mksfx::Member member;
        member.name = "LangerDateiname.txt";
        member.data = {'L', 'a', 'n', 'g'};
        std::string error;
        const std::string path = (folder_ / "SETUP.EXE").string();
        EXPECT_TRUE(mksfx::BuildFromMembers(options, path, {member}, &error)) << error;
        return path;
    }

    std::string Script(const std::string& text) {
        const fs::path path = folder_ / "script.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    Outcome Run(const std::vector<std::string>& arguments,
                const std::vector<std::string>& extra = {}) {
        return e2e::RunSfx(folder_.Path(), arguments, extra);
    }

    testsupport::ScratchFolder folder_;
};

TEST_F(Sfx, HelpAndVersion) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: sfx [OPTION]... ARCHIVE\n", 0), 0u) << help.out;
    for (const char* option :
         {"--headless", "--script FILE", "--winver", "--drive L=DIR", "--screen WxH", "--scale N",
          "--unattended DIR", "--overwrite WHAT", "--password-file FILE", "--report", "--run-after",
          "-q, --quiet", "-h, --help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(Run({"-h"}).out, help.out);
    EXPECT_EQ(help.err, "");

    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // GNU's form: the name and the version, then one line of what the program is.
    EXPECT_EQ(version.out.rfind("sfx 1.0\n", 0), 0u) << version.out;
    EXPECT_EQ(Lines(version.out), 2u) << version.out;
}

// --help-script: the language, the program's controls, and an example that works as printed: run
// on an encrypted archive into a folder that already holds one of its files, it extracts every
// member, keeps that file and types the password.
TEST_F(Sfx, HelpScriptAndItsExample) {
    const Outcome help = Run({"--help-script"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* part :
         {"wait CAPTION", "settext ID TEXT", "key NAME", "on TEXT -> ACTION", "timeout SECONDS",
          "103  the folder field", "111, the password field", "\"Weiter >\"", "Example:"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    std::string example;  // the indented lines after "Example:"
    std::istringstream lines(help.out.substr(help.out.find("Example:")));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  ", 0) == 0) example += line.substr(2) + "\n";
    const fs::path out = folder_ / "Ausgabe";
    const std::string dosOut = e2e::OnDriveC(out);
    ASSERT_NE(example.find("C:\\AUSGABE"), std::string::npos) << example;
    example.replace(example.find("C:\\AUSGABE"), std::string("C:\\AUSGABE").size(), dosOut);

    e2e::BuildSample(folder_ / "GEHEIM.EXE",
                     e2e::SampleKind().Encrypted("Geheim").AskingBeforeOverwriting());
    fs::create_directories(out);
    testsupport::WriteFileBytes(out / "Liesmich.txt", e2e::Bytes("alt"));
    const Outcome run =
        Run({"--headless", "--script", Script(example), (folder_ / "GEHEIM.EXE").string()});
    EXPECT_EQ(run.status, 0) << run.err << example;
    e2e::ExpectSampleIn(out, "the help's example", {"Liesmich.txt"});
    EXPECT_EQ(e2e::ReadText(out / "Liesmich.txt"), "alt");
}

// The program starts in the archive's own folder; the paths of the command line (the script,
// its pictures) are still taken from where sfx was started.
TEST_F(Sfx, RelativePathsAreTakenFromWhereSfxStarted) {
    fs::create_directories(folder_ / "unten");
    const std::string archive = Archive();
    fs::rename(archive, folder_ / "unten" / "SETUP.EXE");
    std::ofstream(folder_ / "schritte.txt")
        << "wait Kalvero Selbstentpackendes Archiv\nshot bild.png\nkey Escape\n";
    const Outcome outcome = Run({"--headless", "--script", "schritte.txt", "unten/SETUP.EXE"});
    EXPECT_EQ(outcome.status, 4) << outcome.err;  // Escape on the first page: cancelled
    EXPECT_TRUE(fs::exists(folder_ / "bild.png"));
    EXPECT_FALSE(fs::exists(folder_ / "unten" / "bild.png"));
}

TEST_F(Sfx, UsageErrors) {
    const std::string archive = Archive();
    const struct {
        std::vector<std::string> arguments;
        const char* message;  // the first line on stderr
    } cases[] = {
        {{}, "sfx: missing ARCHIVE"},
        {{archive, archive}, "sfx: unexpected argument"},
        {{"--frobnicate", archive}, "unrecognized option"},
        {{"--script"}, "requires an argument"},
        {{"--winver", "3.11", archive}, "sfx: --winver takes 3.10 or 3.95, not '3.11'"},
        {{"--drive", "1=/tmp", archive}, "sfx: --drive takes L=DIR"},
        {{"--drive", "E", archive}, "sfx: --drive takes L=DIR"},
        {{"--screen", "100x100", archive}, "sfx: --screen takes WxH"},
        {{"--screen", "800", archive}, "sfx: --screen takes WxH"},
        {{"--scale", "0", archive}, "sfx: --scale takes a whole number from 1 to 8"},
        {{"--scale", "2x", archive}, "sfx: --scale takes a whole number from 1 to 8"},
        {{"--headless", archive}, "sfx: --headless needs --script FILE"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, 64) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("Try 'sfx --help' for more information."), std::string::npos)
            << c.message;
        EXPECT_EQ(outcome.out, "") << c.message;
    }
}

// Inputs that cannot be read: one line naming the file, and the program is not started.
TEST_F(Sfx, InputsThatCannotBeRead) {
    const std::string archive = Archive();
    const std::string missing = (folder_ / "FEHLT.EXE").string();
    fs::create_directories(folder_ / "ORDNER");
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{missing}, 66, "sfx: " + missing + ": No such file or directory\n"},
        {{(folder_ / "ORDNER").string()},
         66,
         "sfx: " + (folder_ / "ORDNER").string() + ": is a folder\n"},
        {{"--drive", "E=" + missing, archive},
         66,
         "sfx: " + missing + ": no such folder (--drive E=)\n"},
        {{"--headless", "--script", missing, archive},
         66,
         "sfx: " + missing + ": No such file or directory\n"},
        {{"--drive", "C=" + (folder_ / "ORDNER").string(), archive},
         64,
         "sfx: " + archive + ": on no drive (map a folder holding it with --drive)\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.message;
        EXPECT_EQ(outcome.err, c.message);
    }
}

TEST_F(Sfx, ScriptThatDoesNotParse) {
    const Outcome outcome = Run({"--headless", "--script", Script("wink Hallo\n"), Archive()});
    EXPECT_EQ(outcome.status, 65);
    EXPECT_EQ(Lines(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("line 1"), std::string::npos) << outcome.err;
}

// Files that are no such archive are refused before the program starts: it would show an empty
// wizard for them and extract nothing.
TEST_F(Sfx, RefusesWhatIsNoSelfExtractingArchive) {
    const std::string archive = Archive();
    std::vector<uint8_t> truncated = testsupport::ReadFileBytes(archive);
    truncated.resize(0xA500 + 40);  // the program and its settings, no ZIP behind them
    std::vector<uint8_t> zip = testsupport::ReadFileBytes(archive);
    zip.erase(zip.begin(), zip.begin() + 0xA500 + 2 + 4 + std::string("Testarchiv").size());
    std::vector<uint8_t> image = testsupport::NoiseBytes(0xA500 + 3000, 5);
    image[0] = 'M';
    image[1] = 'Z';
    const std::string noBlock = "no settings block at 0xA500";
    const std::string text = std::string(50000, 'x') + "\n";
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string reason;
    } cases[] = {
        {"the ZIP part alone", zip, noBlock},
        {"a text", std::vector<uint8_t>(text.begin(), text.end()), noBlock},
        {"random bytes", testsupport::NoiseBytes(70000, 3), noBlock},
        {"an empty file", {}, noBlock},
        {"a program with other bytes at 0xA500", image, noBlock},
        {"the settings without a ZIP", truncated, "no ZIP directory behind the settings block"},
    };
    for (const auto& c : cases) {
        const std::string path = (folder_ / "ANDERES.EXE").string();
        ASSERT_TRUE(testsupport::WriteFileBytes(path, c.bytes));
        for (const char* mode : {"--unattended", "--headless"}) {
            std::vector<std::string> arguments = {"--script", Script("key Escape\n"), path};
            if (std::string(mode) == "--unattended") arguments = {mode, "Ziel", path};
            const Outcome outcome = Run(arguments);
            EXPECT_EQ(outcome.status, 65) << c.name << ", " << mode;
            EXPECT_EQ(outcome.err, "sfx: " + path +
                                       " is not a self-extracting archive: " + c.reason +
                                       "; put a ZIP behind the program with mksfx --from-zip\n")
                << c.name;
            EXPECT_FALSE(fs::exists(folder_ / "Ziel")) << c.name;
        }
    }
}

// A display that cannot be opened ends the run at once with the reason; the window is not shown
// on an off-screen display nobody sees.
TEST_F(Sfx, ADeadDisplayIsRefused) {
    // Under the sanitizers: the desktop's D-Bus library, which SDL starts, keeps a buffer to the
    // end, not ours to free.
    std::ofstream(folder_ / "lsan.supp") << "leak:libdbus-1.so\n";
    const char* given = std::getenv("LSAN_OPTIONS");
    const std::string lsan = "LSAN_OPTIONS=suppressions=" + (folder_ / "lsan.supp").string() +
                             (given && *given ? std::string(":") + given : "");
    const Outcome outcome = e2e::Run({SFX_COMMAND_PATH,
                                      {Archive()},
                                      folder_.Path(),
                                      {"DISPLAY=:97", "SDL_VIDEODRIVER=", lsan},
                                      false,
                                      30});
    EXPECT_EQ(outcome.status, 69) << outcome.err;
    EXPECT_NE(outcome.err.find("sfx: cannot open a window: cannot open the display DISPLAY=:97"),
              std::string::npos)
        << outcome.err;
}

TEST_F(Sfx, WithoutADisplayItNamesHeadlessAndUnattended) {
    const Outcome outcome = Run({Archive()});
    EXPECT_EQ(outcome.status, 69);
    EXPECT_EQ(Lines(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("--headless"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("--unattended DIR"), std::string::npos) << outcome.err;
}

// A screen smaller than the wizard is warned of once, when the wizard comes up; the run goes
// on (to Escape on the welcome page, a cancel). -q keeps the warning back.
TEST_F(Sfx, WarnsOfAScreenTooSmallForTheWizard) {
    const std::string script = Script("wait Kalvero Selbstentpackendes Archiv\nkey Escape\n");
    const struct {
        std::vector<std::string> options;
        bool warned;
    } cases[] = {
        {{"--screen", "320x200"}, true},
        {{"--screen", "320x200", "-q"}, false},
        {{"--screen", "640x480"}, false},
        {{}, false},
    };
    const std::string archive = Archive();
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"--headless", "--script", script};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(archive);
        const Outcome outcome = Run(arguments);
        const std::string what = c.options.empty() ? "the default screen" : c.options[1];
        EXPECT_EQ(outcome.status, 4) << what << ": " << outcome.err;
        if (c.warned) {
            EXPECT_EQ(outcome.err.rfind("sfx: warning: the wizard (", 0), 0u) << outcome.err;
            EXPECT_NE(outcome.err.find("does not fit on the 320x200 screen of --screen"),
                      std::string::npos)
                << outcome.err;
            EXPECT_EQ(Lines(outcome.err), 1u) << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, "") << what;
        }
    }
}

// The drive mapping and the version reach the program: the default folder A:\ is the mapped
// folder, and Windows 3.10 makes the long name an 8.3 one.
TEST_F(Sfx, DrivesAndVersionReachTheProgram) {
    fs::create_directories(folder_ / "DISKETTE");
    const std::string script =
        "wait Kalvero Selbstentpackendes Archiv\nkey Enter\nexpect A:\\\nkey Enter\n"
        "expect Entpacken Fertig\nkey Enter\n";
    const Outcome outcome =
        Run({"--headless", "--screen", "800x600", "--winver", "3.10", "--drive",
             "a=" + (folder_ / "DISKETTE").string(), "--script", Script(script), Archive("A:\\")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> names;  // what the mapped folder holds, in upper case
    for (const auto& entry : fs::directory_iterator(folder_ / "DISKETTE")) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(name);
        if (name == "LANGERDA.TXT") {
            EXPECT_EQ(testsupport::ReadFileBytes(entry.path()),
                      (std::vector<uint8_t>{'L', 'a', 'n', 'g'}));
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"LANGERDA.TXT"}));
}

// A step that cannot be done fails the run with status 2; the reason and what the screen
// showed are on stderr.
TEST_F(Sfx, ScriptFailures) {
    const struct {
        const char* name;
        std::string script;
        const char* reason;
    } cases[] = {
        {"timeout",
         "timeout 1\nwait Kalvero Selbstentpackendes Archiv\nexpect Nichts dergleichen\n",
         "timed out after 1 s"},
        {"ended early", "wait Kalvero Selbstentpackendes Archiv\nkey Escape\nexpect Zielordner\n",
         "the program ended before line 3"},
        {"a picture that cannot be written",
         "wait Kalvero Selbstentpackendes Archiv\nshot SETUP.EXE/bild.png\nkey Escape\n",
         "line 2 (shot SETUP.EXE/bild.png): cannot write"},
        {"done while the program waits",
         "timeout 1\nwait Kalvero Selbstentpackendes Archiv\nexpect Testarchiv\n",
         "every step is done and the program still waits for input after 1 s; the active window "
         "\"Kalvero Selbstentpackendes Archiv\" shows \"Testarchiv\""},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run({"--headless", "--script", Script(c.script), Archive()});
        EXPECT_EQ(outcome.status, 2) << c.name;
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << c.name << ": " << outcome.err;
        EXPECT_EQ(Lines(outcome.err), 1u) << c.name << ": " << outcome.err;
    }
    const Outcome timeout = Run({"--headless", "--script", Script(cases[0].script), Archive()});
    EXPECT_NE(timeout.err.find("\"Testarchiv\""), std::string::npos)
        << "what the screen showed: " << timeout.err;
}

}  // namespace
