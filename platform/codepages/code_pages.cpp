// Code pages 850 and 1252, written out from their definitions, and UTF-8.
#include "platform/codepages/code_pages.h"

#include <array>

namespace platform::codepages {
namespace {

// Both pages agree with ASCII below 0x80; these are their upper halves.
// clang-format off
constexpr std::array<char16_t, 128> kOem850High = {
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    // 0xD0
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    // 0xE0
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    // 0xF0
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// 0xA0..0xFF of code page 1252 are ISO 8859-1. The five positions the page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) carry the C1 control of the same number, as Windows converts
// them, so that every byte has a character and back.
// clang-format off
constexpr std::array<char16_t, 32> kAnsi1252Row8And9 = {
    // 0x80
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    // 0x90
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

constexpr char32_t Decode(uint8_t byte, CodePage page) {
    if (byte < 0x80) return byte;
    if (page == CodePage::Oem850) return kOem850High[byte - 0x80];
    if (byte < 0xA0) return kAnsi1252Row8And9[byte - 0x80];
    return byte;
}

constexpr int Encode(char32_t codePoint, CodePage page) {
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (Decode(static_cast<uint8_t>(byte), page) == codePoint) return byte;
    }
    return -1;
}

constexpr char32_t Upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 letters; not the sign ÷
    switch (c) {
        case 0x00FF:
            return 0x0178;  // ÿ Ÿ
        case 0x0153:
            return 0x0152;  // œ Œ
        case 0x0161:
            return 0x0160;  // š Š
        case 0x017E:
            return 0x017D;  // ž Ž
        default:
            return c;  // ß, µ and the dotless ı have no upper case of their own here
    }
}

constexpr std::array<uint8_t, 256> MakeOemUpperTable() {
    std::array<uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const int upper =
            Encode(Upper(Decode(static_cast<uint8_t>(byte), CodePage::Oem850)), CodePage::Oem850);
        table[byte] = static_cast<uint8_t>(upper >= 0 ? upper : byte);
    }
    return table;
}
constexpr auto kOemUpper = MakeOemUpperTable();
static_assert(kOemUpper[0x84] == 0x8E, "ä becomes Ä");
static_assert(kOemUpper[0xE1] == 0xE1, "ß stays ß");
static_assert(kOemUpper[0x98] == 0x98, "ÿ stays: code page 850 has no Ÿ");

// OemToAnsi: every character of code page 850 that ISO 8859-1 has is in code page 1252 at its
// Latin-1 position, and so is ƒ. The 31 others have no form in code page 1252:
//   - single and double horizontal lines (─ ═)  -> '-'
//   - single and double vertical lines (│ ║)    -> '|'
//   - every corner, tee and cross of the box-drawing set -> '+', so a drawn box stays a box
//   - dotless ı -> 'i', its nearest letter
//   - double low line ‗ -> '_', its nearest form
//   - the shades ░ ▒ ▓, the blocks █ ▄ ▀ and the square ■ have no look-alike -> '_'
constexpr uint8_t OemFallback(char32_t c) {
    if (c == 0x2500 || c == 0x2550) return '-';
    if (c == 0x2502 || c == 0x2551) return '|';
    if (c >= 0x2500 && c <= 0x257F) return '+';
    if (c == 0x0131) return 'i';
    return '_';
}

// AnsiToOem: code page 850 holds all of ISO 8859-1, so only the row 0x80..0x9F of code page
// 1252 needs replacements:
//   - letters that code page 850 lacks -> their base letter (Š S, š s, Ž Z, ž z, Ÿ Y, Œ O, œ o)
//   - typographic quotes -> the ASCII quote of the same kind (‘ ’ -> ', “ ” „ -> "), ‚ -> ','
//   - angle quotes ‹ › -> < >; en and em dash -> '-'; ˆ -> '^'; ˜ -> '~'; ‰ -> '%'
//   - daggers † ‡ -> '+'; bullet • -> the middle dot · that code page 850 has
//   - €, … and ™ have no single-character look-alike, and the five undefined positions carry
//     nothing: these become '_' (never '?', which a file call would take for a wildcard)
constexpr uint8_t AnsiFallback(char32_t c) {
    switch (c) {
        case 0x0160:
            return 'S';
        case 0x0161:
            return 's';
        case 0x017D:
            return 'Z';
        case 0x017E:
            return 'z';
        case 0x0178:
            return 'Y';
        case 0x0152:
            return 'O';
        case 0x0153:
            return 'o';
        case 0x2018:
        case 0x2019:
            return '\'';
        case 0x201C:
        case 0x201D:
        case 0x201E:
            return '"';
        case 0x201A:
            return ',';
        case 0x2039:
            return '<';
        case 0x203A:
            return '>';
        case 0x2013:
        case 0x2014:
            return '-';
        case 0x02C6:
            return '^';
        case 0x02DC:
            return '~';
        case 0x2030:
            return '%';
        case 0x2020:
        case 0x2021:
            return '+';
        case 0x2022:
            return 0xFA;
        default:
            return '_';
    }
}

constexpr std::array<uint8_t, 256> MakeConversion(CodePage from, CodePage to) {
    std::array<uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = Decode(static_cast<uint8_t>(byte), from);
        const int converted = Encode(c, to);
        if (converted >= 0) {
            table[byte] = static_cast<uint8_t>(converted);
        } else {
            table[byte] = from == CodePage::Oem850 ? OemFallback(c) : AnsiFallback(c);
        }
    }
    return table;
}
constexpr auto kOemToAnsi = MakeConversion(CodePage::Oem850, CodePage::Ansi1252);
constexpr auto kAnsiToOem = MakeConversion(CodePage::Ansi1252, CodePage::Oem850);
static_assert(kOemToAnsi[0x84] == 0xE4 && kAnsiToOem[0xE4] == 0x84, "ä");
static_assert(kOemToAnsi[0xC4] == '-' && kOemToAnsi[0xB3] == '|' && kOemToAnsi[0xDA] == '+');

