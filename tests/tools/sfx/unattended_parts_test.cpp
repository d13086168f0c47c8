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
#include "common/member_fault.h"
#include "sfx/member_outcomes.h"
#include "sfx/member_reasons.h"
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
    Progress single;  // member 3 of 11, 23.5 of 52.3 MB after 1.2 s
    single.permille = 449;
    single.member = 3;
    single.members = 11;
    single.bytesDone = 23'500'000;
    single.bytesTotal = 52'300'000;
    single.name =
        "Dokumente/\xC3\x9C"
        "bersicht.txt";
    Progress spanned = single;
    spanned.members = 0;
    spanned.bytesTotal = 0;
    spanned.volume = 2;
    Progress start;  // the wizard's page is up, no member yet
    Progress hostile = single;
    hostile.name =
        "A\x1B]0;title\x07"
        "B";
    const struct {
        const char* what;
        Progress progress;
        double seconds;
        int width;
        std::string line;  // UTF-8
    } cases[] = {
        {"a single-file archive", single, 1.175, 100,
         "sfx: 44%, 3/11 members, 23.5 of 52.3 MB, 20.0 MB/s, 0:01 left  Dokumente/\xC3\x9C"
         "bersicht.txt"},
        {"before a rate can be told", single, 0.2, 100,
         "sfx: 44%, 3/11 members, 23.5 of 52.3 MB  Dokumente/\xC3\x9C"
         "bersicht.txt"},
        {"a spanned archive: no totals, the bar of the volume", spanned, 1.175, 100,
         "sfx: volume 2 at 44%, member 3, 23.5 MB, 20.0 MB/s  Dokumente/\xC3\x9C"
         "bersicht.txt"},
        {"before the first member", start, 0.0, 100, "sfx: 0%, 0.0 MB"},
        // Cut to width - 1 columns, counted in characters: the umlaut is one.
        {"cut", single, 0.2, 53, "sfx: 44%, 3/11 members, 23.5 of 52.3 MB  Dokumente/\xC3\x9C"},
        {"a name that would move the cursor", hostile, 0.2, 100,
         "sfx: 44%, 3/11 members, 23.5 of 52.3 MB  A\\x1B]0;title\\x07B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressLine::Format(c.progress, c.seconds, c.width), c.line) << c.what;
}

// A thousand updates in a burst draw once or, on a slow moment, a few times; the line goes at
// the end.
TEST(ProgressLineTest, RedrawsAtMostTenTimesASecondAndClearsAtTheEnd) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const auto start = std::chrono::steady_clock::now();
    {
        ProgressLine line(file, true);
        Progress progress;
        progress.member = 1;
        progress.members = 1000;
        progress.name = "A.TXT";
        for (int i = 1; i < 1000; ++i) {
            progress.permille = i;
            line.Update(progress);
        }
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const std::string written = ReadBack(file);
    EXPECT_EQ(written.rfind("\r\033[Ksfx: 0%, 1/1000 members, 0.0 MB  A.TXT", 0), 0u) << written;
    EXPECT_EQ(written.substr(written.size() - 4), "\r\033[K") << "cleared at the end";
    size_t draws = 0;
    for (size_t at = written.find("sfx: "); at != std::string::npos;
         at = written.find("sfx: ", at + 1))
        ++draws;
    EXPECT_LE(draws, 1 + static_cast<size_t>(elapsed.count() / 100)) << written;

    ProgressLine off(stderr, false);
    off.Update(Progress{});  // a disabled line writes nothing to stderr
}

// The program's question is German; sfx tells the reason in its own words, from the fault the
// extraction recorded, or the entry the question numbers.
TEST(MemberReasonsTest, EnglishForEveryFault) {
    const std::string question = "Die Datei C:\\Z\\A.TXT aus dem Archiv SETUP.EXE ...";
    const struct {
        int16_t fault;
        std::string question;
        std::string reason;
    } cases[] = {
        {kFaultCrc, question,
         "the extracted data do not match the archive's CRC-32 (a damaged archive or a wrong "
         "password)"},
        {kFaultData, question, "its data are damaged"},
        {kFaultTruncated, question, "the archive ends before its data do"},
        {kFaultCarry, question, "a continuation volume gives a wrong size for it"},
        {kFaultHeader, question, "its entry in the archive is damaged"},
        {kFaultName, question, "its name leads out of the destination folder"},
        {kFaultNameLength, question, "its name is too long for the destination folder"},
        {kFaultWrite, question,
         "it could not be written (the file may be in use, or the disk full)"},
        {kFaultNone, question,
         "it could not be written (the file may be in use, or the disk full)"},
        {kFaultHeader,
         "Der Eintrag 3 im Inhaltsverzeichnis des Archivs SETUP.EXE ist besch\xE4"
         "digt.  Nochmals versuchen die Datei zu kopieren?",
         "entry 3 of the archive's central directory is damaged"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemberFailureReason(c.fault, c.question), c.reason) << c.fault;
}

TEST(WizardReadingTest, CopiedPath) {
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
    std::vector<std::string> extracted;  // the paths of the members told as extracted
    for (std::FILE* report : {file, static_cast<std::FILE*>(nullptr)}) {
        MemberOutcomes outcomes([&](const std::string& line) { said.push_back(line); }, report);
        outcomes.OnExtracted([&](const std::string& path) { extracted.push_back(path); });
        outcomes.Began("C:\\Z\\A", "A");
        outcomes.Began("C:\\Z\\A\\B.TXT", "A/B.TXT");
        outcomes.Failed("Die Datei C:\\Z\\A\\B.TXT aus dem Archiv ...", "its data are damaged");
        outcomes.Began("C:\\Z\\C.TXT", "C.TXT");
        outcomes.Failed("Der Eintrag 4 im Inhaltsverzeichnis ...",
                        "entry 4 of the archive's central directory is damaged");
        outcomes.Began("C:\\Z\\D.TXT", "D.TXT");
        outcomes.Skipped("exists");
        outcomes.Began("C:\\Z\\E.TXT", "E.TXT");
        outcomes.Stopped("the password does not fit");
        outcomes.Began("C:\\Z\\F.TXT", "F.TXT");
        // A folder member kept as a file: skipped, then failed by the question about it.
        outcomes.Began("C:\\Z\\G", "G");
        outcomes.Skipped("exists, kept");
        outcomes.Failed("Die Datei C:\\Z\\G aus dem Archiv ...",
                        "a file stands in the folder's place and is kept");
        outcomes.Began("C:\\Z\\H.TXT", "H.TXT");
        outcomes.ArchiveFailed("SETUP.EXE", "the archive is damaged");
        outcomes.WalkEnded();
        EXPECT_EQ(outcomes.Failures(), 5);
        EXPECT_EQ(outcomes.Skips(), 1);
        EXPECT_EQ(outcomes.Current(), nullptr);
        EXPECT_EQ(extracted, (std::vector<std::string>{"C:\\Z\\A", "C:\\Z\\C.TXT", "C:\\Z\\F.TXT",
                                                       "C:\\Z\\H.TXT"}));
        extracted.clear();
    }
    const std::string written = ReadBack(file);
    EXPECT_EQ(written,
              "OK      A\n"
              "FAILED  A/B.TXT: its data are damaged\n"
              "OK      C.TXT\n"
              "FAILED  entry 4 of the archive's central directory is damaged\n"
              "SKIPPED D.TXT: exists\n"
              "FAILED  E.TXT: the password does not fit\n"
              "OK      F.TXT\n"
              "FAILED  G: a file stands in the folder's place and is kept\n"
              "OK      H.TXT\n"
              "FAILED  SETUP.EXE: the archive is damaged\n");
    EXPECT_EQ(said,
              (std::vector<std::string>{"A/B.TXT: its data are damaged",
                                        "entry 4 of the archive's central directory is damaged",
                                        "G: a file stands in the folder's place and is kept",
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
