/*
 * Checks the text logic behind the controls without a window or a screen: breaking text into
 * lines, reading the & marks of a label, and editing a buffer with caret and selection. A
 * fixed-width Measure replaces a real font, so line breaks can be counted in characters. The
 * layout tests look at the same result from two sides, first the visible text of the lines and
 * then the offsets that tie them to the source.
 */
#include "platform/controls/edit_buffer.h"
#include "platform/controls/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::controls {
namespace {

// Every character 10 pixels wide, so a width of 60 holds six.
int Measure(std::string_view text) {
    return static_cast<int>(text.size()) * 10;
}

// Turns the offsets into strings, which makes a failing case readable. The next field is not
// looked at here; OffsetsCoverTheText checks it.
std::vector<std::string> Lines(std::string_view text, bool wrap, int width) {
    std::vector<std::string> out;
    for (const TextLine& line : LayoutText(text, wrap, width, Measure))
        out.emplace_back(text.substr(line.start, line.length));
    return out;
}

TEST(LayoutText, BreaksAndWraps) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* text;
        bool wrap;
        V want;
    };
    // The width of 60 holds six characters, but blanks at a break do not count against it: "abcdef
    // " is seven long and stays whole. A word without a break is cut at six, so "abcdefghij x"
    // leaves "ghij x", which just fits.
    const Case cases[] = {
        {"empty text has one empty line", "", true, V{""}},
        {"short line", "abc", true, V{"abc"}},
        {"CR LF breaks", "ab\r\ncd", true, V{"ab", "cd"}},
        {"LF and lone CR break too", "a\nb\rc", true, V{"a", "b", "c"}},
        {"break at the end gives an empty last line", "ab\r\n", true, V{"ab", ""}},
        {"empty lines between breaks", "a\r\n\r\nb", true, V{"a", "", "b"}},
        {"words wrap, blanks stay on the line", "aa bb cc dd", true, V{"aa bb ", "cc dd"}},
        {"a word that fits exactly", "abcdef gh", true, V{"abcdef ", "gh"}},
        {"a word too wide is cut", "abcdefghij x", true, V{"abcdef", "ghij x"}},
        {"many blanks at the break", "abc    def", true, V{"abc    ", "def"}},
        {"no wrap keeps long lines", "aa bb cc dd", false, V{"aa bb cc dd"}},
        {"wrapping inside a paragraph only", "aa bb cc\r\ndd", true, V{"aa bb ", "cc", "dd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.wrap, 60), c.want) << c.name;
}

TEST(LayoutText, OffsetsCoverTheText) {
    const std::string text = "one two three\r\nfour five six seven";
    // At eight characters a line the text gives "one two ", "three", "four ", "five six " and
    // "seven", starting at 0, 8, 15, 20 and 29.
    const auto lines = LayoutText(text, true, 80, Measure);
    int expected = 0;
    for (const TextLine& line : lines) {
        EXPECT_EQ(line.start, expected);
        // The two sides differ only where a break follows: "three" ends at 13 while next is 15.
        EXPECT_GE(line.next, line.start + line.length);
        expected = line.next;
    }
    EXPECT_EQ(expected, static_cast<int>(text.size()));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].next, 15) << "the line before the break ends behind CR LF";
}

TEST(ParseLabel, PrefixCharacters) {
    struct Case {
        const char* text;
        const char* shown;
        int underline;
        char mnemonic;
    };
    // The underline is an index into the shown text, with -1 for none. Only the first marked
    // character counts, a doubled & shows one, and a lone & at the end is dropped.
    const Case cases[] = {
        {"&Ja", "Ja", 0, 'J'},
        {"Abbreche&n", "Abbrechen", 8, 'n'},
        {"A && B", "A & B", -1, 0},
        {"&Ja zu &Allem", "Ja zu Allem", 0, 'J'},
        {"trailing&", "trailing", -1, 0},
        {"OK", "OK", -1, 0},
    };
    for (const Case& c : cases) {
        const Label label = ParseLabel(c.text);
        EXPECT_EQ(label.text, c.shown) << c.text;
        EXPECT_EQ(label.underline, c.underline) << c.text;
        EXPECT_EQ(label.mnemonic, c.mnemonic) << c.text;
    }
}

