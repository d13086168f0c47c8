// KEYBOARD's OemToAnsi and AnsiToOem over whole texts (the tables themselves are tested with the
// code pages).
#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(OemToAnsi, ConvertsWholeTextsAlsoInPlace) {
    char text[] =
        "C:\\M\x84"
        "nner\\\xDA\xC4\xBF.txt";  // C:\Männer\┌─┐.txt in code page 850
    char converted[sizeof text];
    OemToAnsi(text, converted);
    EXPECT_STREQ(converted, "C:\\M\xE4nner\\+-+.txt");
    OemToAnsi(text, text);
    EXPECT_STREQ(text, converted);
    AnsiToOem(text, text);
    EXPECT_STREQ(text, "C:\\M\x84nner\\+-+.txt");
}

}  // namespace
