// Whole runs of the sfx binary as a user makes them, answered by a script: the wizard's pages
// one after the other, the questions a run meets, and the files on disk at the end compared
// with the originals, and the exit status and the finished page that tell how the run went.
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

class WholeRun : public ::testing::Test {
protected:
    WholeRun() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {}
    testsupport::ScratchFolder folder_;
};

TEST_F(WholeRun, ArchivesOfEveryKind) {
    struct Case {
        const char* name;
        e2e::SampleKind kind;
        std::string answers;  // script lines between the folder page's Enter and the end
        bool onDriveA;        // the volumes lie in a folder shown as A:, the current drive
        bool fromElsewhere;   // sfx is started in the folder above the archive's
        bool existing;        // Dokumente/Brief.txt and Liesmich.txt are there before
        std::vector<std::string> notAsSample;
    };
    const Case cases[] = {
        {"normal", {}, "", false, false, false, {}},
        {"encrypted, the password typed when asked",
         e2e::SampleKind().Encrypted("Geheim"),
         "expect ist verschlüsselt\ntype Geheim\nclick OK\n",
         false,
         false,
         false,
         {}},
        {"multi-volume, the volumes on A:",
         e2e::SampleKind().Spanned(),
         "",
         true,
         false,
         false,
         {}},
        {"multi-volume on A:, sfx started in another folder",
         e2e::SampleKind().Spanned(),
         "",
         true,
         true,
         false,
         {}},
        {"multi-volume and encrypted on A:",
         e2e::SampleKind().Spanned().Encrypted("Geheim"),
         "expect ist verschlüsselt\ntype Geheim\nclick OK\n",
         true,
         false,
         false,
         {}},
        {"the overwrite question: Nein, then Ja zu Allem",
         e2e::SampleKind().AskingBeforeOverwriting(),
         "expect existiert bereits\nexpect Brief.txt\nclick Nein\n"
         "expect existiert bereits\nexpect Liesmich.txt\nclick Ja zu Allem\n",
         false,
         false,
         true,
         {"Dokumente/Brief.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path disk = folder_ / "disk";
        const fs::path out = folder_ / "Ziel";
        fs::remove_all(disk);
        fs::remove_all(out);
        fs::create_directories(disk);
        e2e::BuildSample(disk / "SETUP.EXE", c.kind);
        if (c.existing) {
            fs::create_directories(out / "Dokumente");
            testsupport::WriteFileBytes(out / "Dokumente" / "Brief.txt", e2e::Bytes("alt"));
            testsupport::WriteFileBytes(out / "Liesmich.txt", e2e::Bytes("alt"));
        }
        const std::string script =
            "on existiert nicht -> click Ja\n"
            "wait Kalvero Selbstentpackendes Archiv\n"
            "expect Beispielarchiv\n"
            "key Enter\n"
            "expect Das Archiv wird in den folgenden Ordner entpackt\n"
            "settext 103 " +
            e2e::OnDriveC(out) +
            "\n"
            "key Enter\n" +
            c.answers +
            "expect Entpacken Fertig\n"
            "key Enter\n";
        std::ofstream(folder_ / "script.txt") << script;
        std::vector<std::string> arguments = {"--headless", "--script",
                                              (folder_ / "script.txt").string()};
        if (c.onDriveA) arguments.insert(arguments.end(), {"--drive", "A=" + disk.string()});
        arguments.push_back(c.fromElsewhere ? "disk/SETUP.EXE" : "SETUP.EXE");
        const e2e::Outcome outcome =
            e2e::RunSfx(c.fromElsewhere ? folder_.Path() : disk, arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        e2e::ExpectSampleIn(out, c.name, c.notAsSample);
        if (c.existing) {
            EXPECT_EQ(testsupport::ReadFileBytes(out / "Dokumente" / "Brief.txt"),
                      e2e::Bytes("alt"))
                << "kept by Nein";
        }
    }
}

// The finished page and the exit status tell what became of the members: the page's line of
// success only when every member was written, else the count of those that were not; 0 when
// every member was written or kept on the user's word, 3 when members failed, 4 when the run
// was cancelled. A member that failed leaves no file behind.
TEST_F(WholeRun, TheEndTellsHowItWent) {
    struct Case {
        const char* name;
        e2e::SampleKind kind;
        bool damage;             // the stored data of Daten/Protokoll.txt is damaged
        bool existing;           // Dokumente/Brief.txt and Liesmich.txt are there before
        std::string answers;     // script lines after the folder page
        const char* finishLine;  // the finished page's first line; null: no finished page
        int status;
        std::vector<std::string> missing;  // files of the sample that are not there afterwards
    };
    const std::vector<std::string> fromTheDamaged = {e2e::kDamagedName, "Daten/Leer.txt",
                                                     "Liesmich.txt"};
    const Case cases[] = {
        {"every member written",
         {},
         false,
         false,
         "",
         "Die Datein wurden erfolgreich vom Archiv entpackt.",
         0,
         {}},
        {"a damaged member, Nein to the question",
         {},
         true,
         false,
         "wait Entpackungs Fehler\nexpect Protokoll.txt\nclick Nein\n",
         "1 Datei(en) wurden nicht entpackt.",
         3,
         {e2e::kDamagedName}},
        {"two files kept by Nein",
         e2e::SampleKind().AskingBeforeOverwriting(),
         false,
         true,
         "expect existiert bereits\nclick Nein\nexpect existiert bereits\nclick Nein\n",
         "2 Datei(en) wurden nicht entpackt.",
         0,
         {}},
        {"a damaged member, Abbrechen to the question",
         {},
         true,
         false,
         "wait Entpackungs Fehler\nclick Abbrechen\n",
         nullptr,
         4,
         fromTheDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = folder_ / "Ziel";
        fs::remove_all(out);
        fs::remove_all(folder_ / "disk");
        fs::create_directories(folder_ / "disk");
        const auto volumes = e2e::BuildSample(folder_ / "disk" / "SETUP.EXE", c.kind);
        if (c.damage) e2e::DamageSample(volumes);
        if (c.existing) {
            fs::create_directories(out / "Dokumente");
            testsupport::WriteFileBytes(out / "Dokumente" / "Brief.txt", e2e::Bytes("alt"));
            testsupport::WriteFileBytes(out / "Liesmich.txt", e2e::Bytes("alt"));
        }
        std::string script =
            "on existiert nicht -> click Ja\n"
            "wait Kalvero Selbstentpackendes Archiv\n"
            "click Weiter >\n"
            "settext 103 " +
            e2e::OnDriveC(out) + "\nclick Weiter >\n" + c.answers;
        if (c.finishLine)
            script += std::string("expect Entpacken Fertig\nexpect \"") + c.finishLine +
                      "\"\nclick Fertig\n";
        std::ofstream(folder_ / "script.txt") << script;
        const e2e::Outcome outcome =
            e2e::RunSfx(folder_ / "disk",
                        {"--headless", "--script", (folder_ / "script.txt").string(), "SETUP.EXE"});
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const auto found = e2e::FilesBelow(out);
        for (const std::string& name : c.missing)
            EXPECT_EQ(found.count(name), 0u) << name << " is left behind";
        if (c.missing.empty()) {
            std::vector<std::string> kept;
            if (c.existing) kept = {"Dokumente/Brief.txt", "Liesmich.txt"};
            e2e::ExpectSampleIn(out, c.name, kept);
        }
    }
}

}  // namespace
