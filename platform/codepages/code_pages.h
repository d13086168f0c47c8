// The two single-byte character sets a 16-bit Windows program on MS-DOS meets, and UTF-8: the
// one table of each code page, for the file services, the drawing library, the screens, the
// responder and the archive builder alike.
//
// Paths handed to MS-DOS and to the C run-time are in the OEM set (code page 850); paths handed
// to the Windows file calls are in the ANSI set (code page 1252). On the host every name is
// UTF-8. Host names need not be valid UTF-8: a byte that does not start a valid sequence is kept
// as a code point of its own (U+DC80 + byte - 0x80) so that it survives the round trip and is
// never confused with a character of either code page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::codepages {

enum class CodePage { Oem850, Ansi1252 };

// The Unicode character of a byte in the given code page.
char32_t CodePointOf(uint8_t byte, CodePage page);
// The byte of a Unicode character in the given code page, if the page has one.
std::optional<uint8_t> ByteOf(char32_t codePoint, CodePage page);
// Whether the code page's definition gives the byte a character. Code page 1252 leaves 0x81,
// 0x8D, 0x8F, 0x90 and 0x9D undefined; CodePointOf gives them the C1 control of the same
// number, as Windows converts them.
bool IsDefined(uint8_t byte, CodePage page);

// Bytes in a code page to UTF-8.
std::string DecodeToUtf8(std::string_view bytes, CodePage page);
// UTF-8 to bytes in a code page; nothing when a character has no form in the page.
std::optional<std::string> EncodeFromUtf8(std::string_view utf8, CodePage page);

// The next character of a UTF-8 text, advancing position; invalid bytes come back escaped.
char32_t NextCodePoint(std::string_view utf8, size_t& position);
// Whether a code point is the escape of a byte that was not UTF-8 (no valid text decodes to one).
constexpr bool IsEscapedByte(char32_t codePoint) {
    return codePoint >= 0xDC80 && codePoint <= 0xDCFF;
}
void AppendUtf8(std::string& out, char32_t codePoint);

// A UTF-8 text made safe to print on a terminal: control characters (C0, DEL and the C1 range
// U+0080..U+009F, which code page 1252's undefined bytes become) and bytes that are not UTF-8
// are written as \xNN of their bytes, so that a name from an archive cannot move the cursor,
// recolour or retitle the terminal it is printed on.
std::string PrintableText(std::string_view utf8);

// Upper case of a character as MS-DOS and Windows compare names: the Latin letters of both code
// pages; every other character is its own upper case.
char32_t UpperCase(char32_t codePoint);
// Names compared without regard to case (both UTF-8).
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// Whether text is all ASCII: the same bytes in UTF-8 and in both code pages.
bool IsAscii(std::string_view text);
// Upper case of an OEM byte (a byte whose upper case the page lacks stays as it is).
uint8_t UpperOem(uint8_t byte);

// One character from code page 850 to code page 1252 and back, with the replacements that
// OemToAnsi and AnsiToOem make for characters the other page lacks.
uint8_t OemToAnsiChar(uint8_t oem);
uint8_t AnsiToOemChar(uint8_t ansi);

}  // namespace platform::codepages