// Host names may hold bytes that are not UTF-8; they travel as these escape code points.
constexpr char32_t kEscapeBase = 0xDC00;

}  // namespace

char32_t CodePointOf(uint8_t byte, CodePage page) {
    return Decode(byte, page);
}

bool IsDefined(uint8_t byte, CodePage page) {
    if (page == CodePage::Oem850 || byte < 0x80 || byte >= 0xA0) return true;
    return Decode(byte, page) != byte;  // the undefined positions carry their own number
}

std::optional<uint8_t> ByteOf(char32_t codePoint, CodePage page) {
    const int byte = Encode(codePoint, page);
    if (byte < 0) return std::nullopt;
    return static_cast<uint8_t>(byte);
}

char32_t NextCodePoint(std::string_view utf8, size_t& position) {
    const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(utf8[i]); };
    const uint8_t lead = byteAt(position);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    }
    if (length == 0 || position + length > utf8.size()) {
        ++position;
        return kEscapeBase + lead;
    }
    for (int i = 1; i < length; ++i) {
        const uint8_t next = byteAt(position + i);
        if ((next & 0xC0) != 0x80) {
            ++position;
            return kEscapeBase + lead;
        }
        value = (value << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF) {
        ++position;
        return kEscapeBase + lead;
    }
    position += length;
    return value;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
        out.push_back(static_cast<char>(c - kEscapeBase));
    } else if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string DecodeToUtf8(std::string_view bytes, CodePage page) {
    std::string out;
    out.reserve(bytes.size() * 2);
    // Both pages keep ASCII as it is: runs of it are copied whole.
    for (size_t i = 0; i < bytes.size();) {
        size_t end = i;
        while (end < bytes.size() && static_cast<uint8_t>(bytes[end]) < 0x80) ++end;
        out.append(bytes.substr(i, end - i));
        if (end == bytes.size()) break;
        AppendUtf8(out, Decode(static_cast<uint8_t>(bytes[end]), page));
        i = end + 1;
    }
    return out;
}

std::optional<std::string> EncodeFromUtf8(std::string_view utf8, CodePage page) {
    std::string out;
    out.reserve(utf8.size());
    size_t position = 0;
    while (position < utf8.size()) {
        const int byte = Encode(NextCodePoint(utf8, position), page);
        if (byte < 0) return std::nullopt;
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

std::string PrintableText(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    size_t position = 0;
    while (position < utf8.size()) {
        const size_t start = position;
        const char32_t c = NextCodePoint(utf8, position);
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || IsEscapedByte(c);
        if (!control) {
            out.append(utf8.substr(start, position - start));
            continue;
        }
        for (size_t i = start; i < position; ++i) {
            const auto byte = static_cast<uint8_t>(utf8[i]);
            const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            out.append(escape, sizeof escape);
        }
    }
    return out;
}

char32_t UpperCase(char32_t codePoint) {
    return Upper(codePoint);
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<uint8_t>(c) >= 0x80) return false;
    return true;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (Upper(NextCodePoint(a, i)) != Upper(NextCodePoint(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

uint8_t UpperOem(uint8_t byte) {
    return kOemUpper[byte];
}
uint8_t OemToAnsiChar(uint8_t oem) {
    return kOemToAnsi[oem];
}
uint8_t AnsiToOemChar(uint8_t ansi) {
    return kAnsiToOem[ansi];
}

}  // namespace platform::codepages
