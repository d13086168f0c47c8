// Short-name mapping of output paths.
#include "fs/path_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/globals.h"

namespace {

// Maps path into a buffer of exactly its own size, guarded by sentinel bytes behind it, so that
// an output longer than the input shows up as a clobbered guard (and under ASan as an error).
std::string Map(const std::string& path) {
    constexpr char kGuard = '\x7E';
    // Room for the input, its terminating zero and 16 guard bytes: for the five characters of
    // C:\AB that is 22 bytes, with the guard starting at index 6.
    std::vector<char> out(path.size() + 1 + 16, kGuard);
    MapPathName(path.c_str(), out.data());
    for (size_t i = path.size() + 1; i < out.size(); ++i) {
        // The text returned here matches no expected path and is longer than the input, so both
        // the equality checks and the length checks of the callers fail on it.
        if (out[i] != kGuard) return "<output longer than input: " + path + ">";
    }
    return std::string(out.data());
}

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

class PathMapTest : public ::testing::Test {
protected:
    // Each test sets longNames itself after this reset, so no value is carried from one test to
    // the next.
    void SetUp() override { ResetGlobalState(); }
};

TEST_F(PathMapTest, WithoutLongNames) {
    longNames = 0;
    // The results fit one rule for each component behind the first backslash: split at the first
    // dot, keep eight characters in front and three behind, and drop the dot when nothing follows
    // it. So archive.tar.gz has the extension tar.gz, cut to tar; a.b.c keeps b.c whole; ".." has
    // an empty base and the extension "."; and a lone "." leaves nothing.
    const Case cases[] = {
        {"spaces in folder and name", "C:\\Program Files\\Read Me.txt",
         "C:\\Program_\\Read_Me.txt"},
        {"two extensions keep the first", "C:\\DEST\\archive.tar.gz", "C:\\DEST\\archive.tar"},
        {"base and extension cut", "C:\\DEST\\verylongname.text", "C:\\DEST\\verylong.tex"},
        {"leading dot", "C:\\DEST\\.profile", "C:\\DEST\\.pro"},
        {"trailing dot", "C:\\DEST\\NAME.", "C:\\DEST\\NAME"},
        {"reserved characters", "C:\\DEST\\a:b<c>d", "C:\\DEST\\a_b_c_d"},
        {"pipe, quote and slash", "C:\\DEST\\a|b\"c/d.t t", "C:\\DEST\\a_b_c_d.t_t"},
        {"trailing backslash stays", "C:\\Long Folder\\", "C:\\Long_Fol\\"},
        {"dot-dot component", "C:\\DEST\\..\\X", "C:\\DEST\\..\\X"},
        {"lone dot component becomes empty", "C:\\DEST\\.\\X", "C:\\DEST\\\\X"},
        {"below 6 characters unchanged", "C:\\AB", "C:\\AB"},
        {"5 characters with spaces unchanged", "C:\\ a", "C:\\ a"},
        {"6 characters are mapped", "C:\\a b", "C:\\a_b"},
        {"first component never mapped", "LONGFOLDERNAME\\file.txt", "LONGFOLDERNAME\\file.txt"},
        {"first component keeps its spaces", "My Drive\\long name.text", "My Drive\\long_nam.tex"},
        {"no backslash at all", "some long name.text", "some long name.text"},
        {"leading backslash: empty first component", "\\Program Files\\x", "\\Program_\\x"},
        {"empty components stay", "C:\\\\Program Files\\\\", "C:\\\\Program_\\\\"},
        {"case kept, nothing else changed", "C:\\MiXeD\\aBc+d;e.Ext", "C:\\MiXeD\\aBc+d;e.Ext"},
        {"exactly 8.3 unchanged", "C:\\ABCDEFGH\\ABCDEFGH.XYZ", "C:\\ABCDEFGH\\ABCDEFGH.XYZ"},
        {"extension keeps a later dot", "C:\\DEST\\a.b.c", "C:\\DEST\\a.b.c"},
        {"code page 1252 letters kept", "C:\\DEST\\\xC4nderungen.txt", "C:\\DEST\\\xC4nderung.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(Map(c.input), c.expected) << c.name;
}

TEST_F(PathMapTest, WithLongNamesEveryInputComesBackUnchanged) {
    longNames = 1;
    // The last input has 404 characters, more than the 299 that the mapping keeps without long
    // names, so it shows that the cut does not apply here.
    const std::string inputs[] = {"C:\\Program Files\\Read Me.txt",
                                  "C:\\DEST\\archive.tar.gz",
                                  "C:\\DEST\\a:b<c>d",
                                  "C:\\Long Folder\\",
                                  "C:\\DEST\\.\\X",
                                  "C:\\AB",
                                  "",
                                  std::string(400, 'x') + "\\y z"};
    for (const std::string& input : inputs) EXPECT_EQ(Map(input), input) << input;
}

// The working copy holds 299 characters and one component 199: longer input is cut, and the
// output still never outgrows the input.
TEST_F(PathMapTest, OverlongPathsAndComponentsAreCut) {
    longNames = 0;
    const std::string longFolder(250, 'F');
    // In the third case the drive, 285 letters and a backslash take 289 characters and the eight
    // n's bring it to 297, so the cut at 299 leaves ".t" of ".text". In the fourth the dot is the
    // component's 211th character, beyond the 199 kept, so no extension is found.
    const Case cases[] = {
        {"path over 299 characters cut to 299",
         "C:\\" + std::string(20, 'a') + "\\" + std::string(400, 'b'), "C:\\aaaaaaaa\\bbbbbbbb"},
        {"first component cut with the path", std::string(350, 'D') + "\\file.txt",
         std::string(299, 'D')},
        {"path cut in the middle of a component's extension",
         "C:\\" + std::string(285, 'x') + "\\" + std::string(8, 'n') + ".text",
         "C:\\xxxxxxxx\\nnnnnnnn.t"},
        {"component over 199 characters: a dot behind the cut is not seen",
         "C:\\" + std::string(210, 'c') + ".txt", "C:\\cccccccc"},
        {"component of 250 characters followed by others", "C:\\" + longFolder + "\\x.y",
         "C:\\FFFFFFFF\\x.y"},
    };
    for (const Case& c : cases) {
        const std::string out = Map(c.input);
        EXPECT_EQ(out, c.expected) << c.name;
        EXPECT_LE(out.size(), c.input.size()) << c.name;
    }
}

// Every mapped path fits in a buffer of the input's size, for paths of every length made of
// the characters that matter (separators, dots, replaced characters).
TEST_F(PathMapTest, OutputNeverLongerThanInput) {
    longNames = 0;
    // Five characters; the 5 in the loops below must change with this list.
    const char alphabet[] = "\\.a :";
    // Lengths up to 7 cover both sides of the limit of six characters from which paths are mapped,
    // with 97656 paths in all.
    for (int length = 0; length <= 7; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i) total *= 5;
        for (int n = 0; n < total; ++n) {
            std::string path;
            // Reads n as a number in base 5, lowest digit first, so each n gives a different path:
            // for length 2, n = 7 has the digits 2 and 1 and gives "a.".
            for (int i = 0, v = n; i < length; ++i, v /= 5) path += alphabet[v % 5];
            const std::string out = Map(path);
            // An ASSERT ends the test at the first bad path; an EXPECT could print thousands of
            // failures.
            ASSERT_LE(out.size(), path.size()) << "\"" << path << "\" gave \"" << out << "\"";
        }
    }
}

}  // namespace
