#include "codepage.h"

#include <array>
#include <cstdint>

namespace mksfx {
namespace {

// Unicode code points of the bytes 0x80..0xFF. Bytes 0x00..0x7F are ASCII in both code pages.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// 0 marks the five bytes that Windows-1252 leaves unassigned (81, 8D, 8F, 90, 9D).
constexpr std::array<char16_t, 32> kCp1252Specials = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

char32_t HighByteToUnicode(uint8_t byte, CodePage page) {
    if (page == CodePage::kCp850) return kCp850High[byte - 0x80];
    if (byte < 0xA0) return kCp1252Specials[byte - 0x80];
    return byte;  // CP1252 A0..FF equal Latin-1
}

// Decodes one UTF-8 sequence at text[*pos]; returns false on a malformed, overlong or surrogate
// sequence.
bool DecodeUtf8(std::string_view text, size_t* pos, char32_t* code) {
    const auto lead = static_cast<uint8_t>(text[*pos]);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return false;
    }
    if (*pos + extra >= text.size() && extra > 0) return false;  // truncated sequence
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<uint8_t>(text[*pos + i]);
        if ((next & 0xC0) != 0x80) return false;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    *pos += extra + 1;
    *code = value;
    return true;
}

void AppendUtf8(std::string* out, char32_t code) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

bool FromUtf8(std::string_view utf8, CodePage page, std::string* out, std::string* bad) {
    out->clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        char32_t code = 0;
        if (!DecodeUtf8(utf8, &pos, &code)) {
            *bad = "invalid UTF-8";
            return false;
        }
        if (code < 0x80) {
            out->push_back(static_cast<char>(code));
            continue;
        }
        int found = -1;
        for (int byte = 0x80; byte <= 0xFF && found < 0; ++byte) {
            if (HighByteToUnicode(static_cast<uint8_t>(byte), page) == code) found = byte;
        }
        if (found < 0) {
            *bad = std::string(utf8.substr(start, pos - start));
            return false;
        }
        out->push_back(static_cast<char>(found));
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    char32_t code = 0;
    while (pos < text.size()) {
        if (!DecodeUtf8(text, &pos, &code)) return false;
    }
    return true;
}

std::string ToUtf8(std::string_view bytes, CodePage page) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            out.push_back(c);
            continue;
        }
        const char32_t code = HighByteToUnicode(byte, page);
        AppendUtf8(&out, code == 0 ? 0xFFFD : code);
    }
    return out;
}

}  // namespace mksfx
