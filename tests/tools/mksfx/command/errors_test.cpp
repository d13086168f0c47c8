// Every refusal: the exit status of its kind (64 usage, 65 refused, 66 an input cannot be read),
// one clear line, and nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "mksfx/builder.h"
#include "test_util.h"

namespace fs = std::filesystem;
using namespace mksfx_test;

namespace {

struct ErrorCase {
    const char* name;
    // A function rather than a ready list, because the paths depend on the temporary folder, which
    // exists only once the test runs.
    std::function<std::vector<std::string>(const TempDir&)>
        arguments;  // prepares files, returns the arguments
    int status;
    const char* message;  // a part of the one-line reason
};

// Completes a row's options into a command that has a readable input and an output name, so that
// the option under test is the only thing to refuse. Rows that need other operands build the whole
// list themselves.
std::vector<std::string> Pack(const TempDir& dir, std::vector<std::string> options) {
    WriteFile(dir / "in.txt", std::string("some text\n"));
    options.push_back(dir / "out.exe");
    options.push_back(dir / "in.txt");
    return options;
}

// Repeats a string rather than a char, because a character such as 'ä' takes two bytes in UTF-8.
std::string Repeat(size_t n, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += text;
    return out;
}

const ErrorCase kCases[] = {
    {"TitleTooLong",
     [](const TempDir& d) {
         // One more than the limit of 79, as in the other length rows: the smallest length that
         // must fail.
         return Pack(d, {"--title", std::string(80, 't')});
     },
     65, "title is 80 characters long; the extractor takes at most 79"},
    {"TitleTooLongInCharacters",
     [](const TempDir& d) {
         // 160 bytes of UTF-8 but 80 characters; the message has to count the characters.
         return Pack(d, {"--title", Repeat(80, "ä")});
     },
     65, "title is 80 characters long"},
    {"FolderTooLong",
     [](const TempDir& d) {
         return Pack(d, {"--folder", std::string(260, 'f')});
     },
     65, "default folder is 260 characters long; the extractor takes at most 259"},
    {"RunTooLong",
     [](const TempDir& d) {
         return Pack(d, {"--run", std::string(300, 'r')});
     },
     65, "run-after file is 300 characters long; the extractor takes at most 299"},
    {"IntroTooLong",
     [](const TempDir& d) {
         return Pack(d, {"--intro", std::string(1000, 'i')});
     },
     65, "intro text is 1000 characters long; the extractor takes at most 999"},
    {"IntroTooLongAfterCrLf",
     [](const TempDir& d) {
         // Each line feed is stored as CR LF, so 500 of them count as 1000 characters.
         return Pack(d, {"--intro", std::string(500, '\n')});
     },
     65, "intro text is 1000 characters long"},
    {"IntroFileTooLong",
     [](const TempDir& d) {
         // The file holds 1001 bytes, yet the message says 1000: the newline at its end is not
         // part of the text.
         WriteFile(d / "intro.txt", std::string(1000, 'i') + "\n");
         return Pack(d, {"--intro", "@" + d / "intro.txt"});
     },
     65, "intro text is 1000 characters long"},
    {"IntroFileMissing",
     [](const TempDir& d) {
         // Status 66 rather than 65: the value is well formed, but the file behind it cannot be
         // opened.
         return Pack(d, {"--intro", "@" + d / "none.txt"});
     },
     66, "cannot open"},
    {"TitleNotInCp1252",
     [](const TempDir& d) {
         return Pack(d, {"--title", "Pfeil \u2192"});
     },
     65, "title: character '\u2192' has no form in code page 1252"},
    {"FolderNotInCp1252",
     [](const TempDir& d) {
         return Pack(d, {"--folder", "C:\\\u0416"});
     },
     65, "default folder: character '\u0416' has no form in code page 1252"},
    {"NameNotInCp850",
     [](const TempDir& d) {
         WriteFile(d / "in.txt", std::string("x\n"));
         // The euro sign has a form in 1252 but none in 850, so this row also shows that member
         // names go by a different page than the title and folder above.
         WriteFile(d / "\u20acuro.txt", std::string("euro\n"));
         return std::vector<std::string>{d / "out.exe", d / "in.txt", d / "\u20acuro.txt"};
     },
     65, "member '\u20acuro.txt': character '\u20ac' has no form in code page 850"},
    {"NameWindowsCannotHold",
     [](const TempDir& d) {
         // The host's file system accepts '?' in a name, so the file can be created here and the
         // refusal comes from mksfx.
         WriteFile(d / "what?.txt", std::string("?\n"));
         return std::vector<std::string>{d / "out.exe", d / "what?.txt"};
     },
     65, "member 'what?.txt': name contains '?'"},
    {"SameMemberTwice",
     [](const TempDir& d) {
         WriteFile(d / "in.txt", std::string("x\n"));
         return std::vector<std::string>{d / "out.exe", d / "in.txt", d / "in.txt"};
     },
     65, "member 'in.txt' appears twice"},
    {"LongStubIsNoPeImage",
     [](const TempDir& d) {
         // One byte beyond 0xA500, the shortest image for which the PE layout is demanded.
         WriteFile(d / "stub.bin", NoiseBytes(0xA501, 1));
         return Pack(d, {"--stub", d / "stub.bin"});
     },
     65,
     "a program image longer than 0xA500 bytes must be a PE image laid out around the settings "
     "block: no MS-DOS header ('MZ')"},
    // Devices and growing files: no more than one byte beyond the limit is read.
    {"StubEndless",
     [](const TempDir& d) {
         // The device never reports an end, so this row finishes only because reading stops at the
         // limit, 16 MiB.
         return Pack(d, {"--stub", "/dev/zero"});
     },
     65, "--stub: /dev/zero holds more than 16777216 bytes"},
    {"IntroEndless",
     [](const TempDir& d) {
         return Pack(d, {"--intro", "@/dev/zero"});
     },
     65, "--intro: /dev/zero holds more than 2999 bytes, the most an intro text of 999 characters"},
    {"IntroFileBeyondAnyText",
     [](const TempDir& d) {
         // One byte over the 2999 read at most. IntroFileTooLong stays below that bound and so
         // gets the message about characters instead.
         WriteFile(d / "intro.txt", std::string(3000, 'i'));
         return Pack(d, {"--intro", "@" + d / "intro.txt"});
     },
     65, "intro.txt holds more than 2999 bytes"},
    {"StubTooShort",
     [](const TempDir& d) {
         // 0x1E2 is 482, one byte short of the 483 needed.
         WriteFile(d / "stub.bin", NoiseBytes(0x1E2, 1));
         return Pack(d, {"--stub", d / "stub.bin"});
     },
     65, "stub image is 482 bytes; it needs at least 483"},
    {"SpanTooSmall",
     [](const TempDir& d) {
         // 40960 is less than 0xA500 (42240), so the volume could not even hold a program image of
         // that size. The size itself is well formed, hence 65 and not the 64 of SpanNotASize.
         return Pack(d, {"--span", "40k"});
     },
     65, "volume size 40960 too small: the first volume needs at least"},
    {"SpanTooSmallForTheFirstHeader",
     [](const TempDir& d) {
         // Room for a 30-byte header, but not for this one with its long name.
         const std::string name = std::string(200, 'n') + ".txt";
         WriteFile(d / name, std::string("x\n"));
         // The 40 bytes at the end would take the fixed 30 bytes of a header, but the name adds
         // 204 more, 234 in all.
         return std::vector<std::string>{"--span", std::to_string(0xA500 + 2 + 4 + 40),
                                         d / "out.exe", d / name};
     },
     65, "the first volume needs"},
    {"SpanNameTooShort",
     [](const TempDir& d) {
         WriteFile(d / "in.txt", std::string("x\n"));
         // Four characters, one fewer than a volume name needs; VolumeNameTest refuses "AB.X" for
         // the same reason. Pack is of no use here because it fixes the output name as out.exe.
         return std::vector<std::string>{"--span", "1.44m", d / "A.EX", d / "in.txt"};
     },
     65, "output name 'A.EX' is too short"},
    {"PasswordTooLong",
     [](const TempDir& d) {
         return Pack(d, {"--password", std::string(41, 'p')});
     },
     65, "password is 41 characters long; the extractor takes at most 40"},
    {"PasswordFileMissing",
     [](const TempDir& d) {
         return Pack(d, {"--password-file", d / "none.txt"});
     },
     66, "--password-file: cannot open"},
    {"PasswordFileWithAnEmptyFirstLine",
     [](const TempDir& d) {
         // The first line ends in CR LF. The CR must not pass for a one-character password, nor
         // may the second line be used instead.
         WriteFile(d / "pw.txt", std::string("\r\nsecond line\n"));
         return Pack(d, {"--password-file", d / "pw.txt"});
     },
     65, "holds no password in its first line"},
    {"PasswordTwice",
     [](const TempDir& d) {
         // Both sources give the same password, so it is the combination that is refused, not a
         // disagreement between them.
         WriteFile(d / "pw.txt", std::string("pw\n"));
         return Pack(d, {"--password", "pw", "--password-file", d / "pw.txt"});
     },
     64, "--password and --password-file cannot be combined"},
    {"InputMissing",
     [](const TempDir& d) {
         return std::vector<std::string>{d / "out.exe", d / "nothing"};
     },
     66, "cannot read"},
    {"LevelOutOfRange",
     [](const TempDir& d) {
         return Pack(d, {"--level", "10"});
     },
     64, "--level takes 0..9"},
    {"JobsZero",
     [](const TempDir& d) {
         return Pack(d, {"-j", "0"});
     },
     64, "-j takes a number of threads from 1 to 16"},
    {"JobsBeyondTheMemoryBound", [](const TempDir& d) { return Pack(d, {"--jobs=17"}); }, 64,
     "not '17'"},
    {"JobsNotANumber",
     [](const TempDir& d) {
         // Starts with a valid number, so a parser that stops at the first non-digit would wrongly
         // accept 4.
         return Pack(d, {"-j", "4x"});
     },
     64, "not '4x'"},
    {"ValueMissing",
     [](const TempDir& d) {
         // The option comes last, so nothing is left to serve as its value.
         return std::vector<std::string>{d / "out.exe", "--title"};
     },
     64, "--title needs a value"},
    {"FlagWithAValue", [](const TempDir& d) { return Pack(d, {"--quiet=yes"}); }, 64, "--quiet"},
    {"NamesOnlyWithoutList", [](const TempDir& d) { return Pack(d, {"-1"}); }, 64,
     "-1 needs --list"},
    {"JsonWithoutList", [](const TempDir& d) { return Pack(d, {"--json"}); }, 64,
     "--json needs --list"},
    {"NamesOnlyAndJson",
     [](const TempDir& d) {
         // No archive is created for this row: the clash of options has to be reported before the
         // file is looked for, or the status would be 66.
         return std::vector<std::string>{"--list", d / "out.exe", "-1", "--json"};
     },
     64, "-1 and --json cannot be combined"},
    {"WindowsUnknown",
     [](const TempDir& d) {
         return Pack(d, {"--windows", "arm64"});
     },
     64, "--windows takes i686, x86-64 or none, not 'arm64'"},
    {"SpanNotASize",
     [](const TempDir& d) {
         // 1.3 * 1024 is 1331.2.
         return Pack(d, {"--span", "1.3k"});
     },
     64, "not a whole number of bytes"},
    {"NoInput", [](const TempDir& d) { return std::vector<std::string>{d / "out.exe"}; }, 64,
     "need an OUTPUT"},
    {"UnknownOption", [](const TempDir& d) { return Pack(d, {"--colour"}); }, 64,
     "unknown option --colour"},
    {"FromZipWithPassword",
     [](const TempDir& d) {
         // in.zip does not exist, so status 64 also shows that the options are checked before the
         // ZIP is opened.
         return std::vector<std::string>{"--password", "pw", "--from-zip", d / "in.zip",
                                         d / "out.exe"};
     },
     64, "--password cannot be combined with --from-zip"},
    {"FromZipNotAZip",
     [](const TempDir& d) {
         WriteFile(d / "in.zip", std::string("not a zip"));
         return std::vector<std::string>{"--from-zip", d / "in.zip", d / "out.exe"};
     },
     65, "is not a ZIP archive"},
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class ErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Runs one row in a folder of its own and checks the status, the "mksfx: " prefix, the expected
// part of the reason and that the folder's listing is unchanged.
TEST_P(ErrorTest, FailsWithOneLineAndWritesNothing) {
    const ErrorCase& c = GetParam();
    TempDir dir;
    const std::vector<std::string> arguments = c.arguments(dir);
    // Taken after the row has written its input files and before mksfx runs; the other way round,
    // those inputs would count as changes.
    const std::vector<std::string> before = ListFolder(dir.Path());
    const CommandResult result = RunMksfx(arguments);
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.output;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(result.output.rfind("mksfx: ", 0), 0u) << c.name << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.name << ": " << result.output;
    if (c.status != 64) {  // a usage error adds the hint to -h
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1)
            << c.name << ": " << result.output;
    }
    EXPECT_EQ(ListFolder(dir.Path()), before) << c.name << ": the folder changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorTest, AFailedBuildLeavesAnExistingOutputAlone) {
    // The bad name is met only after the output has been started.
    TempDir dir;
    WriteFile(dir / "out.exe", std::string("old archive"));
    WriteFile(dir / "a.txt", TextBytes(100000, 1));
    WriteFile(dir / "\u20acuro.txt", std::string("euro\n"));
    // An empty string stands for a build without --span.
    for (const char* span : {"", "50000"}) {
        std::vector<std::string> arguments = {dir / "out.exe", dir / "a.txt",
                                              dir / "\u20acuro.txt"};
        // Level 0 stores the data uncompressed, so the 100000 bytes of a.txt cannot fit into one
        // volume of 50000 and the build is past its first volume when it meets the bad name.
        if (*span) arguments.insert(arguments.begin(), {"--span", span, "--level", "0"});
        const CommandResult result = RunMksfx(arguments);
        EXPECT_EQ(result.status, 65) << "span '" << span << "': " << result.output;
        // The listing below compares names only, so a replaced out.exe would show up only here.
        EXPECT_EQ(ReadFile(dir / "out.exe"), Bytes("old archive")) << "span '" << span << "'";
        // Also catches leftovers under other names, such as a temporary file or an out2.exe from
        // the spanned run.
        EXPECT_EQ(ListFolder(dir.Path()),
                  (std::vector<std::string>{"a.txt", "out.exe", "\u20acuro.txt"}))
            << "span '" << span << "'";
    }
}

TEST(ErrorTest, HelpDescribesTheOptions) {
    const CommandResult result = RunMksfx({"-h"});
    EXPECT_EQ(result.status, 0);
    // Looks for each text anywhere in the help, so wording and order may change as long as the
    // options stay mentioned.
    for (const char* option : {"--title", "--intro", "--folder", "--run", "--confirm-overwrite",
                               "--password", "--level", "--span", "--stub", "--from-zip", "--list",
                               "-q", "1.44m = 1440k", "--jobs", "--version"}) {
        EXPECT_NE(result.output.find(option), std::string::npos) << option;
    }
    const CommandResult version = RunMksfx({"--version"});
    EXPECT_EQ(version.status, 0);
    // GNU's form: the name and the version, then one line of what the program is.
    EXPECT_EQ(version.output.rfind("mksfx 1.0\n", 0), 0u) << version.output;
    // Two line feeds mean exactly two lines, the last one ended as well.
    EXPECT_EQ(std::count(version.output.begin(), version.output.end(), '\n'), 2) << version.output;
}

// Places -q and --level=0 after the output name, then reads the archive back to see that neither
// they nor the "--" became a member.
TEST(ErrorTest, OptionsMayFollowTheOperandsAndEndAtDoubleDash) {
    TempDir dir;
    WriteFile(dir / "-in.txt", std::string("dash\n"));
    const CommandResult result =
        RunMksfx({dir / "out.exe", "-q", "--level=0", "--", dir / "-in.txt"});
    ASSERT_EQ(result.status, 0) << result.output;
    // With -q a successful run prints nothing at all.
    EXPECT_EQ(result.output, "");
    std::vector<mksfx::Member> members;
    std::string error;
    ASSERT_TRUE(mksfx::ReadMembers(dir / "out.exe", &members, &error)) << error;
    // Fatal, since members[0] is read next.
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, "-in.txt");
}

}  // namespace
