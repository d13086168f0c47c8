// Code pages, sizes and volume names: the small conversions, each against an outside oracle
// where there is one (Python's codecs, fnmatch).
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <sstream>

#include "mksfx/builder.h"
#include "mksfx/format/codepage.h"
#include "mksfx/format/volume_names.h"
#include "test_util.h"

using namespace mksfx_test;

namespace {

// Pairs the name Python knows a code page by with the value mksfx knows it by, so one test body
// can compare the two sides.
struct PageCase {
    const char* codec;
    mksfx::CodePage page;
};

// GoogleTest finds this by argument-dependent lookup and prints the codec name in failures instead
// of the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.codec; }

class CodePageTest : public ::testing::TestWithParam<PageCase> {};

// One Python run decodes all 128 high bytes and prints a line for each, in order: the character's
// UTF-8 in hex, or '-' where the codec leaves the byte undefined. The loop then reads the lines in
// step with the byte values and checks both directions of the conversion.
TEST_P(CodePageTest, HighHalfAgreesWithPythonCodec) {
    if (!HavePeer("python3")) GTEST_SKIP() << "python3 is not installed";
    const PageCase c = GetParam();
    const CommandResult python = RunCommand(std::string("python3 -c \"import sys\nfor b in range(128, 256):\n") +
                                     "    try: print(bytes([b]).decode('" + c.codec + "').encode('utf-8').hex())\n" +
                                     "    except UnicodeDecodeError: print('-')\"");
    ASSERT_EQ(python.status, 0) << python.output;
    std::istringstream lines(python.output);
    std::string line;
    // An int counter, since an 8-bit one would wrap to 0 after 0xFF and never end the loop.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        // Fatal, because with a line missing the later bytes would be compared with nothing.
        ASSERT_TRUE(std::getline(lines, line)) << c.codec;
        std::string expected = line == "-" ? line : "";  // the character's UTF-8 bytes, from hex
        // Two hex digits make one byte: for 0x80 in cp1252 the line is "e282ac", which gives E2 82
        // AC, the euro sign.
        for (size_t i = 0; line != "-" && i + 1 < line.size(); i += 2) {
            expected.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
        }
        const std::string single(1, static_cast<char>(byte));
        std::string back, bad;
        // An undefined byte becomes the replacement character. There is no way back from that to
        // the byte, so the round trip below is skipped.
        if (expected == "-") {
            EXPECT_EQ(mksfx::ToUtf8(single, c.page), "\uFFFD") << c.codec << " byte " << byte;
            continue;
        }
        EXPECT_EQ(mksfx::ToUtf8(single, c.page), expected) << c.codec << " byte " << byte;
        ASSERT_TRUE(mksfx::FromUtf8(expected, c.page, &back, &bad)) << c.codec << " byte " << byte << ": " << bad;
        EXPECT_EQ(back, single) << c.codec << " byte " << byte;
    }
}

// The codec also serves as the test name's suffix, where GoogleTest accepts only letters, digits
// and underscores; a spelling such as "cp-850" would not do.
INSTANTIATE_TEST_SUITE_P(Pages, CodePageTest,
                         ::testing::Values(PageCase{"cp850", mksfx::CodePage::kCp850},
                                           PageCase{"cp1252", mksfx::CodePage::kCp1252}),
                         [](const auto& info) { return std::string(info.param.codec); });

// A plain TEST beside the parameterized ones: those are registered under Pages/CodePageTest, so
// the two kinds do not share a suite.
TEST(CodePageTest, RejectsWhatHasNoForm) {
    struct Case {
        const char* name;
        std::string text;
        mksfx::CodePage page;
        std::string bad;
    };
    // For a character without a form, bad holds just that character, not the text around it; for
    // broken UTF-8 it holds a fixed phrase. The overlong C0 AF would decode to '/' and ED A0 80 to
    // U+D800 if the decoder were lax. U+0081 is refused because byte 0x81 is undefined in 1252.
    const Case cases[] = {
        {"euro in 850", "5 \u20ac", mksfx::CodePage::kCp850, "\u20ac"},
        {"box drawing in 1252", "\u2550", mksfx::CodePage::kCp1252, "\u2550"},
        {"C1 control in 1252", "\u0081", mksfx::CodePage::kCp1252, "\u0081"},
        {"emoji", "\U0001F600", mksfx::CodePage::kCp1252, "\U0001F600"},
        {"truncated sequence", "ab\xC3", mksfx::CodePage::kCp850, "invalid UTF-8"},
        {"overlong slash", "\xC0\xAF", mksfx::CodePage::kCp850, "invalid UTF-8"},
        {"surrogate", "\xED\xA0\x80", mksfx::CodePage::kCp1252, "invalid UTF-8"},
        {"stray continuation", "\x80", mksfx::CodePage::kCp1252, "invalid UTF-8"},
    };
    for (const Case& c : cases) {
        std::string out, bad;
        EXPECT_FALSE(mksfx::FromUtf8(c.text, c.page, &out, &bad)) << c.name;
        EXPECT_EQ(bad, c.bad) << c.name;
    }
}

