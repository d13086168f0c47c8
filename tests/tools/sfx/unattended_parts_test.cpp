// The pieces of an unattended run that need no program: the terminal's progress line, the
// reason taken from an error question, the report of members, the destination's DOS form and
// the password file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/dos_environment.h"
#include "sfx/member_outcomes.h"
#include "sfx/progress_line.h"
#include "sfx/unattended_inputs.h"
#include "sfx/wizard_reading.h"
#include "support/scratch.h"
#include "support/volume_files.h"

namespace {

namespace fs = std::filesystem;
using namespace sfx;

// What was written to a temporary file; the file is closed.
std::string ReadBack(std::FILE* file) {
    std::rewind(file);
    std::string written;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) written.append(buffer, got);
    std::fclose(file);
    return written;
}

TEST(ProgressLineTest, Format) {
    const struct {
        int permille;
        std::string status;  // code page 1252
        int width;
        std::string line;  // UTF-8
    } cases[] = {
        {0, " Kopiert: C:\\A.TXT", 80, "   0\xE2\x80\xB0 Kopiert: C:\\A.TXT"},
        {1000, " Kopiert: C:\\A.TXT", 80, "1000\xE2\x80\xB0 Kopiert: C:\\A.TXT"},
        {523,
         " Kopiert: C:\\\xDC"
         "BER.TXT",
         80,
         " 523\xE2\x80\xB0 Kopiert: C:\\\xC3\x9C"
         "BER.TXT"},
        // Cut to width - 1 columns, counted in characters: the umlaut is one.
        {5,
         " Kopiert: C:\\\xDC"
         "BERSICHT",
         20, "   5\xE2\x80\xB0 Kopiert: C:\\\xC3\x9C"},
        {5, "\tA\nB\x1B[2J", 80, "   5\xE2\x80\xB0 A B [2J"},
        // 0x92 is a quote mark; 0x9D is undefined and would decode to a C1 control (OSC)
        {5,
         "A\x92"
         "B\x9D"
         "C",
         80,
         "   5\xE2\x80\xB0"
         "A\xE2\x80\x99"
         "B C"},
        {5, "", 80, "   5\xE2\x80\xB0"},
        {5, "lang", 3, "   5\xE2\x80\xB0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressLine::Format(c.permille, c.status, c.width), c.line) << c.status;
}

// A thousand updates in a burst draw once or, on a slow moment, a few times; the line goes at
// the end.
TEST(ProgressLineTest, RedrawsAtMostTenTimesASecondAndClearsAtTheEnd) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const auto start = std::chrono::steady_clock::now();
    {
        ProgressLine line(file, true);
        const std::string status = " Kopiert: C:\\A.TXT";
        line.Update(1, &status);
        for (int i = 2; i < 1000; ++i) line.Update(i, nullptr);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const std::string written = ReadBack(file);
    EXPECT_EQ(written.rfind("\r\033[K   1\xE2\x80\xB0 Kopiert: C:\\A.TXT", 0), 0u) << written;
    EXPECT_EQ(written.substr(written.size() - 4), "\r\033[K") << "cleared at the end";
    size_t draws = 0;
    for (size_t at = written.find("\xE2\x80\xB0"); at != std::string::npos;
         at = written.find("\xE2\x80\xB0", at + 1))
        ++draws;
    EXPECT_LE(draws, 1 + static_cast<size_t>(elapsed.count() / 100)) << written;

    ProgressLine off(stderr, false);
    off.Update(5, nullptr);  // a disabled line writes nothing to stderr
}

TEST(WizardReadingTest, MemberErrorReason) {
    const struct {
        std::string question;
        std::string reason;
    } cases[] = {
        {"Die Datei C:\\Z\\A.TXT aus dem Archiv SETUP.EXE kann nicht entpackt werden: das Archiv "
         "endet vor dem Ende "
         "ihrer Daten.  Nochmals versuchen die Datei zu kopieren?",
         "das Archiv endet vor dem Ende ihrer Daten"},
        {"Ein Fehler trat im Entpacken von C:\\Z\\A.TXT auf (diese Datei wird vieleicht gerade "
         "verwendet).  Nochmals "
         "versuchen die Datei zu kopieren?",
         "Ein Fehler trat im Entpacken von C:\\Z\\A.TXT auf (diese Datei wird vieleicht gerade "
         "verwendet)"},
        {"Der Eintrag 3 im Inhaltsverzeichnis des Archivs SETUP.EXE ist besch\xE4"
         "digt.  Nochmals versuchen die "
         "Datei zu kopieren?",
         "Der Eintrag 3 im Inhaltsverzeichnis des Archivs SETUP.EXE ist besch\xE4"
         "digt"},
        {"Etwas ganz anderes", "Etwas ganz anderes"},
    };
    for (const auto& c : cases) EXPECT_EQ(MemberErrorReason(c.question), c.reason) << c.question;

    std::string path;
    EXPECT_TRUE(CopiedPath(" Kopiert: C:\\Z\\A.TXT", &path));
    EXPECT_EQ(path, "C:\\Z\\A.TXT");
    EXPECT_FALSE(CopiedPath(" Kopieren Abgebrochen", &path));
}

// The report's lines, and the stderr lines without one, for each way a member ends.
TEST(MemberOutcomesTest, LinesForEveryOutcome) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::vector<std::string> said;
    for (std::FILE* report : {file, static_cast<std::FILE*>(nullptr)}) {
        MemberOutcomes outcomes([&](const std::string& line) { said.push_back(line); }, report);
        outcomes.Began("C:\\Z\\A", "A");
        outcomes.Began("C:\\Z\\A\\B.TXT", "A/B.TXT");
        outcomes.Failed("Die Datei C:\\Z\\A\\B.TXT aus dem Archiv ...",
                        "ihre Daten sind besch\xE4"
                        "digt");
        outcomes.Began("C:\\Z\\C.TXT", "C.TXT");
        outcomes.Failed("Der Eintrag 4 im Inhaltsverzeichnis ...",
                        "Der Eintrag 4 ist besch\xE4"
                        "digt");
        outcomes.Began("C:\\Z\\D.TXT", "D.TXT");
        outcomes.Skipped("exists");
        outcomes.Began("C:\\Z\\E.TXT", "E.TXT");
        outcomes.Stopped("the password does not fit");
        outcomes.Began("C:\\Z\\F.TXT", "F.TXT");
        // A folder member kept as a file: skipped, then failed by the question about it.
        outcomes.Began("C:\\Z\\G", "G");
        outcomes.Skipped("exists, kept");
        outcomes.Failed("Die Datei C:\\Z\\G aus dem Archiv ...",
                        "an ihrer Stelle steht eine Datei");
        outcomes.Began("C:\\Z\\H.TXT", "H.TXT");
        outcomes.ArchiveFailed("SETUP.EXE", "the archive is damaged");
        outcomes.WalkEnded();
        EXPECT_EQ(outcomes.Failures(), 5);
        EXPECT_EQ(outcomes.Current(), nullptr);
    }
    const std::string written = ReadBack(file);
    EXPECT_EQ(written,
              "OK      A\n"
              "FAILED  A/B.TXT: ihre Daten sind besch\xC3\xA4"
              "digt\n"
              "OK      C.TXT\n"
              "FAILED  Der Eintrag 4 ist besch\xC3\xA4"
              "digt\n"
              "SKIPPED D.TXT: exists\n"
              "FAILED  E.TXT: the password does not fit\n"
              "OK      F.TXT\n"
              "FAILED  G: an ihrer Stelle steht eine Datei\n"
              "OK      H.TXT\n"
              "FAILED  SETUP.EXE: the archive is damaged\n");
    EXPECT_EQ(said, (std::vector<std::string>{"A/B.TXT: ihre Daten sind besch\xC3\xA4"
                                              "digt",
                                              "Der Eintrag 4 ist besch\xC3\xA4"
                                              "digt",
                                              "G: an ihrer Stelle steht eine Datei",
                                              "SETUP.EXE: the archive is damaged"}))
        << "without a report only the member failures are told; a stop is told by the run";
}

class DosFolderTest : public ::testing::Test {
protected:
    DosFolderTest() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {
        platform::files::ResetForTests();
        platform::files::MapDrive('D', folder_.Path().string());
        fs::create_directories(folder_ / "Daten");
    }
    ~DosFolderTest() override { platform::files::ResetForTests(); }
    testsupport::ScratchFolder folder_;
};

TEST_F(DosFolderTest, ExistingAndMissingFolders) {
    const struct {
        std::string host;  // below the mapped folder
        std::string dos;   // code page 850; "" for a refusal
        std::string error;
    } cases[] = {
        {"", "D:\\", ""},
        {"Daten", "D:\\Daten", ""},
        {"Daten/", "D:\\Daten", ""},
        {"Daten/neu/tiefer", "D:\\Daten\\neu\\tiefer", ""},
        {"Daten/../Daten/./neu", "D:\\Daten\\neu", ""},
        {"\xC3\x9C"
         "bersicht",
         "D:\\\x9A"
         "bersicht",
         ""},
        {"\xE2\x98\x83", "", "the name '\xE2\x98\x83' has no form in code page 850"},
        {std::string(260, 'x'), "", "is longer than 259 characters"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(DosFolderOf(folder_.Path() / c.host, &error), c.dos) << c.host;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.host << ": " << error;
        EXPECT_EQ(c.dos.empty(), !error.empty()) << c.host << ": " << error;
    }
    // A folder that exists is shown under a name the program can take, whatever its own.
    fs::create_directories(folder_ / "u" / "a\\..\\..\\weg");
    std::string shown;
    EXPECT_EQ(DosFolderOf(folder_ / "u" / "a\\..\\..\\weg", &shown), "D:\\u\\A__~1._WE") << shown;
    EXPECT_EQ(DosFolderOf(folder_ / "u" / "neu\\..\\..\\weg", &shown), "");
    EXPECT_NE(shown.find("holds a character that no DOS name holds"), std::string::npos) << shown;

    platform::files::UnmapDrive('C');
    std::string error;
    EXPECT_EQ(DosFolderOf("/etc", &error), "");
    EXPECT_EQ(error, "on no drive (map a folder holding it with --drive)");
}

// The missing part of a destination that sfx makes itself: what the program would make under
// another name or elsewhere.
TEST_F(DosFolderTest, MissingPartsMadeBySfx) {
    const struct {
        std::string host;  // below the mapped folder
        bool longNames;
        bool ours;
    } cases[] = {
        {"Daten", true, false},
        {"Daten", false, false},
        {"Daten/neu/tiefer", true, false},
        {"Daten/neu", false, true},
        {"Ein langer Ordner", true, false},
        {"Ein langer Ordner", false, true},
        {"u/a\\..\\..\\weg", true, true},
        {"a:b", true, true},
        {"\xE2\x98\x83", true, true},
        {"\xC3\x9C"
         "bersicht",
         true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MissingPartIsOurs(folder_ / c.host, c.longNames), c.ours)
            << c.host << (c.longNames ? "" : ", no long names");
    }
}

TEST(PasswordFileTest, FirstLineInCodePage1252) {
    testsupport::ScratchFolder folder(SFX_TEST_TMP, testsupport::CurrentTestName());
    const struct {
        std::string text;
        int status;
        std::string password;  // code page 1252
    } cases[] = {
        {"Geheim\n", 0, "Geheim"},
        {"Geheim", 0, "Geheim"},
        {"Geheim\r\nzweite\n", 0, "Geheim"},
        {"  mit Blanks  \n", 0, "  mit Blanks  "},
        {"M\xC3\xBCller\xE2\x82\xAC", 0, "M\xFCller\x80"},
        {"\n", 65, ""},
        {"", 65, ""},
        {"a\x01"
         "b",
         65, ""},
        {"\xE2\x98\x83", 65, ""},
        {std::string(5000, 'p'), 65, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path path = folder / ("pw" + std::to_string(++n));
        std::ofstream(path, std::ios::binary) << c.text;
        std::string password, error;
        EXPECT_EQ(ReadPasswordFile(path.string(), &password, &error), c.status) << c.text;
        EXPECT_EQ(password, c.password) << c.text;
        EXPECT_EQ(error.empty(), c.status == 0) << c.text << ": " << error;
    }
    std::string password, error;
    EXPECT_EQ(ReadPasswordFile((folder / "fehlt").string(), &password, &error), 66);
    EXPECT_EQ(error, "No such file or directory");
    // A file without a line break is read only as far as the longest password line.
    EXPECT_EQ(ReadPasswordFile("/dev/zero", &password, &error), 65);
    EXPECT_EQ(error, "its first line is too long for a password");
}

}  // namespace
