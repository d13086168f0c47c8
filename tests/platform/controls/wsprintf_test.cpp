/*
 * Pins down wsprintf as Win16 has it: plain integer conversions are 16 bits wide, the l prefix
 * makes them 32, and output stops at 1024 bytes with the terminator. One table covers the
 * conversions, and two further tests cover the returned count and the limit.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

TEST(Wsprintf, ConversionsFollowWin16Widths) {
    char out[1100];
    struct Case {
        const char* name;
        std::string got;
        const char* want;
    };
    // The comma operator formats into out and then copies it into got, so the entries can share
    // one buffer. 0x12345 keeps its low word 0x2345, which is 9029. The unknown %q prints its
    // letter and uses up no argument, so the 7 is still there for %d.
    const Case cases[] = {
        {"16-bit %d wraps", (wsprintf(out, "%d", 0xFFFF), out), "-1"},
        {"16-bit %u keeps the low word", (wsprintf(out, "%u", 0x12345), out), "9029"},
        {"32-bit %ld", (wsprintf(out, "%ld", int32_t{-2147483647 - 1}), out), "-2147483648"},
        {"32-bit %lu", (wsprintf(out, "%lu", uint32_t{4000000000u}), out), "4000000000"},
        {"hex with #", (wsprintf(out, "%#x/%X", 255, 0xABC), out), "0xff/ABC"},
        {"32-bit hex zero padded", (wsprintf(out, "%08lX", uint32_t{0xBEEF}), out), "0000BEEF"},
        {"width and left alignment", (wsprintf(out, "[%5d][%-5d]", 42, 42), out), "[   42][42   ]"},
        {"string precision", (wsprintf(out, "%.3s|%5s", "abcdef", "ab"), out), "abc|   ab"},
        {"character", (wsprintf(out, "%c:", 'A' + 1), out), "B:"},
        {"percent sign", (wsprintf(out, "100%%"), out), "100%"},
        {"null string", (wsprintf(out, "%s", static_cast<const char*>(nullptr)), out), "(null)"},
        {"unknown conversion", (wsprintf(out, "%q%d", 7), out), "q7"},
        {"trailing percent", (wsprintf(out, "a%"), out), "a"},
        {"CP1252 passes through", (wsprintf(out, "Datentr\xE4ger %d in Laufwerk %c:", 3, 'B'), out),
         "Datentr\xE4ger 3 in Laufwerk B:"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Wsprintf, ResultCountsCharactersStored) {
    char out[64];
    // The terminator is not counted: 4 + 1 + 2 + 1 + 3 + 1 + 3 characters make 15.
    EXPECT_EQ(wsprintf(out, "Teil %d von %s", 12, "abc"), 15);
    EXPECT_STREQ(out, "Teil 12 von abc");
}

TEST(Wsprintf, OutputIsBoundedTo1024Bytes) {
    std::string longText(3000, 'x');
    char out[2048];
    // The fill makes a stray write visible, since an untouched byte still reads as #.
    std::memset(out, '#', sizeof out);
    const int written = wsprintf(out, "ab%scd", longText.c_str());
    EXPECT_EQ(written, 1023);
    EXPECT_EQ(out[1023], '\0');
    EXPECT_EQ(out[1024], '#') << "nothing is written past 1024 bytes";
    EXPECT_EQ(std::string(out, 2), "ab");

    std::memset(out, '#', sizeof out);
    // Padding counts towards the limit as text does: the field is 1999 blanks and a digit, and is
    // cut within the blanks.
    const int padded = wsprintf(out, "%2000d", 5);
    EXPECT_EQ(padded, 1023);
    EXPECT_EQ(out[1024], '#');
}

}  // namespace
