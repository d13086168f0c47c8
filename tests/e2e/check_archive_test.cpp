// mksfx --test: the extractor run on an archive into a scratch folder, one line per member and
// a summary, exit status 0 when every member came out whole, 3 when members failed, 4 when the
// run was stopped, 65 for a file that is no such archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/sample.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

// Runs the mksfx command on archives made in a scratch folder and judges it by exit status, stdout
// and stderr alone. The tests share one path: write the archive (and a password file where
// needed), damage it or take a volume away, call e2e::RunMksfx with the scratch folder first, then
// compare the outcome. The order matters, as the run reads what the earlier steps left on disk.
// The last test builds its archives in process through mksfx::BuildFromMembers instead of
// BuildSample, to set the thread count. In the text below, the literal is split after \x9C because
// the b and e that follow would be read as more hex digits.
constexpr const char* kAllMembers =
    "OK      Dokumente\n"
    "OK      Daten\n"
    "OK      Dokumente/Brief.txt\n"
    "OK      Dokumente/\xC3\x9C"
    "bersicht.txt\n"
    "OK      Daten/Zufall.bin\n"
    "OK      Daten/Protokoll.txt\n"
    "OK      Daten/Leer.txt\n"
    "OK      Liesmich.txt\n"
    "SETUP.EXE: 8 members OK\n";

class CheckArchive : public ::testing::Test {
protected:
    CheckArchive() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {}
    testsupport::ScratchFolder folder_;
};

