// sfx --unattended: whole runs of the binary on the sample, each ending with the files on disk
// compared with the originals, the documented exit status and the messages on stderr.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/sample.h"
#include "support/scratch.h"
#include "support/volume_files.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;

class Unattended : public ::testing::Test {
protected:
    Unattended() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {}

    fs::path Out() const { return folder_ / "Ziel"; }

    // A new file for each call, so that a table of cases can hold several.
    std::string PasswordFile(const std::string& text) {
        const fs::path path = folder_ / ("kennwort" + std::to_string(++passwordFiles_) + ".txt");
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    testsupport::ScratchFolder folder_;
    int passwordFiles_ = 0;
};

// The outcomes a person would otherwise give, one run each: the status, a line on stderr and
// which files differ from the sample.
TEST_F(Unattended, RunsOfEveryKind) {
    struct Case {
        const char* name;
        e2e::SampleKind kind;
        std::vector<std::string> options;  // between --unattended DIR and the archive
        const char* password;              // the password file's text, or null for none
        bool existing;                     // Liesmich.txt and Brief.txt are there before
        bool damage;
        int status;
        std::string message;                   // on stderr before the summary ("" for none)
        std::vector<std::string> notAsSample;  // files that are not the sample's
        std::string summary;                   // the last line on stderr
    };
    const std::string all = "sfx: 6 files, 96.6 kB extracted into Ziel/\n";
    const std::string none = "sfx: 0 files, 0 bytes extracted into Ziel/; 1 failed\n";
    const std::string damaged = "sfx: 5 files, 95.9 kB extracted into Ziel/; 1 failed\n";
    const std::string folder = "Ziel";  // the messages name it by its host path
    const Case cases[] = {
        {"plain into a folder made for it", {}, {}, nullptr, false, false, 0, "", {}, all},
        {"encrypted with its password",
         e2e::SampleKind().Encrypted("Geheim"),
         {},
         "Geheim\n",
         false,
         false,
         0,
         "",
         {},
         all},
        {"encrypted, a password file in CR LF",
         e2e::SampleKind().Encrypted("Geheim"),
         {},
         "Geheim\r\nzweite Zeile\r\n",
         false,
         false,
         0,
         "",
         {},
         all},
        {"encrypted with a wrong password",
         e2e::SampleKind().Encrypted("Geheim"),
         {},
         "Falsch\n",
         false,
         false,
         4,
         "sfx: Dokumente/Brief.txt: the password in ",
         {"*"},
         none},
        {"encrypted without a password",
         e2e::SampleKind().Encrypted("Geheim"),
         {},
         nullptr,
         false,
         false,
         4,
         "sfx: Dokumente/Brief.txt is encrypted: give its password with --password-file\n",
         {"*"},
         none},
        {"spanned, every volume beside the first",
         e2e::SampleKind().Spanned(),
         {},
         nullptr,
         false,
         false,
         0,
         "",
         {},
         all},
        {"spanned and encrypted",
         e2e::SampleKind().Encrypted("Geheim").Spanned(),
         {},
         "Geheim",
         false,
         false,
         0,
         "",
         {},
         all},
        {"a damaged member",
         {},
         {},
         nullptr,
         false,
         true,
         3,
         "sfx: Daten/Protokoll.txt: the extracted data do not match the archive's CRC-32",
         {e2e::kDamagedName},
         damaged},
        {"a damaged member in a spanned archive",
         e2e::SampleKind().Spanned(),
         {},
         nullptr,
         false,
         true,
         3,
         "sfx: Daten/Protokoll.txt: the extracted data do not match the archive's CRC-32",
         {e2e::kDamagedName},
         damaged},
        {"existing files, --overwrite all",
         e2e::SampleKind().AskingBeforeOverwriting(),
         {"--overwrite", "all"},
         nullptr,
         true,
         false,
         0,
         "",
         {},
         all},
        {"existing files, --overwrite none",
         e2e::SampleKind().AskingBeforeOverwriting(),
         {"--overwrite", "none"},
         nullptr,
         true,
         false,
         0,
         "",
         {"Dokumente/Brief.txt", "Liesmich.txt"},
         "sfx: 4 files, 70.7 kB extracted into Ziel/; 2 skipped\n"},
        {"existing files, --overwrite ask",
         e2e::SampleKind().AskingBeforeOverwriting(),
         {"--overwrite", "ask"},
         nullptr,
         true,
         false,
         4,
         "/Ziel/Dokumente/Brief.txt exists: give --overwrite all to replace such files or "
         "--overwrite none to keep them\n",
         {"*"},
         "sfx: 0 files, 0 bytes extracted into Ziel/; 1 skipped\n"},
        {"existing files and the archive does not ask",
         {},
         {},
         nullptr,
         true,
         false,
         0,
         "",
         {},
         all},
        {"existing files, --overwrite none, the archive does not ask",
         {},
         {"--overwrite", "none"},
         nullptr,
         true,
         false,
         0,
         "",
         {"Dokumente/Brief.txt", "Liesmich.txt"},
         "sfx: 4 files, 70.7 kB extracted into Ziel/; 2 skipped\n"},
        {"existing files, --overwrite ask, the archive does not ask",
         {},
         {"--overwrite", "ask"},
         nullptr,
         true,
         false,
         4,
         "/Ziel/Dokumente/Brief.txt exists: give --overwrite all to replace such files or "
         "--overwrite none to keep them\n",
         {"*"},
         "sfx: 0 files, 0 bytes extracted into Ziel/; 1 skipped\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Out());
        fs::remove_all(folder_ / "archive");
        fs::create_directories(folder_ / "archive");
        const auto volumes = e2e::BuildSample(folder_ / "archive" / "SETUP.EXE", c.kind);
        if (c.damage) e2e::DamageSample(volumes);
        if (c.existing) {
            fs::create_directories(Out() / "Dokumente");
            testsupport::WriteFileBytes(Out() / "Dokumente" / "Brief.txt", e2e::Bytes("alt"));
            testsupport::WriteFileBytes(Out() / "Liesmich.txt", e2e::Bytes("alt"));
        }
        std::vector<std::string> arguments = {"--unattended", folder};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        if (c.password)
            arguments.insert(arguments.end(), {"--password-file", PasswordFile(c.password)});
        arguments.push_back("archive/SETUP.EXE");
        const Outcome outcome = e2e::RunSfx(folder_.Path(), arguments);

        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        // The message, if any, then the summary: one line each.
        const size_t summaryAt = outcome.err.rfind("sfx: ", outcome.err.size() - 1);
        EXPECT_EQ(outcome.err.substr(std::min(summaryAt, outcome.err.size())), c.summary)
            << outcome.err;
        if (c.message.empty()) {
            EXPECT_EQ(e2e::Lines(outcome.err), 1u) << outcome.err;
        } else {
            EXPECT_LT(outcome.err.find(c.message), summaryAt) << outcome.err;
            EXPECT_EQ(e2e::Lines(outcome.err), 2u) << outcome.err;
        }
        EXPECT_EQ(outcome.out, "");
        if (c.existing && c.status != 0) {
            EXPECT_EQ(e2e::ReadText(Out() / "Dokumente" / "Brief.txt"), "alt")
                << "not replaced by a run that stops before it";
        }
        if (c.notAsSample.size() == 1 && c.notAsSample[0] == "*")
            continue;  // the run stopped early
        e2e::ExpectSampleIn(Out(), c.name, c.notAsSample);
        if (c.existing) {
            for (const std::string& name : c.notAsSample)
                EXPECT_EQ(e2e::ReadText(Out() / name), "alt") << name << " is kept";
        }
    }
}

// What the runs that stop leave behind: the existing file untouched, nothing written after the
// member the run stopped at, and the member itself not written with a wrong password.
TEST_F(Unattended, StoppedRunsKeepWhatWasThere) {
    fs::create_directories(folder_ / "archive");
    e2e::BuildSample(folder_ / "archive" / "SETUP.EXE",
                     e2e::SampleKind().AskingBeforeOverwriting());
    fs::create_directories(Out() / "Dokumente");
    testsupport::WriteFileBytes(Out() / "Dokumente" / "Brief.txt", e2e::Bytes("alt"));
    Outcome ask = e2e::RunSfx(folder_.Path(), {"--unattended", "Ziel", "archive/SETUP.EXE"});
    EXPECT_EQ(ask.status, 4) << ask.err;
    EXPECT_EQ(
        e2e::FilesBelow(Out()),
        (std::map<std::string, std::vector<uint8_t>>{{"Dokumente/Brief.txt", e2e::Bytes("alt")}}));

    fs::remove_all(Out());
    e2e::BuildSample(folder_ / "archive" / "GEHEIM.EXE", e2e::SampleKind().Encrypted("Geheim"));
    Outcome wrong = e2e::RunSfx(folder_.Path(), {"--unattended", "Ziel", "--password-file",
                                                 PasswordFile("Falsch"), "archive/GEHEIM.EXE"});
    EXPECT_EQ(wrong.status, 4) << wrong.err;
    EXPECT_TRUE(e2e::FilesBelow(Out()).empty()) << "nothing is written with a wrong password";
    EXPECT_TRUE(fs::is_directory(Out() / "Dokumente")) << "the folders before the member are made";
}

// The part a spanned archive misses is named, on a floppy (the disk prompt) and on a hard disk
// (the part-location dialog) alike; the members before it are extracted.
TEST_F(Unattended, AMissingPartIsNamed) {
    for (const char drive : {'A', 'C'}) {
        SCOPED_TRACE(std::string("drive ") + drive);
        fs::remove_all(Out());
        fs::remove_all(folder_ / "disk");
        fs::create_directories(folder_ / "disk");
        const auto volumes =
            e2e::BuildSample(folder_ / "disk" / "SETUP.EXE", e2e::SampleKind().Spanned());
        ASSERT_GE(volumes.size(), 3u);
        fs::remove(volumes[2]);
        std::vector<std::string> arguments = {"--unattended", "Ziel", "--report"};
        if (drive == 'A')
            arguments.insert(arguments.end(), {"--drive", "A=" + (folder_ / "disk").string()});
        arguments.push_back("disk/SETUP.EXE");
        const Outcome outcome = e2e::RunSfx(folder_.Path(), arguments);
        EXPECT_EQ(outcome.status, 3) << outcome.err;
        EXPECT_NE(outcome.err.find("sfx: part 3 of " + (folder_ / "disk" / "SETUP.EXE").string() +
                                   " is missing: no file beside it carries that number\n"),
                  std::string::npos)
            << outcome.err;
        EXPECT_NE(outcome.out.find("OK      Dokumente/Brief.txt\n"), std::string::npos)
            << outcome.out;
        EXPECT_TRUE(e2e::FilesBelow(Out())["Dokumente/Brief.txt"] == e2e::SampleFiles()[0].data);
    }
}

// --report: one line per member, folders included, in archive order.
TEST_F(Unattended, ReportsEveryMember) {
    fs::create_directories(folder_ / "archive");
    e2e::DamageSample(e2e::BuildSample(folder_ / "archive" / "SETUP.EXE", {}));
    const Outcome outcome =
        e2e::RunSfx(folder_.Path(), {"--unattended", "Ziel", "--report", "archive/SETUP.EXE"});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.out,
              "OK      Dokumente\n"
              "OK      Daten\n"
              "OK      Dokumente/Brief.txt\n"
              "OK      Dokumente/\xC3\x9C"
              "bersicht.txt\n"
              "OK      Daten/Zufall.bin\n"
              "FAILED  Daten/Protokoll.txt: the extracted data do not match the archive's CRC-32 "
              "(a damaged archive or a wrong password)\n"
              "OK      Daten/Leer.txt\n"
              "OK      Liesmich.txt\n");
    EXPECT_EQ(outcome.err, "sfx: 5 files, 95.9 kB extracted into Ziel/; 1 failed\n")
        << "with a report, the failures are told there only";
}

// On a terminal the progress is one line rewritten in place, in English, with the member's name
// below the destination (no DOS path), taken away at the end for the summary; -q shows nothing.
TEST_F(Unattended, ProgressOnATerminal) {
    fs::create_directories(folder_ / "archive");
    e2e::BuildSample(folder_ / "archive" / "SETUP.EXE", {});
    const Outcome shown =
        e2e::RunSfx(folder_.Path(), {"--unattended", "Ziel", "archive/SETUP.EXE"}, {}, true);
    EXPECT_EQ(shown.status, 0);
    // The first member's line is drawn at once; the next ones within a tenth of a second are not.
    EXPECT_EQ(shown.err.rfind("\r\033[Ksfx: 0%, 1/8 members, 0.0 of 0.1 MB  Dokumente", 0), 0u)
        << shown.err;
    EXPECT_EQ(shown.err.find("C:\\"), std::string::npos) << shown.err;
    EXPECT_EQ(shown.err.find("Kopiert"), std::string::npos) << shown.err;
    const std::string end = "\r\033[Ksfx: 6 files, 96.6 kB extracted into Ziel/\r\n";
    ASSERT_GE(shown.err.size(), end.size()) << shown.err;
    EXPECT_EQ(shown.err.substr(shown.err.size() - end.size()), end) << shown.err;
    EXPECT_EQ(e2e::Lines(shown.err), 1u) << "one line, rewritten, then the summary: " << shown.err;

    fs::remove_all(Out());
    const Outcome quiet =
        e2e::RunSfx(folder_.Path(), {"--unattended", "Ziel", "-q", "archive/SETUP.EXE"}, {}, true);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

// Windows 3.10 has no long names: the members get 8.3 names on disk (the report tells the
// names as the archive gives them). The run has a folder of its own: the short aliases of
// long host names are numbered among their siblings, which other tests make and remove.
TEST_F(Unattended, ShortNamesUnderWindows310) {
    testsupport::ScratchFolder own(fs::path(SFX_TEST_TMP) / "W310", "x");
    fs::create_directories(own / "archive");
    e2e::BuildSample(own / "archive" / "SETUP.EXE", {});
    const Outcome outcome =
        e2e::RunSfx(own.Path(), {"--winver", "3.10", "--unattended", "Ziel", "archive/SETUP.EXE"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : e2e::FilesBelow(own / "Ziel")) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Daten/Leer.txt", "Daten/Protokol.txt",
                                               "Daten/Zufall.bin", "Dokument/Brief.txt",
                                               "Dokument/\xC3\x9C"
                                               "bersich.txt",
                                               "Liesmich.txt"}));
}

