// USER's wsprintf: the formatting of a 16-bit Windows program, done by the host's snprintf one
// conversion at a time.
//
// Format notes:
//   %[-][#][0][width][.precision][l]type with type one of c d i u x X s and %% for a percent
//   sign. There are no floating-point conversions and no '*' widths.
//   Without 'l' a number is a 16-bit int: %d shows -1 for 0xFFFF and %u/%x see only the low
//   16 bits. With 'l' it is a 32-bit LONG. Callers pass ints and LONGs (int32_t), which the
//   host's variadic calls carry as int.
//   The output holds at most 1024 bytes, the terminating zero included, as Windows' own does;
//   the result is the number of characters stored without the zero.
//   An unknown conversion is copied as it stands, without its '%'.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kOutputLimit = 1024;  // bytes written at most, terminator included

struct Output {
    char* buffer;
    size_t used = 0;  // characters stored so far

    void Append(const char* text, size_t length) {
        const size_t room = kOutputLimit - 1 - used;
        if (length > room) length = room;
        std::memcpy(buffer + used, text, length);
        used += length;
    }
    void Append(char c) { Append(&c, 1); }
};

struct Conversion {
    char flags[4] = {};  // the flags seen, in order ('-', '#', '0')
    int width = -1;
    int precision = -1;
    bool wide = false;  // 'l': a 32-bit value
    char type = 0;
};

// Reads one conversion after its '%'; returns the position behind it.
const char* ParseConversion(const char* p, Conversion& c) {
    int flagCount = 0;
    while ((*p == '-' || *p == '#' || *p == '0') && flagCount < 3) {
        if (!std::strchr(c.flags, *p)) c.flags[flagCount++] = *p;
        ++p;
    }
    if (*p >= '0' && *p <= '9') {
        c.width = 0;
        while (*p >= '0' && *p <= '9') {
            if (c.width < 1000) c.width = c.width * 10 + (*p - '0');
            ++p;
        }
    }
    if (*p == '.') {
        ++p;
        c.precision = 0;
        while (*p >= '0' && *p <= '9') {
            if (c.precision < 1000) c.precision = c.precision * 10 + (*p - '0');
            ++p;
        }
    }
    if (*p == 'l' || *p == 'L') {
        c.wide = true;
        ++p;
    }
    c.type = *p;
    return *p ? p + 1 : p;
}

// The host format for one conversion: flags, width, precision and the type letter given.
void HostFormat(const Conversion& c, char type, const char* length, char* format, size_t size) {
    char width[16] = "";
    char precision[16] = "";
    if (c.width >= 0) std::snprintf(width, sizeof width, "%d", c.width);
    if (c.precision >= 0) std::snprintf(precision, sizeof precision, ".%d", c.precision);
    std::snprintf(format, size, "%%%s%s%s%s%c", c.flags, width, precision, length, type);
}

}  // namespace

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    if (!buffer) return 0;
    Output out{buffer};
    if (!format) {
        buffer[0] = 0;
        return 0;
    }
    va_list args;
    va_start(args, format);
    char piece[kOutputLimit + 1];  // one converted field; longer fields are cut to the limit
    char hostFormat[48];
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out.Append(*p++);
            continue;
        }
        ++p;
        if (*p == '%') {
            out.Append(*p++);
            continue;
        }
        Conversion c;
        p = ParseConversion(p, c);
        int length = 0;
        switch (c.type) {
            case 'd':
            case 'i': {
                const int value = va_arg(args, int);
                const long shown = c.wide ? static_cast<long>(static_cast<int32_t>(value))
                                          : static_cast<long>(static_cast<int16_t>(value));
                HostFormat(c, 'd', "l", hostFormat, sizeof hostFormat);
                length = std::snprintf(piece, sizeof piece, hostFormat, shown);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                const unsigned value = va_arg(args, unsigned);
                const unsigned long shown =
                    c.wide ? static_cast<unsigned long>(static_cast<uint32_t>(value))
                           : static_cast<unsigned long>(static_cast<uint16_t>(value));
                HostFormat(c, c.type, "l", hostFormat, sizeof hostFormat);
                length = std::snprintf(piece, sizeof piece, hostFormat, shown);
                break;
            }
            case 'c': {
                const char value = static_cast<char>(va_arg(args, int));
                HostFormat(c, 'c', "", hostFormat, sizeof hostFormat);
                length = std::snprintf(piece, sizeof piece, hostFormat, value);
                break;
            }
            case 's': {
                const char* value = va_arg(args, const char*);
                HostFormat(c, 's', "", hostFormat, sizeof hostFormat);
                length = std::snprintf(piece, sizeof piece, hostFormat, value ? value : "(null)");
                break;
            }
            case 0:
                continue;  // a lone '%' at the end
            default:
                piece[0] = c.type;
                length = 1;
                break;
        }
        if (length > 0)
            out.Append(piece,
                       static_cast<size_t>(length) < sizeof piece ? length : sizeof piece - 1);
    }
    va_end(args);
    buffer[out.used] = 0;
    return static_cast<int>(out.used);
}
