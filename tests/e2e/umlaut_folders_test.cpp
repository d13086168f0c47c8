// Destination folders with umlauts, through the real program: the folder typed, the folder asked
// about, the folder made and the folder the files land in are one and the same, with long names
// (Windows 3.95) and with 8.3 names (3.10), on the wizard answered by a script and in an
// unattended run. The folder field holds Windows text (code page 1252); the program works in the
// OEM code page; a slip between the two shows as "Mõrz" or "B³ro" beside the folder meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "mksfx/builder.h"
#include "support/scratch.h"
#include "support/volume_files.h"

namespace {

namespace fs = std::filesystem;

// Two members, one in a folder of its own.
void BuildArchive(const fs::path& path, const std::string& defaultFolder) {
    mksfx::Options options;
    options.settings.title = "Umlaute";
    options.settings.defaultFolder = defaultFolder;
    std::vector<mksfx::Member> members(2);
    members[0].name = "Brief.txt";
    members[0].data = {'B', 'r', 'i', 'e', 'f'};
    members[1].name = "Post/Karte.txt";
    members[1].data = {'K', 'a', 'r', 't', 'e'};
    std::string error;
    ASSERT_TRUE(mksfx::BuildFromMembers(options, path.string(), members, &error)) << error;
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct Case {
    const char* name;
    const char* winver;
    const char* existing;       // a folder made on drive D: before the run, or null
    const char* defaultFolder;  // the archive's default folder (UTF-8), or ""
    const char* typed;          // typed into the folder field over the default, or null
    bool asked;                 // the program asks whether to make the folder
    const char* landsIn;        // the folder on D: that holds the members afterwards (UTF-8)
};

const Case kCases[] = {
    {"an existing folder, long names", "3.95", "M\xC3\xA4rz", "", "D:\\M\xC3\xA4rz", false,
     "M\xC3\xA4rz"},
    {"a new folder, long names", "3.95", nullptr, "",
     "D:\\Gr\xC3\xB6\xC3\x9F"
     "ere Ordner",
     true,
     "Gr\xC3\xB6\xC3\x9F"
     "ere Ordner"},
    {"the default folder, long names", "3.95", nullptr, "D:\\B\xC3\xBCro", nullptr, true,
     "B\xC3\xBCro"},
    {"an existing default folder, long names", "3.95", "B\xC3\xBCro", "D:\\B\xC3\xBCro", nullptr,
     false, "B\xC3\xBCro"},
    {"an existing folder, 8.3 names", "3.10", "M\xC3\xA4rz", "", "D:\\M\xC3\xA4rz", false,
     "M\xC3\xA4rz"},
    {"a new folder, 8.3 names", "3.10", nullptr, "", "D:\\\xC3\x84RGER", true, "\xC3\x84RGER"},
    {"the default folder, 8.3 names", "3.10", nullptr, "D:\\B\xC3\xBCro", nullptr, true,
     "B\xC3\xBCro"},
};

class UmlautFolders : public ::testing::Test {
protected:
    UmlautFolders() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {}

    fs::path Drive() const { return folder_ / "laufwerk"; }

    // A fresh drive D: with the case's existing folder, and the archive beside it.
    std::string Prepare(const Case& c) {
        fs::remove_all(Drive());
        fs::create_directories(Drive());
        if (c.existing) fs::create_directories(Drive() / c.existing);
        const fs::path archive = folder_ / "SETUP.EXE";
        BuildArchive(archive, c.defaultFolder);
        return archive.string();
    }

    // The members landed in the case's folder, and nothing else was made on the drive.
    void ExpectLanded(const Case& c) {
        EXPECT_EQ(NamesIn(Drive()), std::set<std::string>{c.landsIn});
        EXPECT_EQ(e2e::ReadText(Drive() / c.landsIn / "Brief.txt"), "Brief");
        EXPECT_EQ(e2e::ReadText(Drive() / c.landsIn / "Post" / "Karte.txt"), "Karte");
    }

    testsupport::ScratchFolder folder_;
};

// The wizard answered by a script: the folder field shows the default as the archive gives it,
// the question names the folder typed, and an existing folder passes without it.
TEST_F(UmlautFolders, OnTheWizard) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string archive = Prepare(c);
        std::string script =
            "wait Kalvero Selbstentpackendes Archiv\n"
            "click Weiter >\n"
            "expect Das Archiv wird in den folgenden Ordner entpackt:\n";
        const std::string folder = c.typed ? c.typed : c.defaultFolder;
        if (c.typed) script += "settext 103 " + folder + "\n";
        script += "expect 103 " + folder + "\nclick Weiter >\n";
        if (c.asked)
            script +=
                "wait Zielordner\nexpect Der Ordner " + folder + " existiert nicht.\nclick Ja\n";
        script += "expect Entpacken Fertig\nclick Fertig\n";
        std::ofstream(folder_ / "script.txt", std::ios::binary) << script;

        const e2e::Outcome outcome = e2e::RunSfx(
            folder_.Path(), {"--headless", "--winver", c.winver, "--drive", "D=" + Drive().string(),
                             "--script", "script.txt", archive});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        ExpectLanded(c);
    }
}

// An unattended run into the same folders, given as host folders.
TEST_F(UmlautFolders, Unattended) {
    for (const Case& c : kCases) {
        if (!c.typed) continue;  // an unattended run always names its folder
        SCOPED_TRACE(c.name);
        const std::string archive = Prepare(c);
        const e2e::Outcome outcome =
            e2e::RunSfx(folder_.Path(), {"--unattended", (Drive() / c.landsIn).string(), "--winver",
                                         c.winver, "--drive", "D=" + Drive().string(), archive});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        ExpectLanded(c);
    }
}

}  // namespace
