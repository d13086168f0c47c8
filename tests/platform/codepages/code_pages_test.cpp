// Code pages 850 and 1252 against UTF-8, and the replacements of OemToAnsi and AnsiToOem.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepages/code_pages.h"

namespace {

using platform::codepages::CodePage;
using platform::codepages::DecodeToUtf8;
using platform::codepages::EncodeFromUtf8;
using platform::codepages::PrintableText;

// Each row ties one UTF-8 spelling to its byte in either page. The bytes stay unsigned, because
// most of them lie above 0x7F and are compared with the converters' results as numbers.
struct SharedCharacter {
    const char* utf8;
    uint8_t oem;
    uint8_t ansi;
};

// Characters both pages have, at their different places.
constexpr SharedCharacter kShared[] = {
    {"ä", 0x84, 0xE4},      {"ö", 0x94, 0xF6},      {"ü", 0x81, 0xFC}, {"ß", 0xE1, 0xDF},
    {"Ä", 0x8E, 0xC4},      {"Ö", 0x99, 0xD6},      {"Ü", 0x9A, 0xDC}, {"é", 0x82, 0xE9},
    {"È", 0xD4, 0xC8},      {"ñ", 0xA4, 0xF1},      {"ø", 0x9B, 0xF8}, {"£", 0x9C, 0xA3},
    {"§", 0xF5, 0xA7},      {"µ", 0xE6, 0xB5},      {"ÿ", 0x98, 0xFF}, {"ƒ", 0x9F, 0x83},
    {"\u00A0", 0xFF, 0xA0}, {"\u00AD", 0xF0, 0xAD}, {"A", 'A', 'A'},
};

// Every row is checked six ways: decoded from both pages, encoded into both, and mapped straight
// from byte to byte. For "ä" that means 0x84 and 0xE4 both decode to it, and OemToAnsiChar(0x84)
// is 0xE4 and back. A row belongs here only if both pages have the character, since the byte
// mappings replace what the other page lacks.
TEST(CodePages, SharedCharactersConvertBothWays) {
    for (const auto& c : kShared) {
        SCOPED_TRACE(c.utf8);
        const std::string oem(1, static_cast<char>(c.oem));
        const std::string ansi(1, static_cast<char>(c.ansi));
        EXPECT_EQ(DecodeToUtf8(oem, CodePage::Oem850), c.utf8);
        EXPECT_EQ(DecodeToUtf8(ansi, CodePage::Ansi1252), c.utf8);
        // An empty result is unequal to any string, so this also proves that the character was
        // found in the page.
        EXPECT_EQ(EncodeFromUtf8(c.utf8, CodePage::Oem850), oem);
        EXPECT_EQ(EncodeFromUtf8(c.utf8, CodePage::Ansi1252), ansi);
        EXPECT_EQ(platform::codepages::OemToAnsiChar(c.oem), c.ansi);
        EXPECT_EQ(platform::codepages::AnsiToOemChar(c.ansi), c.oem);
    }
}

// Code page 1252's row 0x80..0x9F holds typographic characters, not the C1 controls of
// ISO 8859-1; the five positions it leaves undefined carry the C1 control of their number.
TEST(CodePages, Ansi1252HighRowAndUndefinedBytes) {
    // A byte that is not defined still has a code point: 0x81 must give U+0081 and come back as
    // 0x81, while IsDefined says false. Only the third check tells such a row from an ordinary
    // one.
    struct Row {
        uint8_t byte;
        char32_t unicode;
        bool defined;
    };
    constexpr Row rows[] = {{0x41, U'A', true},    {0x80, 0x20AC, true},  {0x82, 0x201A, true},
                            {0x8A, 0x0160, true},  {0x96, 0x2013, true},  {0x9F, 0x0178, true},
                            {0x81, 0x0081, false}, {0x8D, 0x008D, false}, {0x8F, 0x008F, false},
                            {0x90, 0x0090, false}, {0x9D, 0x009D, false}, {0xA0, 0x00A0, true},
                            {0xDF, 0x00DF, true},  {0xFF, 0x00FF, true}};
    for (const Row& row : rows) {
        EXPECT_EQ(platform::codepages::CodePointOf(row.byte, CodePage::Ansi1252), row.unicode)
            << "byte " << int(row.byte);
        EXPECT_EQ(platform::codepages::ByteOf(row.unicode, CodePage::Ansi1252), row.byte)
            << "byte " << int(row.byte);
        EXPECT_EQ(platform::codepages::IsDefined(row.byte, CodePage::Ansi1252), row.defined)
            << "byte " << int(row.byte);
    }
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_TRUE(platform::codepages::IsDefined(static_cast<uint8_t>(byte), CodePage::Oem850))
            << "byte " << byte;
    // The low byte of 0x0100 is 0x00, so a lookup that merely cut the number down would answer
    // with byte 0 here instead of with nothing.
    EXPECT_FALSE(platform::codepages::ByteOf(0x0100, CodePage::Ansi1252))
        << "A with macron is not in the code page";
    // U+20AD is the direct neighbour of the euro sign U+20AC, which the page does have at 0x80.
    EXPECT_FALSE(platform::codepages::ByteOf(0x20AD, CodePage::Ansi1252));
}

// One byte may become several on the way: 0x80 of page 1252 turns into E2 82 AC and must shrink to
// 0x80 again. The undefined positions of 1252 take part too, and so does byte 0, since the string
// is built with a length and not from a terminated literal.
TEST(CodePages, EveryByteSurvivesTheTripThroughUtf8) {
    for (const CodePage page : {CodePage::Oem850, CodePage::Ansi1252}) {
        for (int byte = 0; byte < 256; ++byte) {
            const std::string one(1, static_cast<char>(byte));
            EXPECT_EQ(EncodeFromUtf8(DecodeToUtf8(one, page), page), one)
                << "byte " << byte << " of page " << (page == CodePage::Oem850 ? 850 : 1252);
        }
    }
}

// Encoding is strict where the byte mappings are lenient: "ı" has no result in page 1252, although
// OemToAnsiChar turns its byte 0xD5 into 'i'. "Ω" stands in the table twice because neither page
// has it.
TEST(CodePages, CharactersOfOnlyOnePageHaveNoFormInTheOther) {
    struct Case {
        const char* utf8;
        CodePage missingFrom;
    };
    const Case cases[] = {
        {"─", CodePage::Ansi1252},  {"╬", CodePage::Ansi1252}, {"░", CodePage::Ansi1252},
        {"ı", CodePage::Ansi1252},  {"€", CodePage::Oem850},   {"Š", CodePage::Oem850},
        {"“", CodePage::Oem850},    {"Ω", CodePage::Oem850},   {"Ω", CodePage::Ansi1252},
        {"\xC3", CodePage::Oem850},  // not UTF-8 at all
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(EncodeFromUtf8(c.utf8, c.missingFrom).has_value()) << c.utf8;
    }
}

TEST(CodePages, HostNamesThatAreNotUtf8SurviveDecodingAndEncoding) {
    // 0xFF occurs nowhere in UTF-8, and 0xC3 needs a continuation byte, which '(' is not. The '('
    // also ends the hex escape in the literal; a 'b' right behind \xC3 would be read as another
    // digit of it.
    const std::string name = "a\xFF\xC3(b";
    std::string again;
    // NextCodePoint moves the position on, and the loop ends only because each call takes at least
    // one byte. What it returns for a stray byte must be something that AppendUtf8 writes as that
    // same byte.
    for (size_t position = 0; position < name.size();) {
        platform::codepages::AppendUtf8(again, platform::codepages::NextCodePoint(name, position));
    }
    EXPECT_EQ(again, name);
}

TEST(CodePages, CaseIsIgnoredForTheLettersOfBothPages) {
    EXPECT_TRUE(platform::codepages::EqualIgnoringCase("Übergröße.txt", "üBERGRÖßE.TXT"));
    EXPECT_TRUE(platform::codepages::EqualIgnoringCase("œuvre žš", "ŒUVRE ŽŠ"));
    EXPECT_FALSE(platform::codepages::EqualIgnoringCase("ab", "abc"));
    // U+00F7 and U+00D7 lie 0x20 apart, just as small and capital letters do in that range, so
    // folding the whole range by its distance would make them equal.
    EXPECT_FALSE(platform::codepages::EqualIgnoringCase("÷", "×"));  // signs, not letters
    // Page 850 has no fixed distance between the cases: ä to Ä is 0x84 to 0x8E, while ö to Ö is
    // 0x94 to 0x99.
    EXPECT_EQ(platform::codepages::UpperOem(0x84), 0x8E);            // ä Ä
    EXPECT_EQ(platform::codepages::UpperOem('z'), 'Z');
    EXPECT_EQ(platform::codepages::UpperOem(0xE1), 0xE1);  // ß has no capital in the page
}

// Used in both directions: `from` is a byte of the source page, `to` one of the target page, and
// `what` only names the row when a check fails.
struct Replacement {
    uint8_t from;
    uint8_t to;
    const char* what;
};

// What a terminal would take as a command is escaped; every other character stays as it is.
TEST(PrintableText, ControlsAndBytesThatAreNotUtf8AreEscaped) {
    // The literals are split where a hex digit follows an escape, as in \x9C before "bersicht". A
    // C1 control is valid UTF-8 but is still escaped, byte by byte: U+009D is C2 9D and shows as
    // \xC2\x9D.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"\xC3\x9C"
         "bersicht \xE2\x82\xAC",
         "\xC3\x9C"
         "bersicht \xE2\x82\xAC"},  // Ü, €
        {"bad\x1B[31m.txt", "bad\\x1B[31m.txt"},
        {"a\tb\nc\x7F", "a\\x09b\\x0Ac\\x7F"},
        {"osc\xC2\x9D"
         "0;title\xC2\x9C",
         "osc\\xC2\\x9D0;title\\xC2\\x9C"},  // C1 OSC and ST
        {"csi\x9B"
         "2J",
         "csi\\x9B2J"},                    // a lone byte
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},  // U+00A0 stays
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableText(c.text), c.shown) << c.shown;
}

