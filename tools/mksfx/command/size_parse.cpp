// ParseSize: volume sizes as floppy disks are labelled.
#include <cctype>
#include <limits>

#include "mksfx/builder.h"

namespace mksfx {

// Parses a size by hand in whole numbers, so labels come out exact: "1.44m" gives whole 1,
// fraction 44, scale 100 and unit 1024000, hence 1024000 + 45056000 / 100 = 1474560. Text left
// over after the suffix is refused, and *bytes is written only on success.
bool ParseSize(const std::string& text, uint64_t* bytes, std::string* error) {
    // value = whole + fraction / 10^digits; bytes = value * unit, which must come out whole.
    uint64_t whole = 0, fraction = 0, scale = 1;
    size_t pos = 0;
    bool anyDigit = false;
    constexpr uint64_t kCap = uint64_t{1}
                              << 40;  // far above any volume size, keeps the arithmetic safe
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        whole = whole * 10 + static_cast<uint64_t>(text[pos++] - '0');
        anyDigit = true;
        // Leaving here keeps the next multiplication from overflowing; the check after the suffix
        // then refuses the value.
        if (whole > kCap) break;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        // At most nine fraction digits are taken, which keeps fraction * unit within 64 bits. A
        // tenth is read as an unknown suffix and refused.
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) &&
               scale < 1000000000) {
            fraction = fraction * 10 + static_cast<uint64_t>(text[pos++] - '0');
            scale *= 10;
            anyDigit = true;
        }
    }
    uint64_t unit = 1;
    if (pos < text.size()) {
        const char suffix = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos])));
        if (suffix == 'k') {
            unit = 1024;
        } else if (suffix == 'm') {
            unit = 1000 * 1024;
        } else {
            unit = 0;
        }
        ++pos;
    }
    if (!anyDigit || unit == 0 || pos != text.size() || whole > kCap) {
        *error = "size '" + text +
                 "' is not a number of bytes with an optional k (1024) or m (1000k) suffix";
        return false;
    }
    const uint64_t scaled = fraction * unit;
    // "0.5k" passes as 512, but "0.3k" would be 307.2 bytes and fails.
    if (scaled % scale != 0) {
        *error = "size '" + text + "' is not a whole number of bytes";
        return false;
    }
    *bytes = whole * unit + scaled / scale;
    return true;
}

}  // namespace mksfx
