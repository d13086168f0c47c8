// Code pages 850 and 1252 against Python's codecs, and what has no form in them.
#include <gtest/gtest.h>

#include <sstream>

#include "mksfx/format/codepage.h"
#include "test_util.h"

using namespace mksfx_test;

namespace {

// Python's name for a code page beside the program's value for it; both must mean the same page.
struct PageCase {
    const char* codec;
    mksfx::CodePage page;
};

// gtest finds this by argument-dependent lookup, so it must stay in PageCase's namespace; without
// it, a failure shows the struct's raw bytes.
void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.codec;
}

class CodePageTest : public ::testing::TestWithParam<PageCase> {};

// One Python run prints 128 lines, one for each byte from 0x80 to 0xFF in order, and the loop
// reads them in step. A line is the character's UTF-8 in hex, or "-" where the codec leaves the
// byte undefined: byte 0x80 of cp1252 gives "e282ac", the euro sign.
TEST_P(CodePageTest, HighHalfAgreesWithPythonCodec) {
    REQUIRE_PEER("python3");
    const PageCase c = GetParam();
    // The script needs real newlines, as its for and try blocks cannot be joined by semicolons,
    // and single quotes, as the shell's double quotes surround it.
    const CommandResult python =
        RunCommand(std::string("python3 -c \"import sys\nfor b in range(128, 256):\n") +
                   "    try: print(bytes([b]).decode('" + c.codec + "').encode('utf-8').hex())\n" +
                   "    except UnicodeDecodeError: print('-')\"");
    ASSERT_EQ(python.status, 0) << python.output;
    std::istringstream lines(python.output);
    std::string line;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        ASSERT_TRUE(std::getline(lines, line)) << c.codec;
        std::string expected = line == "-" ? line : "";  // the character's UTF-8 bytes, from hex
        // Two digits make a byte: "c3a4" gives C3 A4.
        for (size_t i = 0; line != "-" && i + 1 < line.size(); i += 2) {
            expected.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
        }
        const std::string single(1, static_cast<char>(byte));
        std::string back, bad;
        // A byte without a character decodes to U+FFFD, and there is nothing to convert back.
        if (expected == "-") {
            EXPECT_EQ(mksfx::ToUtf8(single, c.page), "\uFFFD") << c.codec << " byte " << byte;
            continue;
        }
        EXPECT_EQ(mksfx::ToUtf8(single, c.page), expected) << c.codec << " byte " << byte;
        ASSERT_TRUE(mksfx::FromUtf8(expected, c.page, &back, &bad))
            << c.codec << " byte " << byte << ": " << bad;
        EXPECT_EQ(back, single) << c.codec << " byte " << byte;
    }
}

// The codec becomes the end of the test's name, where gtest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Pages, CodePageTest,
                         ::testing::Values(PageCase{"cp850", mksfx::CodePage::kCp850},
                                           PageCase{"cp1252", mksfx::CodePage::kCp1252}),
                         [](const auto& info) { return std::string(info.param.codec); });

TEST(CodePageTest, RejectsWhatHasNoForm) {
    struct Case {
        const char* name;
        std::string text;
        mksfx::CodePage page;
        std::string bad;
    };
    // The last column is what FromUtf8 reports: the one character without a form, without the text
    // before it, or "invalid UTF-8". Byte 0x81 is undefined in 1252, so U+0081 must not pass
    // through as that byte. C0 AF would decode to 0x2F, a slash, and ED A0 80 to the surrogate
    // U+D800.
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

}  // namespace