// Line drawing keeps its rough shape: the bytes 0xDA 0xC4 come out as "+-". Shades and blocks,
// which have no likeness, become an underscore.
TEST(OemToAnsi, CharactersWithoutAnAnsiFormBecomeTheirNearestOrUnderscore) {
    const Replacement cases[] = {
        {0xC4, '-', "single horizontal line"},
        {0xCD, '-', "double horizontal line"},
        {0xB3, '|', "single vertical line"},
        {0xBA, '|', "double vertical line"},
        {0xDA, '+', "corner"},
        {0xC5, '+', "cross"},
        {0xCA, '+', "double tee"},
        {0xD5, 'i', "dotless i"},
        {0xF2, '_', "double low line"},
        {0xB0, '_', "light shade"},
        {0xB2, '_', "dark shade"},
        {0xDB, '_', "full block"},
        {0xFE, '_', "square"},
        {0x0D, 0x0D, "control characters pass"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::codepages::OemToAnsiChar(c.from), c.to) << c.what;
    }
}

// Several characters may share one replacement, such as 0x93 and 0x84, which both become a plain
// double quote, so this mapping cannot be undone. A replacement need not be ASCII: the bullet
// becomes 0xFA. An undefined position gets the underscore as well.
TEST(AnsiToOem, CharactersWithoutAnOemFormBecomeTheirNearestOrUnderscore) {
    const Replacement cases[] = {
        {0x8A, 'S', "S caron"},
        {0x9E, 'z', "z caron"},
        {0x8C, 'O', "OE ligature"},
        {0x9F, 'Y', "Y diaeresis"},
        {0x93, '"', "left double quote"},
        {0x84, '"', "low double quote"},
        {0x92, '\'', "right single quote"},
        {0x82, ',', "low single quote"},
        {0x96, '-', "en dash"},
        {0x97, '-', "em dash"},
        {0x8B, '<', "single angle quote"},
        {0x95, 0xFA, "bullet"},
        {0x86, '+', "dagger"},
        {0x80, '_', "euro sign"},
        {0x85, '_', "ellipsis"},
        {0x99, '_', "trade mark"},
        {0x81, '_', "undefined position"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::codepages::AnsiToOemChar(c.from), c.to) << c.what;
    }
}

}  // namespace