TEST(EditBuffer, TypingAndErasing) {
    EditBuffer buffer;
    // With nothing selected the text goes in at the caret. The second argument limits the length
    // of the whole text, not of the insertion.
    EXPECT_TRUE(buffer.ReplaceSelection("abc", 100));
    EXPECT_EQ(buffer.Caret(), 3);
    buffer.MoveTo(1, false);
    EXPECT_TRUE(buffer.ReplaceSelection("X", 100));
    EXPECT_EQ(buffer.Text(), "aXbc");
    // The caret stands behind the X at 2, so this removes the X and leaves the caret at 1, where
    // the forward erase then takes the b.
    EXPECT_TRUE(buffer.EraseBackward());
    EXPECT_EQ(buffer.Text(), "abc");
    EXPECT_TRUE(buffer.EraseForward());
    EXPECT_EQ(buffer.Text(), "ac");
    buffer.MoveTo(0, false);
    EXPECT_FALSE(buffer.EraseBackward()) << "Backspace at the start";
    buffer.MoveTo(2, false);
    EXPECT_FALSE(buffer.EraseForward()) << "Delete at the end";
}

TEST(EditBuffer, SelectionIsReplacedAndLimitHolds) {
    EditBuffer buffer;
    buffer.SetText("hello world");
    buffer.Select(0, 5);
    EXPECT_TRUE(buffer.ReplaceSelection("HEY", 100));
    EXPECT_EQ(buffer.Text(), "HEY world");
    buffer.Select(0, -1);
    EXPECT_EQ(buffer.SelectionEnd(), 9) << "-1 selects to the end";
    // This drops the selection left by Select(0, -1); otherwise the digits would replace the whole
    // text. Nine characters are there, so a limit of 12 leaves room for "123".
    buffer.MoveTo(9, false);
    EXPECT_TRUE(buffer.ReplaceSelection("12345", 12));
    EXPECT_EQ(buffer.Text(), "HEY world123") << "what passes the limit is dropped";
    EXPECT_FALSE(buffer.ReplaceSelection("x", 12));
    buffer.MoveTo(3, false);
    // Extending backwards puts the caret before the anchor, yet SelectionStart still gives the
    // smaller position.
    buffer.MoveTo(0, true);
    EXPECT_EQ(buffer.SelectionStart(), 0);
    EXPECT_EQ(buffer.SelectionEnd(), 3);
    EXPECT_TRUE(buffer.EraseForward()) << "Delete removes the selection";
    EXPECT_EQ(buffer.Text(), " world123");
}

TEST(EditBuffer, CrLfIsOneStep) {
    EditBuffer buffer;
    buffer.SetText("a\r\nb");
    EXPECT_EQ(buffer.PositionAfter(1), 3);
    EXPECT_EQ(buffer.PositionBefore(3), 1);
    buffer.MoveTo(2, false);
    EXPECT_EQ(buffer.Caret(), 1) << "a caret inside CR LF moves before it";
    buffer.MoveTo(3, false);
    EXPECT_TRUE(buffer.EraseBackward());
    EXPECT_EQ(buffer.Text(), "ab");
    buffer.SetText("ab");
    buffer.MoveTo(2, false);
    // Two characters under a limit of 3 leave room for the CR alone, so nothing goes in and the
    // call returns false.
    EXPECT_FALSE(buffer.ReplaceSelection("\r\n", 3)) << "a limit must not split CR LF";
    EXPECT_EQ(buffer.Text(), "ab");
}

}  // namespace
}  // namespace platform::controls
