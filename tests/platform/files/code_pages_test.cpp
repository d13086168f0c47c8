// Code pages 850 and 1252 against UTF-8, and the replacements of OemToAnsi and AnsiToOem.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/files/code_pages.h"

namespace {

using platform::files::CodePage;
using platform::files::DecodeToUtf8;
using platform::files::EncodeFromUtf8;

// One character with its byte in page 850 (oem) and in page 1252 (ansi); ä is 0x84 in the one and
// 0xE4 in the other, while A is the same in both.
struct SharedCharacter {
    const char* utf8;
    uint8_t oem;
    uint8_t ansi;
};

// Characters both pages have, at their different places.
constexpr SharedCharacter kShared[] = {
    {"ä", 0x84, 0xE4}, {"ö", 0x94, 0xF6}, {"ü", 0x81, 0xFC}, {"ß", 0xE1, 0xDF}, {"Ä", 0x8E, 0xC4},
    {"Ö", 0x99, 0xD6}, {"Ü", 0x9A, 0xDC}, {"é", 0x82, 0xE9}, {"È", 0xD4, 0xC8}, {"ñ", 0xA4, 0xF1},
    {"ø", 0x9B, 0xF8}, {"£", 0x9C, 0xA3}, {"§", 0xF5, 0xA7}, {"µ", 0xE6, 0xB5}, {"ÿ", 0x98, 0xFF},
    {"ƒ", 0x9F, 0x83}, {"\u00A0", 0xFF, 0xA0}, {"\u00AD", 0xF0, 0xAD}, {"A", 'A', 'A'},
};

TEST(CodePages, SharedCharactersConvertBothWays) {
    for (const auto& c : kShared) {
        SCOPED_TRACE(c.utf8);
        const std::string oem(1, static_cast<char>(c.oem));
        const std::string ansi(1, static_cast<char>(c.ansi));
        EXPECT_EQ(DecodeToUtf8(oem, CodePage::Oem850), c.utf8);
        EXPECT_EQ(DecodeToUtf8(ansi, CodePage::Ansi1252), c.utf8);
        EXPECT_EQ(EncodeFromUtf8(c.utf8, CodePage::Oem850), oem);
        EXPECT_EQ(EncodeFromUtf8(c.utf8, CodePage::Ansi1252), ansi);
        // The single-byte functions have to agree with the route through UTF-8 and undo each
        // other: 0x84 gives 0xE4, and 0xE4 gives 0x84 again.
        EXPECT_EQ(platform::files::OemToAnsiChar(c.oem), c.ansi);
        EXPECT_EQ(platform::files::AnsiToOemChar(c.ansi), c.oem);
    }
}

// Covers all 256 values, the zero byte and the undefined positions of page 1252 included. Each has
// to decode to a character of its own, for two bytes with the same character could not both come
// back.
TEST(CodePages, EveryByteSurvivesTheTripThroughUtf8) {
    for (const CodePage page : {CodePage::Oem850, CodePage::Ansi1252}) {
        for (int byte = 0; byte < 256; ++byte) {
            const std::string one(1, static_cast<char>(byte));
            EXPECT_EQ(EncodeFromUtf8(DecodeToUtf8(one, page), page), one)
                << "byte " << byte << " of page " << (page == CodePage::Oem850 ? 850 : 1252);
        }
    }
}

TEST(CodePages, CharactersOfOnlyOnePageHaveNoFormInTheOther) {
    struct Case {
        const char* utf8;
        CodePage missingFrom;
    };
    // Ω is listed twice because neither page has it. The last entry is a lead byte without the
    // byte that should follow it.
    const Case cases[] = {
        {"─", CodePage::Ansi1252}, {"╬", CodePage::Ansi1252}, {"░", CodePage::Ansi1252},
        {"ı", CodePage::Ansi1252}, {"€", CodePage::Oem850},   {"Š", CodePage::Oem850},
        {"“", CodePage::Oem850},   {"Ω", CodePage::Oem850},   {"Ω", CodePage::Ansi1252},
        {"\xC3", CodePage::Oem850},  // not UTF-8 at all
    };
    for (const auto& c : cases) {
        // Encoding reports failure with an empty optional and puts no substitute in; the nearest
        // characters are the business of OemToAnsi and AnsiToOem, tested below.
        EXPECT_FALSE(EncodeFromUtf8(c.utf8, c.missingFrom).has_value()) << c.utf8;
    }
}

TEST(CodePages, HostNamesThatAreNotUtf8SurviveDecodingAndEncoding) {
    // 0xFF occurs nowhere in UTF-8, and 0xC3 opens a two-byte sequence that the bracket does not
    // continue. Both bytes have to come back unchanged, or a host file with such a name could not
    // be found again.
    const std::string name = "a\xFF\xC3(b";
    std::string again;
    // NextCodePoint moves position itself, so it has to step past a bad byte too, or the loop
    // would not end.
    for (size_t position = 0; position < name.size();) {
        platform::files::AppendUtf8(again, platform::files::NextCodePoint(name, position));
    }
    EXPECT_EQ(again, name);
}

TEST(CodePages, CaseIsIgnoredForTheLettersOfBothPages) {
    EXPECT_TRUE(platform::files::EqualIgnoringCase("Übergröße.txt", "üBERGRÖßE.TXT"));
    // œ, ž and š are in page 1252 but not in 850, so the comparison has to know the letters of
    // both pages.
    EXPECT_TRUE(platform::files::EqualIgnoringCase("œuvre žš", "ŒUVRE ŽŠ"));
    EXPECT_FALSE(platform::files::EqualIgnoringCase("ab", "abc"));
    // In page 1252 these two lie 0x20 apart, just as ä and Ä do, so a rule that only shifts the
    // code by 0x20 would wrongly match them.
    EXPECT_FALSE(platform::files::EqualIgnoringCase("÷", "×"));  // signs, not letters
    EXPECT_EQ(platform::files::UpperOem(0x84), 0x8E);         // ä Ä
    EXPECT_EQ(platform::files::UpperOem('z'), 'Z');
    EXPECT_EQ(platform::files::UpperOem(0xE1), 0xE1);  // ß has no capital in the page
}

// One byte, the byte it has to turn into, and the name that a failure prints.
struct Replacement {
    uint8_t from;
    uint8_t to;
    const char* what;
};

TEST(OemToAnsi, CharactersWithoutAnAnsiFormBecomeTheirNearestOrUnderscore) {
    // Line drawing keeps its rough shape: horizontal lines become a hyphen, vertical ones a bar,
    // corners and crossings a plus. Shades and blocks have nothing near and become underscores.
    const Replacement cases[] = {
        {0xC4, '-', "single horizontal line"}, {0xCD, '-', "double horizontal line"},
        {0xB3, '|', "single vertical line"},   {0xBA, '|', "double vertical line"},
        {0xDA, '+', "corner"},                 {0xC5, '+', "cross"},
        {0xCA, '+', "double tee"},             {0xD5, 'i', "dotless i"},
        {0xF2, '_', "double low line"},        {0xB0, '_', "light shade"},
        {0xB2, '_', "dark shade"},             {0xDB, '_', "full block"},
        {0xFE, '_', "square"},                 {0x0D, 0x0D, "control characters pass"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::files::OemToAnsiChar(c.from), c.to) << c.what;
    }
}

TEST(AnsiToOem, CharactersWithoutAnOemFormBecomeTheirNearestOrUnderscore) {
    // The nearest form need not be ASCII: the bullet becomes 0xFA, the middle dot of page 850.
    // Several characters may share one form, as both double quotes do here, so the way back is not
    // exact.
    const Replacement cases[] = {
        {0x8A, 'S', "S caron"},  {0x9E, 'z', "z caron"},        {0x8C, 'O', "OE ligature"},
        {0x9F, 'Y', "Y diaeresis"}, {0x93, '"', "left double quote"}, {0x84, '"', "low double quote"},
        {0x92, '\'', "right single quote"}, {0x82, ',', "low single quote"}, {0x96, '-', "en dash"},
        {0x97, '-', "em dash"},  {0x8B, '<', "single angle quote"}, {0x95, 0xFA, "bullet"},
        {0x86, '+', "dagger"},   {0x80, '_', "euro sign"},      {0x85, '_', "ellipsis"},
        {0x99, '_', "trade mark"}, {0x81, '_', "undefined position"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::files::AnsiToOemChar(c.from), c.to) << c.what;
    }
}

TEST(OemToAnsi, ConvertsWholeTextsAlsoInPlace) {
    char text[] = "C:\\M\x84" "nner\\\xDA\xC4\xBF.txt";  // C:\Männer\┌─┐.txt in code page 850
    // One byte becomes one byte, so a buffer of the same size is enough and the text can also be
    // converted onto itself.
    char converted[sizeof text];
    OemToAnsi(text, converted);
    EXPECT_STREQ(converted, "C:\\M\xE4nner\\+-+.txt");
    OemToAnsi(text, text);
    EXPECT_STREQ(text, converted);
    // Only ä returns to its old byte. The frame characters became plus and hyphen on the way, and
    // those are the same in both pages.
    AnsiToOem(text, text);
    EXPECT_STREQ(text, "C:\\M\x84nner\\+-+.txt");
}

}  // namespace
