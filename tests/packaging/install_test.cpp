// cmake --install into a prefix of the test's, the prefix then moved elsewhere as a whole, and
// both tools run from there in a folder away from the source and build trees: mksfx builds,
// lists and tests an archive with the sfx beside it, sfx extracts it, and in a window (under
// Xvfb) finds its window module relative to itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "packaging/shell.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using packaging::Quote;
using packaging::Shell;

TEST(Installation, IntoAPrefixAndRunFromThere) {
    testsupport::ScratchFolder folder(SFX_TEST_TMP, "Installation");
    const packaging::Ran installed = Shell("cmake --install " + Quote(std::string(SFX_BUILD_DIR)) +
                                           " --prefix " + Quote(folder / "first"));
    ASSERT_EQ(installed.status, 0) << installed.out;

    const char* const files[] = {
        "bin/sfx",
        "bin/mksfx",
        "libexec/sfx/sfx-window.so",
        "share/man/man1/sfx.1.gz",
        "share/man/man1/mksfx.1.gz",
        "share/man/man5/sfx-script.5.gz",
        "share/bash-completion/completions/sfx",
        "share/bash-completion/completions/mksfx",
        "share/zsh/site-functions/_sfx",
        "share/zsh/site-functions/_mksfx",
        "share/doc/kalvero-sfx/README.md",
        "share/doc/kalvero-sfx/copyright",
        "share/doc/kalvero-sfx/changelog.gz",
    };
    for (const char* file : files)
        EXPECT_TRUE(fs::is_regular_file(folder / "first" / file)) << file;

    // Moved as a whole: nothing in it names the folder it was installed in.
    fs::rename(folder / "first", folder / "moved");
    const fs::path bin = folder / "moved" / "bin";
    const fs::path work = folder / "work";
    fs::create_directories(work / "Ordner");
    std::ofstream(work / "Ordner" / "Brief.txt") << "Sehr geehrte Damen und Herren\n";
    // PATH holds the system's folders only: the sfx mksfx runs is the one beside it.
    const std::string run = "cd " + Quote(work) + " && PATH=/usr/bin:/bin MKSFX_SFX= ";

    for (const char* tool : {"sfx", "mksfx"}) {
        const packaging::Ran version = Shell(run + Quote(bin / tool) + " --version");
        EXPECT_EQ(version.status, 0) << version.out;
        EXPECT_EQ(version.out.rfind(std::string(tool) + " " + SFX_PROJECT_VERSION + "\n", 0), 0u)
            << version.out;
    }
    const packaging::Ran built =
        Shell(run + Quote(bin / "mksfx") + " -q --title Brief SETUP.EXE Ordner");
    ASSERT_EQ(built.status, 0) << built.out;
    const packaging::Ran listed = Shell(run + Quote(bin / "mksfx") + " --list SETUP.EXE -1");
    EXPECT_EQ(listed.out, "Ordner/\nOrdner/Brief.txt\n");
    const packaging::Ran tested = Shell(run + Quote(bin / "mksfx") + " --test SETUP.EXE");
    EXPECT_EQ(tested.status, 0) << tested.out;
    EXPECT_NE(tested.out.find("SETUP.EXE: 2 members OK"), std::string::npos) << tested.out;
    const packaging::Ran extracted =
        Shell(run + Quote(bin / "sfx") + " -q --unattended ausgabe SETUP.EXE");
    EXPECT_EQ(extracted.status, 0) << extracted.out;
    EXPECT_EQ(testsupport::ReadFileBytes(work / "ausgabe" / "Ordner" / "Brief.txt"),
              testsupport::ReadFileBytes(work / "Ordner" / "Brief.txt"));

    if (!packaging::HaveTool("xvfb-run")) GTEST_SKIP() << "xvfb-run is missing (package xvfb)";
    std::ofstream(work / "ende.txt") << "wait Kalvero Selbstentpackendes Archiv\nkey Escape\n";
    // Under the sanitizers: the desktop's D-Bus library, which SDL starts, keeps a buffer to the
    // end, not ours to free.
    std::ofstream(work / "lsan.supp") << "leak:libdbus-1.so\n";
    const char* given = std::getenv("LSAN_OPTIONS");
    const std::string lsan = "LSAN_OPTIONS=" +
                             Quote("suppressions=" + (work / "lsan.supp").string() +
                                   (given && *given ? std::string(":") + given : "")) +
                             " ";
    const packaging::Ran window = Shell(run + lsan + "SDL_VIDEODRIVER=x11 xvfb-run -a " +
                                        Quote(bin / "sfx") + " --script ende.txt SETUP.EXE");
    EXPECT_EQ(window.out.find("cannot load the window module"), std::string::npos) << window.out;
    EXPECT_EQ(window.status, 4) << "the wizard, cancelled in its window: " << window.out;
}

}  // namespace
