// Member names: UTF-8 into code page 850, the Info-ZIP Unicode Path field, and the test that
// keeps a name inside the destination folder.
#include "archive/member_name.h"

#include "common/zip_records.h"
#include "decode/crc32.h"

namespace {

/* The characters of code page 850's upper half, 0x80 to 0xFF, as Unicode code points. */
constexpr uint16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // 0xE8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

/* The code-page-850 byte of a code point, or '_' when it has none. */
char OemOf(uint32_t codePoint) {
    if (codePoint < 0x80) return static_cast<char>(codePoint);
    for (int i = 0; i < 128; ++i) {
        if (kCp850High[i] == codePoint) return static_cast<char>(0x80 + i);
    }
    return '_';
}

/* Decodes one UTF-8 sequence at utf8[0..length). Returns its length in bytes (1 for a byte
   that starts no well-formed sequence, with *codePoint 0xFFFD), and the code point. Overlong
   forms, surrogates and values above U+10FFFF are malformed. */
int32_t DecodeUtf8(const uint8_t* utf8, int32_t length, uint32_t* codePoint) {
    const uint8_t lead = utf8[0];
    int32_t count = 0;   // continuation bytes
    uint32_t value = 0;  // the code point so far
    uint32_t least = 0;  // the smallest value this length may carry
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        count = 1, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3, value = lead & 0x07, least = 0x10000;
    } else {
        *codePoint = 0xFFFD;
        return 1;
    }
    if (count >= length) {
        *codePoint = 0xFFFD;
        return 1;
    }
    for (int32_t i = 1; i <= count; ++i) {
        if ((utf8[i] & 0xC0) != 0x80) {
            *codePoint = 0xFFFD;
            return 1;
        }
        value = (value << 6) | (utf8[i] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        *codePoint = 0xFFFD;
        return 1;
    }
    *codePoint = value;
    return count + 1;
}

}  // namespace

int32_t Utf8ToOem(const uint8_t* utf8, int32_t length, char* out, int32_t size) {
    int32_t n = 0;  // bytes written to out
    for (int32_t i = 0; i < length;) {
        uint32_t codePoint = 0;
        i += DecodeUtf8(utf8 + i, length - i, &codePoint);
        if (n >= size - 1) {
            out[n] = '\0';
            return -1;
        }
        out[n++] = OemOf(codePoint);
    }
    out[n] = '\0';
    return n;
}

int16_t IsUtf8Name(const uint8_t* name, int32_t length) {
    int16_t beyondAscii = 0;
    for (int32_t i = 0; i < length;) {
        uint32_t codePoint = 0;
        const int32_t n = DecodeUtf8(name + i, length - i, &codePoint);
        if (codePoint == 0xFFFD && (n == 1 && name[i] >= 0x80)) return 0;
        if (n > 1) beyondAscii = 1;
        i += n;
    }
    return beyondAscii;
}

/* Format notes: see the extra field's layout in common/zip_records.h. A record that runs past
   the field ends the walk. */
int16_t FindUnicodePath(const uint8_t* extra, int32_t extraLength, const uint8_t* name,
                        int32_t nameLength, const uint8_t** utf8, int32_t* utf8Length) {
    int32_t at = 0;
    while (at + kExtraRecordHeaderSize <= extraLength) {
        const uint16_t id = Get16(extra + at);
        const int32_t size = Get16(extra + at + 2);
        if (size > extraLength - at - kExtraRecordHeaderSize) return 0;
        const uint8_t* data = extra + at + kExtraRecordHeaderSize;
        if (id == kUnicodePathField && size >= kUnicodePathName && data[kUnicodePathVersion] == 1) {
            const uint32_t crc = Get32(data + kUnicodePathCrc);
            if (crc != Crc32Block(0, name, static_cast<size_t>(nameLength))) return 0;
            *utf8 = data + kUnicodePathName;
            *utf8Length = size - kUnicodePathName;
            return 1;
        }
        at += kExtraRecordHeaderSize + size;
    }
    return 0;
}

int16_t IsSafeMemberName(const char* name) {
    if (name[0] == '\0' || name[0] == '\\') return 0;
    if (name[0] != '\0' && name[1] == ':') return 0;
    const char* component = name;  // start of the component being looked at
    for (const char* p = name;; ++p) {
        if (*p == '\\' || *p == '\0') {
            int dots = 0;
            int other = 0;
            for (const char* c = component; c < p; ++c) {
                if (*c == '.') {
                    ++dots;
                } else if (*c != ' ') {
                    ++other;
                }
            }
            /* "..", and what a file system may read as "..", names a folder above; ".", and
               a component of blanks, which MS-DOS drops, names the folder that holds it: a
               member "./" would give the destination folder its own attributes. */
            if (p > component && other == 0) return 0;
            if (*p == '\0') return 1;
            component = p + 1;
        }
    }
}