TEST(ParseSizeTest, FloppySizesAndPlainBytes) {
    struct Case {
        const char* text;
        uint64_t bytes;  // 0: refused
    };
    // The m here is 1000 * 1024 bytes, as floppy sizes are counted: 1.44m is 1440 * 1024 =
    // 1474560. A fraction is fine as long as the result is whole: 0.5k is 512, but 1.3k would be
    // 1331.2 and is refused.
    const Case cases[] = {
        {"1.44m", 1474560}, {"1440k", 1474560}, {"1.44M", 1474560}, {"1.2m", 1228800}, {"720k", 737280},
        {"360K", 368640},   {"65536", 65536},   {"0.5k", 512},      {"1.3k", 0},       {"", 0},
        {"k", 0},           {"12x", 0},         {"1.44mb", 0},      {"-5", 0},         {"1..2k", 0},
    };
    for (const Case& c : cases) {
        uint64_t bytes = 0;
        std::string error;
        const bool ok = mksfx::ParseSize(c.text, &bytes, &error);
        EXPECT_EQ(ok, c.bytes != 0) << "'" << c.text << "': " << error;
        if (ok) {
            EXPECT_EQ(bytes, c.bytes) << "'" << c.text << "'";
        }
    }
}

TEST(VolumeNameTest, ContinuationNamesMatchTheExtractorsPattern) {
    struct Case {
        const char* first;
        unsigned number;
        const char* expected;  // nullptr: refused
    };
    // The number goes in before the last 4 characters. An 8.3 name that would grow too long loses
    // characters in front of the number: INSTALLS with 12 keeps 6 letters, with 9999 it keeps 4. A
    // long name is not cut, as "My Setup Archive2.exe" shows.
    const Case cases[] = {
        {"SETUP.EXE", 2, "SETUP2.EXE"},
        {"SETUP.EXE", 10, "SETUP10.EXE"},
        {"setup.exe", 3, "setup3.exe"},
        {"INSTALLS.EXE", 2, "INSTALL2.EXE"},
        {"INSTALLS.EXE", 12, "INSTAL12.EXE"},
        {"INSTALLS.EXE", 9999, "INST9999.EXE"},
        {"INSTALLS.EXE", 10000, nullptr},  // would cut into the pattern's 4 leading characters
        {"A.EXE", 2, "A2.EXE"},
        {"DISK.EXE", 2, "DISK2.EXE"},
        {"SETUP.EX", 2, "SETU2P.EX"},      // the last 4 characters are "P.EX"
        {"ABCDEFGH", 2, nullptr},          // 8.3 without extension: no 8.3 name fits the pattern
        {"My Setup Archive.exe", 2, "My Setup Archive2.exe"},
        {"archive.tar.gz", 2, "archive.ta2r.gz"},
        {"AB.X", 2, nullptr},  // shorter than 5: the extractor never searches
    };
    for (const Case& c : cases) {
        std::string name, error;
        const bool ok = mksfx::ContinuationVolumeName(c.first, c.number, &name, &error);
        ASSERT_EQ(ok, c.expected != nullptr) << c.first << " #" << c.number << ": " << (ok ? name : error);
        if (!ok) continue;
        EXPECT_EQ(name, c.expected) << c.first << " #" << c.number;
        // The extractor's pattern: first min(4, n - 4) characters, '*', last 4 characters.
        const std::string first = c.first;
        // Accepted names have at least 5 characters, so n - 4 cannot wrap below zero. A.EXE has n
        // = 5 and gives "A*.EXE"; SETUP.EXE has n = 9 and gives "SETU*.EXE".
        const size_t n = first.size();
        const std::string pattern = first.substr(0, std::min<size_t>(4, n - 4)) + "*" + first.substr(n - 4);
        EXPECT_EQ(mksfx::VolumeSearchPattern(first), pattern) << c.first;
        EXPECT_EQ(::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD), 0) << c.first << " -> " << name;
        EXPECT_TRUE(mksfx::MatchesVolumePattern(pattern, name)) << c.first << " -> " << name;
        // A first volume with an 8.3 name must not lead to a continuation that needs a long one.
        if (mksfx::IsShortName(first)) {
            EXPECT_TRUE(mksfx::IsShortName(name)) << c.first << " -> " << name;
        }
    }
}

TEST(VolumeNameTest, PatternMatcherAgreesWithFnmatch) {
    const char* patterns[] = {"SETU*.EXE", "A*.EXE", "S*ETUP", "arch*r.gz", "*"};
    const char* names[] = {"SETUP.EXE", "setup2.exe", "SETU.EXE", "SETUP.EX", "A.EXE", "AB.EXE", "SETUP",
                           "S2ETUP",    "archive.tar.gz", "archive.ta2r.gz", "x", ""};
    for (const char* pattern : patterns) {
        for (const char* name : names) {
            EXPECT_EQ(mksfx::MatchesVolumePattern(pattern, name), ::fnmatch(pattern, name, FNM_CASEFOLD) == 0)
                << pattern << " vs " << name;
        }
    }
}

}  // namespace