// The destination and the password file are checked before the program starts.
TEST_F(Unattended, InputsThatDoNotDo) {
    fs::create_directories(folder_ / "archive");
    e2e::BuildSample(folder_ / "archive" / "SETUP.EXE", {});
    testsupport::WriteFileBytes(folder_ / "Datei", e2e::Bytes("keine Mappe"));
    const std::string missing = (folder_ / "fehlt.txt").string();
    const struct {
        std::vector<std::string> arguments;  // before the archive
        int status;
        std::string message;
    } cases[] = {
        {{"--unattended", "Ziel", "--password-file", missing},
         66,
         "sfx: " + missing + ": No such file or directory\n"},
        {{"--unattended", "Ziel", "--password-file", PasswordFile("")},
         65,
         "holds no password in its first line\n"},
        {{"--unattended", "Ziel", "--password-file", PasswordFile("\xE2\x82\xAC\xE2\x98\x83")},
         65,
         "the password has a character that code page 1252 lacks\n"},
        {{"--unattended", "Ziel", "--password-file", PasswordFile("a\tb")},
         65,
         "the password holds a control character\n"},
        {{"--unattended", std::string(300, 'x')}, 64, "is longer than 259 characters\n"},
        {{"--unattended", "Datei"},
         73,
         "sfx: " + (folder_ / "Datei").string() + ": the program could not create this folder\n"},
        {{"--unattended", "Ziel", "--script", "x"},
         64,
         "--unattended answers the wizard itself; drop --script"},
        {{"--overwrite", "all"}, 64, "--overwrite needs --unattended"},
        {{"--unattended", "Ziel", "--overwrite", "some"},
         64,
         "--overwrite takes ask, all or none, not 'some'"},
        {{"--report"}, 64, "--report needs --unattended"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("archive/SETUP.EXE");
        const Outcome outcome = e2e::RunSfx(folder_.Path(), arguments);
        EXPECT_EQ(outcome.status, c.status) << c.message << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(Out())) << c.message;
    }
}

