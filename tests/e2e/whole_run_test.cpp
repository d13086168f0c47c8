// Whole runs of the sfx binary as a user makes them, answered by a script: the wizard's pages
// one after the other, the questions a run meets, and the files on disk at the end compared
// with the originals. sfx's exit status is WinMain's: 1 after the wizard.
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
        bool existing;        // Dokumente/Brief.txt and Liesmich.txt are there before
        std::vector<std::string> notAsSample;
    };
    const Case cases[] = {
        {"normal", {}, "", false, false, {}},
        {"encrypted, the password typed when asked",
         e2e::SampleKind().Encrypted("Geheim"),
         "expect ist verschlüsselt\ntype Geheim\nclick OK\n",
         false,
         false,
         {}},
        {"multi-volume, the volumes on A:", e2e::SampleKind().Spanned(), "", true, false, {}},
        {"multi-volume and encrypted on A:",
         e2e::SampleKind().Spanned().Encrypted("Geheim"),
         "expect ist verschlüsselt\ntype Geheim\nclick OK\n",
         true,
         false,
         {}},
        {"the overwrite question: Nein, then Ja zu Allem",
         e2e::SampleKind().AskingBeforeOverwriting(),
         "expect existiert bereits\nexpect Brief.txt\nclick Nein\n"
         "expect existiert bereits\nexpect Liesmich.txt\nclick Ja zu Allem\n",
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
        arguments.push_back("SETUP.EXE");
        const e2e::Outcome outcome = e2e::RunSfx(disk, arguments);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        e2e::ExpectSampleIn(out, c.name, c.notAsSample);
        if (c.existing) {
            EXPECT_EQ(testsupport::ReadFileBytes(out / "Dokumente" / "Brief.txt"),
                      e2e::Bytes("alt"))
                << "kept by Nein";
        }
    }
}

}  // namespace
