// What mksfx refuses for the person packing, as that person meets it: every bad name of a tree
// in one run, names Windows cannot create, a --run that names no member (with the member it
// probably meant), and the output that an input folder holds, which is left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "mksfx/builder.h"
#include "test_util.h"

namespace fs = std::filesystem;
using namespace mksfx_test;

namespace {

size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> MemberNames(const std::string& archive) {
    std::vector<mksfx::Member> members;
    std::string error;
    EXPECT_TRUE(mksfx::ReadMembers(archive, &members, &error)) << error;
    std::vector<std::string> names;
    for (const mksfx::Member& member : members) names.push_back(member.name);
    return names;
}

// Every bad name is told, a line each, in one run; names that only look like devices pass.
TEST(Refusals, EveryBadNameOfATreeInOneRun) {
    TempDir dir;
    fs::create_directories(dir / "Ordner/Unter");
    fs::create_directories(dir / "Ordner/nul");
    const struct {
        const char* file;
        const char* refusal;  // nullptr: taken
    } names[] = {
        {"Ordner/a?b.txt", "name contains '?', which Windows file names cannot hold"},
        {"Ordner/CON.txt", "name has the part 'CON.txt', the name of a device"},
        {"Ordner/aux", "name has the part 'aux', the name of a device"},
        {"Ordner/Unter/lpt1.log", "name has the part 'lpt1.log', the name of a device"},
        {"Ordner/COM9", "name has the part 'COM9', the name of a device"},
        {"Ordner/Datei.", "name has the part 'Datei.', whose trailing dot Windows drops"},
        {"Ordner/Leer ", "name has the part 'Leer ', whose trailing blank Windows drops"},
        {"Ordner/com0.txt", nullptr},
        {"Ordner/CONSOLE.txt", nullptr},
        {"Ordner/LPT10", nullptr},
    };
    for (const auto& n : names) WriteFile(dir / n.file, std::string("x\n"));
    const CommandResult result = RunMksfx({"-q", dir / "SETUP.EXE", dir / "Ordner"});
    EXPECT_EQ(result.status, 65) << result.output;
    size_t refused = 1;  // the folder "nul" too
    EXPECT_NE(result.output.find("member 'Ordner/nul/': name has the part 'nul'"),
              std::string::npos)
        << result.output;
    for (const auto& n : names) {
        if (!n.refusal) {
            EXPECT_EQ(result.output.find(std::string("'") + n.file + "'"), std::string::npos)
                << n.file << " is taken: " << result.output;
            continue;
        }
        ++refused;
        EXPECT_NE(result.output.find(std::string("mksfx: member '") + n.file + "': " + n.refusal),
                  std::string::npos)
            << n.file << ": " << result.output;
    }
    EXPECT_EQ(Lines(result.output), refused) << result.output;
    EXPECT_FALSE(fs::exists(dir / "SETUP.EXE"));
}

// --run names a member below the destination folder ('\' or '/' between folders, case ignored)
// or a file elsewhere (a drive, a root); a name that is no member is refused, with the member of
// that name in a folder when there is one.
TEST(Refusals, RunMustNameAMember) {
    TempDir dir;
    fs::create_directories(dir / "Ordner/Sub");
    WriteFile(dir / "Ordner/Liesmich.txt", std::string("Bitte lesen.\n"));
    WriteFile(dir / "Ordner/Sub/Hilfe.txt", std::string("Hilfe\n"));
    const struct {
        std::string run;
        int status;
        std::string message;
    } cases[] = {
        {"Ordner\\Liesmich.txt", 0, ""},
        {"ordner/LIESMICH.TXT", 0, ""},
        {"C:\\WINDOWS\\NOTEPAD.EXE", 0, ""},
        {"\\AUTOEXEC.BAT", 0, ""},
        {"Liesmich.txt", 65,
         "mksfx: --run Liesmich.txt is not a member; did you mean Ordner\\Liesmich.txt?\n"},
        {"Ordner\\Hilfe.txt", 65,
         "mksfx: --run Ordner\\Hilfe.txt is not a member; did you mean Ordner\\Sub\\Hilfe.txt?\n"},
        {"Fehlt.txt", 65, "mksfx: --run Fehlt.txt is not a member of the archive"},
        {"Ordner\\Sub", 65, "mksfx: --run Ordner\\Sub is not a member"},
    };
    for (const auto& c : cases) {
        fs::remove(dir / "SETUP.EXE");
        const CommandResult result =
            RunMksfx({"-q", "--run", c.run, dir / "SETUP.EXE", dir / "Ordner"});
        EXPECT_EQ(result.status, c.status) << c.run << ": " << result.output;
        EXPECT_EQ(fs::exists(dir / "SETUP.EXE"), c.status == 0) << c.run;
        if (!c.message.empty()) {
            EXPECT_EQ(result.output.rfind(c.message, 0), 0u) << c.run << ": " << result.output;
            EXPECT_EQ(Lines(result.output), 1u) << result.output;
        }
    }

    // --from-zip: the same, among the ZIP's members.
    REQUIRE_PEER("zip");
    ASSERT_EQ(RunCommand("cd " + Quote(dir.Path()) + " && zip -qr in.zip Ordner").status, 0);
    const CommandResult zipped =
        RunMksfx({"-q", "--run", "Hilfe.txt", "--from-zip", dir / "in.zip", dir / "ZIP.EXE"});
    EXPECT_EQ(zipped.status, 65) << zipped.output;
    EXPECT_NE(zipped.output.find("did you mean Ordner\\Sub\\Hilfe.txt?"), std::string::npos)
        << zipped.output;
    EXPECT_FALSE(fs::exists(dir / "ZIP.EXE"));
}

// An input folder that holds the output (and the further volumes of an earlier spanned build of
// it) does not pack it into the new archive.
TEST(Refusals, TheOutputIsNotPackedIntoItself) {
    for (const char* span : {"", "50000"}) {
        SCOPED_TRACE(*span ? "spanned" : "one file");
        TempDir dir;
        fs::create_directories(dir / "Ordner");
        WriteFile(dir / "Ordner/Daten.bin", NoiseBytes(120000, 4));
        for (int build = 0; build < 2; ++build) {
            std::vector<std::string> arguments = {dir / "Ordner/SETUP.EXE", dir / "Ordner"};
            if (*span)
                arguments.insert(arguments.begin(),
                                 {"--span", span, "--windows", "none", "--level", "0"});
            const CommandResult result = RunMksfx(arguments);
            ASSERT_EQ(result.status, 0) << result.output;
            if (build == 1) {
                EXPECT_NE(result.output.find("leaving out " + dir / "Ordner/SETUP.EXE"),
                          std::string::npos)
                    << result.output;
            }
        }
        EXPECT_EQ(MemberNames(dir / "Ordner/SETUP.EXE"),
                  (std::vector<std::string>{"Ordner/", "Ordner/Daten.bin"}));
    }
}

// The README's example of packing, run as it is written there (in a folder with its inputs).
TEST(Refusals, TheReadmesPackingExampleWorksAsWritten) {
    std::ifstream readme(std::string(SFX_SOURCE_DIR) + "/README.md");
    std::string line, example;
    while (std::getline(readme, line))
        if (line.rfind("build/tools/mksfx/mksfx --title", 0) == 0 &&
            line.find("--run") != line.npos)
            example = line;
    ASSERT_FALSE(example.empty()) << "the README has an example with --run";
    TempDir dir;
    WriteFile(dir / "willkommen.txt", std::string("Willkommen.\n"));
    fs::create_directories(dir / "Ordner");
    WriteFile(dir / "Ordner/Liesmich.txt", std::string("Bitte lesen.\n"));
    example.replace(0, std::string("build/tools/mksfx/mksfx").size(), Quote(MKSFX_PATH) + " -q");
    const CommandResult result = RunCommand("cd " + Quote(dir.Path()) + " && " + example);
    EXPECT_EQ(result.status, 0) << example << "\n" << result.output;
    EXPECT_TRUE(fs::exists(dir / "SETUP.EXE"));
}

}  // namespace
