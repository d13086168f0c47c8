// The Debian package as cpack builds it from this build folder: its fields, its files where
// Debian keeps them (the manual pages compressed), lintian without an error, and the tools run
// from the package's files taken out with dpkg -x (no chroot, nothing installed on the machine).
#include <gtest/gtest.h>

#include <filesystem>

#include "packaging/shell.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using packaging::Quote;
using packaging::Shell;

TEST(Package, DebianPackage) {
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"}) {
        if (!packaging::HaveTool(tool))
            GTEST_SKIP() << tool << " is missing (packages cmake, dpkg-dev)";
    }
    testsupport::ScratchFolder folder(SFX_TEST_TMP, "Package");
    const packaging::Ran packed =
        Shell("cd " + Quote(folder.Path()) + " && cpack -G DEB -B " + Quote(folder / "out") +
              " --config " + Quote(fs::path(SFX_BUILD_DIR) / "CPackConfig.cmake"));
    ASSERT_EQ(packed.status, 0) << packed.out;
    const fs::path deb =
        folder / "out" / (std::string("kalvero-sfx_") + SFX_PROJECT_VERSION + "_amd64.deb");
    ASSERT_TRUE(fs::is_regular_file(deb)) << packed.out;

    const auto field = [&](const char* name) {
        std::string value = Shell("dpkg-deb -f " + Quote(deb) + " " + name).out;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    };
    EXPECT_EQ(field("Package"), "kalvero-sfx");
    EXPECT_EQ(field("Version"), SFX_PROJECT_VERSION);
    EXPECT_EQ(field("Section"), "utils");
    EXPECT_NE(field("Description"), "");
    // The libraries dpkg-shlibdeps found, and the fonts, which no library names.
    const std::string depends = field("Depends");
    for (const char* package : {"fonts-liberation", "libc6", "libsdl2-2.0-0", "libfreetype6",
                                "libpng16-16", "zlib1g", "libdeflate0"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;

    const std::set<std::string> listed =
        packaging::LineSet(Shell("dpkg-deb -c " + Quote(deb) + " | awk '{print $6}'").out);
    const char* const files[] = {
        "./usr/bin/sfx",
        "./usr/bin/mksfx",
        "./usr/libexec/sfx/sfx-window.so",
        "./usr/share/man/man1/sfx.1.gz",
        "./usr/share/man/man1/mksfx.1.gz",
        "./usr/share/man/man5/sfx-script.5.gz",
        "./usr/share/bash-completion/completions/sfx",
        "./usr/share/bash-completion/completions/mksfx",
        "./usr/share/zsh/vendor-completions/_sfx",
        "./usr/share/zsh/vendor-completions/_mksfx",
        "./usr/share/doc/kalvero-sfx/copyright",
        "./usr/share/doc/kalvero-sfx/changelog.gz",
    };
    for (const char* file : files) EXPECT_TRUE(listed.count(file)) << file << " is not packed";

    // Taken out into a folder of the test's, the tools run from there.
    const fs::path root = folder / "root";
    ASSERT_EQ(Shell("dpkg -x " + Quote(deb) + " " + Quote(root)).status, 0);
    for (const char* tool : {"sfx", "mksfx"}) {
        const packaging::Ran version = Shell(Quote(root / "usr" / "bin" / tool) + " --version");
        EXPECT_EQ(version.status, 0) << version.out;
        EXPECT_EQ(version.out.rfind(std::string(tool) + " " + SFX_PROJECT_VERSION + "\n", 0), 0u)
            << version.out;
    }
    for (const char* page : {"man1/sfx.1.gz", "man1/mksfx.1.gz", "man5/sfx-script.5.gz"}) {
        const fs::path path = root / "usr" / "share" / "man" / page;
        EXPECT_EQ(Shell("gzip -t " + Quote(path)).status, 0) << page;
    }

    if (!packaging::HaveTool("lintian")) GTEST_SKIP() << "lintian is missing (package lintian)";
    const packaging::Ran lint = Shell("lintian " + Quote(deb));
    for (const std::string& line : packaging::LineSet(lint.out))
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

}  // namespace