TEST_F(CheckArchive, GoodAndDamagedArchives) {
    struct Case {
        const char* name;
        e2e::SampleKind kind;
        bool damage;
        // Counted from 1: the value 3 removes volumes[2].
        int removeVolume;      // 0 for none, else the number of the volume taken away
        const char* password;  // --password-file's text, or null
        int status;
        std::string out;      // stdout exactly ("" to skip)
        std::string outPart;  // a line stdout holds
        std::string errPart;  // a line stderr holds ("" for an empty stderr)
    };
    // Followed by the OK line of Daten/Leer.txt in one row below, which shows that the run goes on
    // to the next member after a CRC failure.
    const std::string crcFailed =
        "FAILED  Daten/Protokoll.txt: the extracted data do not match the archive's CRC-32 (a "
        "damaged archive or a wrong password)\n";
    // The sample has 8 members, and the summaries must account for them: 7 OK and 1 failed for the
    // damaged one; 2 OK (the two folders), 1 failed and 5 not reached when the password is absent
    // and the run stops at the first encrypted file. With a volume missing the remainder cannot be
    // counted, so only the end of that summary is compared.
    const Case cases[] = {
        {"a good archive", {}, false, 0, nullptr, 0, kAllMembers, "", ""},
        {"a good spanned set", e2e::SampleKind().Spanned(), false, 0, nullptr, 0, kAllMembers, "",
         ""},
        {"encrypted with its password", e2e::SampleKind().Encrypted("Geheim"), false, 0, "Geheim\n",
         0, kAllMembers, "", ""},
        {"a damaged member",
         {},
         true,
         0,
         nullptr,
         3,
         "",
         crcFailed + "OK      Daten/Leer.txt\n",
         ""},
        {"a damaged member: the summary",
         {},
         true,
         0,
         nullptr,
         3,
         "",
         "SETUP.EXE: 7 OK, 1 failed\n",
         ""},
        {"a damaged member in a spanned set", e2e::SampleKind().Spanned(), true, 0, nullptr, 3, "",
         crcFailed, ""},
        {"a volume missing", e2e::SampleKind().Spanned(), false, 3, nullptr, 3, "",
         "OK      Dokumente/Brief.txt\n", "sfx: part 3 of "},
        {"a volume missing: the summary", e2e::SampleKind().Spanned(), false, 3, nullptr, 3, "",
         " failed; the rest cannot be counted\n", "sfx: part 3 of "},
        {"encrypted without a password", e2e::SampleKind().Encrypted("Geheim"), false, 0, nullptr,
         4, "", "FAILED  Dokumente/Brief.txt: the member is encrypted and no password was given\n",
         "sfx: Dokumente/Brief.txt is encrypted: give its password with --password-file\n"},
        {"encrypted without a password: the summary", e2e::SampleKind().Encrypted("Geheim"), false,
         0, nullptr, 4, "", "SETUP.EXE: 2 OK, 1 failed, 5 not reached\n",
         "sfx: Dokumente/Brief.txt is encrypted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows reuse the folder, so volumes of an earlier spanned set must go first; a leftover
        // part 3 would otherwise stand in for the one a later row takes away.
        fs::remove_all(folder_ / "set");
        fs::create_directories(folder_ / "set");
        const auto volumes = e2e::BuildSample(folder_ / "set" / "SETUP.EXE", c.kind);
        if (c.damage) e2e::DamageSample(volumes);
        // at() throws if the sample has fewer volumes than the row expects, so the row cannot pass
        // without a volume having been removed.
        if (c.removeVolume > 0) fs::remove(volumes.at(c.removeVolume - 1));
        std::vector<std::string> arguments = {"--test", "set/SETUP.EXE"};
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the run. The file stays there for later rows, and the rows without a password depend on
        // the option being left out, not on the file being absent. Its text ends in a newline that
        // is not part of the password: "Geheim\n" opens a sample encrypted with "Geheim".
        if (c.password) {
            std::ofstream(folder_ / "kennwort") << c.password;
            arguments.insert(arguments.end(), {"--password-file", (folder_ / "kennwort").string()});
        }
        const e2e::Outcome outcome = e2e::RunMksfx(folder_.Path(), arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.out << outcome.err;
        if (!c.out.empty()) {
            EXPECT_EQ(outcome.out, c.out);
        }
        // An empty outPart is found at position 0, so this holds trivially for the rows that
        // compare stdout as a whole.
        EXPECT_NE(outcome.out.find(c.outPart), std::string::npos) << outcome.out;
        if (c.errPart.empty()) {
            EXPECT_EQ(outcome.err, "");
        } else {
            EXPECT_NE(outcome.err.find(c.errPart), std::string::npos) << outcome.err;
        }
        if (c.status != 0) {
            EXPECT_NE(outcome.out.find("SETUP.EXE: "), std::string::npos)
                << "a summary: " << outcome.out;
        }
    }
}

// -q: only the members that failed; the scratch folder is gone afterwards; usage errors.
TEST_F(CheckArchive, QuietScratchAndUsage) {
    // TMPDIR has to name an existing folder that nothing else uses, so that anything the run
    // leaves behind shows up in the check below.
    fs::create_directories(folder_ / "tmp");
    e2e::DamageSample(e2e::BuildSample(folder_ / "SETUP.EXE", {}));
    const e2e::Outcome quiet = e2e::RunMksfx(folder_.Path(), {"-q", "--test", "SETUP.EXE"},
                                             {"TMPDIR=" + (folder_ / "tmp").string()});
    EXPECT_EQ(quiet.status, 3);
    // rfind with position 0 matches only at the start, so the failed member is the first thing
    // printed; the count of one line then rules out both OK lines and a summary.
    EXPECT_EQ(quiet.out.rfind("FAILED  Daten/Protokoll.txt: ", 0), 0u) << quiet.out;
    EXPECT_EQ(e2e::Lines(quiet.out), 1u) << quiet.out;
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp")) << "the scratch folder is removed";

    // SETUP.EXE is still there and still damaged, so a run that overlooked a usage error would go
    // on and end with 3, not 64. No file x exists either: the clash of the two password options
    // has to be reported in preference to the unreadable file.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    } cases[] = {
        {{"--test", "FEHLT.EXE"}, 66, "mksfx: FEHLT.EXE: No such file or directory"},
        {{"--test", "SETUP.EXE", "MEHR.EXE"}, 64, "--test takes one archive and nothing else"},
        {{"--password-file", "x", "--password", "y", "--test", "SETUP.EXE"},
         64,
         "--password and --password-file cannot be combined"},
        {{"--password", "Geheim", "--test", "SETUP.EXE"},
         64,
         "--test takes the password from --password-file"},
    };
    for (const auto& c : cases) {
        const e2e::Outcome outcome = e2e::RunMksfx(folder_.Path(), c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
    // The third argument sets the environment, here pointing mksfx at an extractor that does not
    // exist; the message must name that path.
    const e2e::Outcome noSfx =
        e2e::RunMksfx(folder_.Path(), {"--test", "SETUP.EXE"}, {"MKSFX_SFX=/nicht/da/sfx"});
    EXPECT_EQ(noSfx.status, 69);
    EXPECT_NE(noSfx.err.find("/nicht/da/sfx"), std::string::npos) << noSfx.err;
}

// The options of --test in any order: the archive is the one operand.
TEST_F(CheckArchive, OptionsInAnyOrder) {
    // Damage makes both options visible: --test gives status 3, and quiet cuts the output to the
    // one FAILED line, where a good archive would have no such line to look for.
    e2e::DamageSample(e2e::BuildSample(folder_ / "SETUP.EXE", {}));
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--test", "-q", "SETUP.EXE"},
                                               {"SETUP.EXE", "--test", "-q"},
                                               {"-q", "--test=SETUP.EXE"},
                                               {"--test", "SETUP.EXE", "--quiet"}}) {
        const e2e::Outcome outcome = e2e::RunMksfx(folder_.Path(), arguments);
        EXPECT_EQ(outcome.status, 3) << arguments[0] << " " << arguments[1] << ": " << outcome.err;
        EXPECT_EQ(outcome.out.rfind("FAILED  Daten/Protokoll.txt: ", 0), 0u) << outcome.out;
        EXPECT_EQ(e2e::Lines(outcome.out), 1u) << "quiet: " << outcome.out;
    }
}

// A file that is no self-extracting archive is refused by the extractor before it starts, and
// mksfx --test says nothing of members about it.
TEST_F(CheckArchive, WhatIsNoSuchArchiveIsNotTested) {
    std::vector<uint8_t> zip =
        testsupport::ReadFileBytes(e2e::BuildSample(folder_ / "A.EXE", {})[0]);
    // 0xA500 is 42240 bytes, the length of the program in front of the ZIP part in a default
    // sample. It must follow that program's size, and the file must be longer than this for the
    // erase to be valid.
    zip.erase(zip.begin(), zip.begin() + 0xA500);  // the ZIP part alone
    // The random bytes are longer than the 42240 cut off above, so their size alone does not give
    // them away.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"a text", e2e::Bytes("Nur ein Text.\n")},
                 {"the ZIP part alone", zip},
                 {"random bytes", testsupport::NoiseBytes(80000, 9)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows overwrite the same name; going on after a failed write would test the previous
        // row's bytes.
        ASSERT_TRUE(testsupport::WriteFileBytes(folder_ / "ANDERES.EXE", c.bytes));
        const e2e::Outcome outcome = e2e::RunMksfx(folder_.Path(), {"--test", "ANDERES.EXE"});
        EXPECT_EQ(outcome.status, 65) << outcome.err;
        EXPECT_EQ(outcome.out, "") << "no summary of members";
        EXPECT_NE(outcome.err.find("is not a self-extracting archive"), std::string::npos)
            << outcome.err;
    }
}

// Archives written with one thread and with sixteen are the same file, and the program's own walk
// extracts them whole: members split into many chunks (deflated and stored), an empty member, a
// folder; plain and encrypted, in one file and spanned over volumes.
TEST_F(CheckArchive, ArchivesOfAnyNumberOfThreadsPassTheProgramsWalk) {
    std::string text;
    // The running number keeps the lines different. The size is tested before each append, so the
    // text ends with a whole line at or just past 3500000 bytes.
    for (int line = 0; text.size() < 3500000; ++line)
        text += "Zeile " + std::to_string(line) + " der langen Liste\r\n";
    // The folder and the empty file count as members too, hence "5 members OK" below.
    std::vector<mksfx::Member> members(5);
    members[0].name = "Teile/";
    members[0].folder = true;
    members[1].name = "Teile/Liste.txt";  // deflated in four chunks
    members[1].data = e2e::Bytes(text);
    members[2].name = "Teile/Rauschen.bin";  // stored: deflate does not shrink it
    members[2].data = testsupport::NoiseBytes(2500000, 3);
    members[3].name = "Leer.txt";
    members[4].name = "Klein.txt";
    members[4].data = e2e::Bytes("klein");
    std::ofstream(folder_ / "kennwort") << "Geheim\n";

    for (const bool encrypted : {false, true}) {
        // 0 writes a single file. With 1000000 the stored noise of 2500000 bytes alone needs three
        // volumes, so the set is certain to be split.
        for (const uint64_t span : {uint64_t{0}, uint64_t{1000000}}) {
            const std::string name =
                std::string(encrypted ? "encrypted" : "plain") + (span ? ", spanned" : "");
            SCOPED_TRACE(name);
            std::vector<std::vector<std::string>> sets;
            for (const int jobs : {1, 16}) {
                const fs::path set = folder_ / ("j" + std::to_string(jobs));
                // The folders j1 and j16 serve all four combinations, and the encrypted single
                // file comes right after a plain spanned set whose volumes must not linger.
                fs::remove_all(set);
                fs::create_directories(set);
                mksfx::Options options;
                options.jobs = jobs;
                options.spanSize = span;
                if (span != 0) options.program = mksfx::BuiltInProgram::kMsDos;
                options.password = encrypted ? "Geheim" : "";
                // The two builds may differ in jobs alone, since their bytes are compared at the
                // end; the fixed seed keeps the encryption the same for both.
                options.encryptionSeed = 7;
                std::string error;
                std::vector<std::string> volumes;
                // A failed build leaves the whole test, so both entries of sets exist when they
                // are compared.
                ASSERT_TRUE(mksfx::BuildFromMembers(options, (set / "SETUP.EXE").string(), members,
                                                    &error, &volumes))
                    << error;
                // An empty list here means a single file; adding its path lets the reading loop
                // treat both forms alike.
                if (volumes.empty()) volumes.push_back((set / "SETUP.EXE").string());
                EXPECT_EQ(volumes.size() > 1, span != 0);
                std::vector<std::string> arguments = {"--test", (set / "SETUP.EXE").string()};
                if (encrypted)
                    arguments.insert(arguments.end(),
                                     {"--password-file", (folder_ / "kennwort").string()});
                const e2e::Outcome outcome = e2e::RunMksfx(folder_.Path(), arguments);
                EXPECT_EQ(outcome.status, 0) << "-j " << jobs << ": " << outcome.out << outcome.err;
                EXPECT_NE(outcome.out.find("SETUP.EXE: 5 members OK"), std::string::npos)
                    << outcome.out;
                // One string for each volume, in volume order, so the comparison covers the number
                // of volumes and where they split as well as their bytes. Names are left out
                // because the two sets lie in different folders.
                std::vector<std::string> contents;
                for (const std::string& volume : volumes) {
                    const auto bytes = testsupport::ReadFileBytes(volume);
                    contents.emplace_back(bytes.begin(), bytes.end());
                }
                sets.push_back(contents);
            }
            // Comparing inside EXPECT_TRUE keeps megabytes of archive bytes out of the failure
            // message.
            EXPECT_TRUE(sets[0] == sets[1]) << "-j 1 and -j 16 wrote different files";
        }
    }
}

}  // namespace
