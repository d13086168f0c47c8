// The manual pages as man renders them: without a warning, with the sections a reader looks for,
// the options the tools' -h lists (read from the tools of this build as the test runs), the
// same exit statuses, and a script example that runs as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "packaging/shell.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using packaging::Quote;
using packaging::Shell;

const fs::path kPages = fs::path(SFX_BUILD_DIR) / "packaging" / "man";

// The page as a terminal of 80 columns shows it; what man and groff warned of goes to *warnings.
std::string Rendered(const std::string& page, std::string* warnings) {
    const packaging::Ran ran = Shell("MANWIDTH=80 man --warnings -l " + Quote(kPages / page) +
                                     " 2> " + Quote(fs::path(SFX_TEST_TMP) / (page + ".warnings")));
    EXPECT_EQ(ran.status, 0) << page << ": " << ran.out;
    std::ifstream in(fs::path(SFX_TEST_TMP) / (page + ".warnings"));
    *warnings = std::string(std::istreambuf_iterator<char>(in), {});
    return ran.out;
}

// A section of a rendered page: the lines below its heading up to the next heading.
std::string Section(const std::string& page, const std::string& heading) {
    const size_t start = page.find("\n" + heading + "\n");
    if (start == std::string::npos) return {};
    const size_t body = start + heading.size() + 2;
    static const std::regex nextHeading("\n[A-Z][A-Z ]+\n");
    std::smatch match;
    const std::string rest = page.substr(body);
    if (std::regex_search(rest, match, nextHeading)) return rest.substr(0, match.position(0) + 1);
    return rest;
}

// The exit statuses a text lists: the numbers at the start of its lines in the given indent.
std::set<std::string> Statuses(const std::string& text, const std::string& indent) {
    std::set<std::string> statuses;
    static const std::regex number("^([0-9]+)( |$)");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(indent, 0) != 0 || line.size() <= indent.size() ||
            line[indent.size()] == ' ')
            continue;
        std::smatch match;
        const std::string rest = line.substr(indent.size());
        if (std::regex_search(rest, match, number)) statuses.insert(match[1]);
    }
    return statuses;
}

TEST(ManPages, RenderWithoutWarnings) {
    const struct {
        const char* page;
        std::vector<std::string> sections;
    } cases[] = {
        {"sfx.1.gz",
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
          "EXAMPLES", "SEE ALSO"}},
        {"mksfx.1.gz",
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES",
          "SEE ALSO"}},
        {"sfx-script.5.gz",
         {"NAME", "SYNOPSIS", "DESCRIPTION", "STEPS", "RULES", "FILES", "EXAMPLES", "SEE ALSO"}},
    };
    for (const auto& c : cases) {
        std::string warnings;
        const std::string page = Rendered(c.page, &warnings);
        EXPECT_EQ(warnings, "") << c.page;
        for (const std::string& section : c.sections)
            EXPECT_NE(Section(page, section), "") << c.page << " has no " << section;
        EXPECT_NE(page.find(std::string("sfx ") + SFX_PROJECT_VERSION), std::string::npos)
            << c.page << " names the version";
    }
}

// Every option of -h is in the page's OPTIONS and the page has no other, and the exit statuses
// are the same.
TEST(ManPages, SayWhatHelpSays) {
    const struct {
        const char* tool;
        const char* page;
    } cases[] = {
        {SFX_COMMAND_PATH, "sfx.1.gz"},
        {SFX_MKSFX_PATH, "mksfx.1.gz"},
    };
    for (const auto& c : cases) {
        const packaging::Ran help = Shell(Quote(std::string(c.tool)) + " -h");
        ASSERT_EQ(help.status, 0) << help.out;
        std::string warnings;
        const std::string page = Rendered(c.page, &warnings);
        const std::set<std::string> inHelp = packaging::HelpOptions(help.out);
        const std::set<std::string> inPage =
            packaging::ColumnOptions(Section(page, "OPTIONS"), 7, 7);
        EXPECT_GT(inHelp.size(), 10u) << help.out;
        EXPECT_EQ(packaging::Joined(inPage), packaging::Joined(inHelp)) << c.page;

        // sfx lists them a line each; mksfx in one paragraph "Exit status (...): 0 success, ...".
        std::set<std::string> helpStatuses = Statuses(help.out, "  ");
        if (const size_t at = help.out.find("Exit status ("); at != std::string::npos) {
            const std::string line = help.out.substr(at, help.out.find("\n\n", at) - at);
            static const std::regex number("[0-9]+");
            for (std::sregex_iterator it(line.begin(), line.end(), number), end; it != end; ++it)
                helpStatuses.insert(it->str());
        }
        EXPECT_GE(helpStatuses.size(), 3u) << help.out;
        EXPECT_EQ(packaging::Joined(Statuses(Section(page, "EXIT STATUS"), "       ")),
                  packaging::Joined(helpStatuses))
            << c.page;
    }
}

// The example of sfx-script(5), copied from the page as a reader would, goes through the wizard
// of an encrypted archive: the folder made, the member extracted, the pictures taken.
TEST(ManPages, TheScriptExampleRuns) {
    testsupport::ScratchFolder folder(SFX_TEST_TMP, "ManPagesScriptExample");
    std::string warnings;
    const std::string examples = Section(Rendered("sfx-script.5.gz", &warnings), "EXAMPLES");
    std::string script;
    std::istringstream in(examples);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("              ", 0) == 0) script += line.substr(14) + "\n";
    ASSERT_NE(script.find("click Fertig"), std::string::npos) << examples;
    std::ofstream(folder / "script.txt") << script;
    std::ofstream(folder / "kennwort.txt") << "Geheim\n";
    std::ofstream(folder / "Brief.txt") << "Sehr geehrte Damen und Herren\n";

    const std::string in_folder = "cd " + Quote(folder.Path()) + " && ";
    const packaging::Ran built = Shell(in_folder + Quote(std::string(SFX_MKSFX_PATH)) +
                                       " -q --password-file kennwort.txt SETUP.EXE Brief.txt");
    ASSERT_EQ(built.status, 0) << built.out;
    // C: is the scratch folder, so that the example's C:\ZIEL lies in it.
    const packaging::Ran ran =
        Shell(in_folder + "SFX_SHELL_LAUNCH=0 " + Quote(std::string(SFX_COMMAND_PATH)) +
              " --headless --drive C=" + Quote(folder.Path()) + " --script script.txt SETUP.EXE");
    EXPECT_EQ(ran.status, 0) << ran.out << "\n" << script;
    EXPECT_EQ(testsupport::ReadFileBytes(folder / "ZIEL" / "Brief.txt"),
              testsupport::ReadFileBytes(folder / "Brief.txt"));
    for (const char* picture : {"willkommen.png", "ordner.png", "fertig.png"})
        EXPECT_TRUE(fs::exists(folder / picture)) << picture;
}

}  // namespace
