// Archives with the Windows program in front, on Linux: sfx runs them as it runs every archive
// (the spanned walk's scan goes through the program's sections to the first local header),
// mksfx --list and --test read them, and so do the peers: Info-ZIP unzip, 7-Zip, bsdtar and
// Python's zipfile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/sample.h"
#include "mksfx/format/windows_programs.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

class WindowsProgram : public ::testing::Test {
protected:
    WindowsProgram() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {}

    void SetUp() override {
        if (mksfx::WindowsProgram(mksfx::BuiltInProgram::kWindowsI686).empty())
            GTEST_SKIP() << "this build carries no Windows programs (it was made without "
                            "mingw-w64)";
    }

    testsupport::ScratchFolder folder_;
};

TEST_F(WindowsProgram, SfxRunsTheArchivesUnattended) {
    struct Case {
        const char* name;
        e2e::SampleKind kind;
    };
    const Case cases[] = {
        {"i686", e2e::SampleKind().WithProgram(mksfx::BuiltInProgram::kWindowsI686)},
        {"x86-64", e2e::SampleKind().WithProgram(mksfx::BuiltInProgram::kWindowsX8664)},
        // The first volume holds the program and some 13 KB of data, the second the rest.
        {"i686, spanned",
         e2e::SampleKind().WithProgram(mksfx::BuiltInProgram::kWindowsI686).Spanned(150000)},
        {"i686, spanned and encrypted", e2e::SampleKind()
                                            .WithProgram(mksfx::BuiltInProgram::kWindowsI686)
                                            .Spanned(150000)
                                            .Encrypted("Geheim")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path here = folder_ / c.name;
        fs::create_directories(here / "archive");
        const std::vector<std::string> volumes =
            e2e::BuildSample(here / "archive/SETUP.EXE", c.kind);
        if (c.kind.span != 0) {
            EXPECT_GE(volumes.size(), 2u);
        }
        std::vector<std::string> arguments = {"--unattended", "Ziel"};
        if (!c.kind.password.empty()) {
            std::ofstream(here / "kennwort.txt") << c.kind.password << "\n";
            arguments.insert(arguments.end(), {"--password-file", "kennwort.txt"});
        }
        arguments.push_back("archive/SETUP.EXE");
        const e2e::Outcome outcome = e2e::RunSfx(here, arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        e2e::ExpectSampleIn(here / "Ziel", c.name);

        const e2e::Outcome listed = e2e::RunMksfx(here, {"--list", "archive/SETUP.EXE"});
        EXPECT_EQ(listed.status, 0) << listed.out << listed.err;
        std::vector<std::string> test = {"-q", "--test", "archive/SETUP.EXE"};
        if (!c.kind.password.empty())
            test.insert(test.begin(), {"--password-file", "kennwort.txt"});
        const e2e::Outcome tested = e2e::RunMksfx(here, test);
        EXPECT_EQ(tested.status, 0) << tested.out << tested.err;
    }
}

// Each peer tests or lists the archive through its central directory, which counts from the
// start of the file, the program's image and the settings block included.
TEST_F(WindowsProgram, ThePeersReadTheArchive) {
    e2e::BuildSample(folder_ / "SETUP.EXE",
                     e2e::SampleKind().WithProgram(mksfx::BuiltInProgram::kWindowsI686));
    struct Peer {
        const char* tool;
        std::string command;  // run in the folder; exit status 0 and `expect` in its output
        const char* expect;
    };
    const Peer peers[] = {
        {"unzip", "unzip -t SETUP.EXE", "No errors detected"},
        {"7z", "7z t SETUP.EXE", "Everything is Ok"},
        {"7z", "7z t SETUP.EXE", "Type = zip"},
        {"bsdtar", "bsdtar -tf SETUP.EXE", "Daten/Zufall.bin"},
        {"python3",
         "python3 -c \"import zipfile; z = zipfile.ZipFile('SETUP.EXE'); "
         "print(z.testzip() or 'all good', len(z.namelist()))\"",
         "all good 8"},
    };
    for (const Peer& peer : peers) {
        if (!HaveTool(peer.tool)) {
            std::cout << peer.tool << " is not installed: left out\n";
            continue;
        }
        const std::string output = (folder_ / "peer.txt").string();
        const int status = std::system(
            ("cd '" + folder_.Path().string() + "' && " + peer.command + " > '" + output + "' 2>&1")
                .c_str());
        const std::string text = e2e::ReadText(output);
        EXPECT_EQ(status, 0) << peer.tool << ": " << text;
        EXPECT_NE(text.find(peer.expect), std::string::npos) << peer.tool << ": " << text;
    }
}

}  // namespace