// The file to open at the end is opened only with --run-after: the program asks the shell in
// both runs, and the desktop's opener (a stand-in in PATH that notes what it opens) is started
// only in the second.
TEST_F(Unattended, RunAfterOnlyWhenAskedFor) {
    mksfx::Options options;
    options.settings.runAfter = "LIESMICH.TXT";
    mksfx::Member member;
    member.name = "LIESMICH.TXT";
    member.data = e2e::Bytes("Hallo");
    std::string error;
    ASSERT_TRUE(
        mksfx::BuildFromMembers(options, (folder_ / "SETUP.EXE").string(), {member}, &error))
        << error;
    fs::create_directories(folder_ / "bin");
    const fs::path opener = folder_ / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> \"$OPENED\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    const fs::path opened = folder_ / "opened.txt";
    const fs::path log = folder_ / "shell.log";
    const std::vector<std::string> environment = {
        "SFX_SHELL_LAUNCH=1", "SFX_SHELL_LOG=" + log.string(), "OPENED=" + opened.string(),
        "PATH=" + (folder_ / "bin").string() + ":/usr/bin:/bin"};

    const Outcome plain =
        e2e::RunSfx(folder_.Path(), {"--unattended", "Ziel", "SETUP.EXE"}, environment);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(e2e::ReadText(log).find("open\tLIESMICH.TXT\t\t"), std::string::npos)
        << e2e::ReadText(log);
    const Outcome asked = e2e::RunSfx(
        folder_.Path(), {"--unattended", "Ziel", "--run-after", "SETUP.EXE"}, environment);
    EXPECT_EQ(asked.status, 0) << asked.err;

    // The opener runs on after sfx has ended: its note is waited for.
    for (int i = 0; i < 2000 && e2e::ReadText(opened).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(e2e::ReadText(opened), (Out() / "LIESMICH.TXT").string() + "\n")
        << "opened once, by the second run";
}

// A member name with terminal controls (a title sequence, a bell, a screen clear) reaches stderr
// and the report escaped, never raw: a downloaded archive must not be able to recolour, clear
// or retitle the terminal of the user who extracts it.
TEST_F(Unattended, NamesFromTheArchiveArePrintedEscaped) {
    mksfx::Options options;
    options.allowUnsafeNames = true;
    mksfx::Member good;
    good.name = "gut.txt";
    good.data = e2e::Bytes("gut");
    mksfx::Member bad = good;
    bad.name = "b\x1B]0;Titel\x07\x1B[2J.txt";
    std::string error;
    ASSERT_TRUE(
        mksfx::BuildFromMembers(options, (folder_ / "SETUP.EXE").string(), {good, bad}, &error))
        << error;
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report ? "--report" : "stderr");
        fs::remove_all(Out());
        std::vector<std::string> arguments = {"--unattended", "Ziel", "-q", "SETUP.EXE"};
        if (report) arguments.insert(arguments.begin() + 2, "--report");
        const Outcome outcome = e2e::RunSfx(folder_.Path(), arguments);
        EXPECT_EQ(outcome.status, 3) << outcome.err;
        const std::string& told = report ? outcome.out : outcome.err;
        EXPECT_NE(told.find("b\\x1B]0;Titel\\x07\\x1B[2J.txt"), std::string::npos) << told;
        for (const std::string* text : {&outcome.out, &outcome.err}) {
            EXPECT_EQ(text->find('\x1B'), std::string::npos) << *text;
            EXPECT_EQ(text->find('\x07'), std::string::npos) << *text;
        }
        EXPECT_EQ(e2e::ReadText(Out() / "gut.txt"), "gut");
    }
}

}  // namespace
