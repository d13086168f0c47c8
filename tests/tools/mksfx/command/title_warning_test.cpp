// A title wider than the welcome page is warned of, measured by the program in its title font
// against its page; one that fits, -q and an archive without a title give no warning.
#include <gtest/gtest.h>

#include "test_util.h"

using namespace mksfx_test;

namespace {

TEST(TitleWarningTest, OnlyWhatTheWizardCutsOff) {
    const std::string wide =
        "Ein ziemlich langer Titel f\xC3\xBCr das Archiv mit vielen W\xC3\xB6rtern";
    const struct {
        const char* what;
        std::vector<std::string> options;
        bool warned;
    } cases[] = {
        {"a short title", {"--title", "Mein Archiv"}, false},
        {"no title", {}, false},
        {"a wide title", {"--title", wide}, true},
        {"a wide title, quiet", {"--title", wide, "-q"}, false},
        {"a wide title on a spanned set",
         {"--title", wide, "--span", "50000", "--windows", "none"},
         true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir / "a.txt", NoiseBytes(60000, 1));
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {dir / "SETUP.EXE", dir / "a.txt"});
        const CommandResult built = RunMksfx(arguments);
        EXPECT_EQ(built.status, 0) << c.what << "\n" << built.output;
        const size_t at = built.output.find("mksfx: warning: the title is ");
        EXPECT_EQ(at != std::string::npos, c.warned) << c.what << "\n" << built.output;
        if (c.warned) {
            EXPECT_NE(
                built.output.find("pixels wide in the wizard's title font, wider than the 480 "
                                  "pixels of its welcome page"),
                std::string::npos)
                << built.output;
        }
    }
}

}  // namespace
