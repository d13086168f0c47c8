#include "sfx/format_fields.h"

namespace sfx {
namespace {

constexpr int kLargestNumber = 32767;  // what an int16_t holds
constexpr size_t kMostDigits = 5;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Matches format from f and text from t to their ends, appending the fields found; on a
// failure fields are as they came.
bool Match(std::string_view format, size_t f, std::string_view text, size_t t,
           std::vector<std::string>& fields) {
    while (f < format.size()) {
        if (format[f] != '%') {
            if (t >= text.size() || text[t] != format[f]) return false;
            ++f;
            ++t;
            continue;
        }
        if (f + 1 < format.size() && format[f + 1] == '%') {
            if (t >= text.size() || text[t] != '%') return false;
            f += 2;
            ++t;
            continue;
        }
        size_t conversion = f + 1;
        if (conversion < format.size() && format[conversion] == 'l') ++conversion;
        if (conversion >= format.size()) return false;
        const char kind = format[conversion];
        const size_t next = conversion + 1;
        // Each length the field can have, shortest first.
        size_t shortest = 0, longest = 0;
        if (kind == 's') {
            // At the format's end the field is the rest of the text; else each length is tried.
            longest = text.size() - t;
            if (next == format.size()) shortest = longest;
        } else if (kind == 'c') {
            if (t >= text.size()) return false;
            shortest = longest = 1;
        } else if (kind == 'd') {
            size_t end = t;
            if (end < text.size() && text[end] == '-') ++end;
            const size_t digitsFrom = end;
            while (end < text.size() && IsDigit(text[end])) ++end;
            if (end == digitsFrom) return false;
            shortest = digitsFrom + 1 - t;
            longest = end - t;
        } else {
            return false;
        }
        for (size_t length = shortest; length <= longest; ++length) {
            fields.emplace_back(text.substr(t, length));
            if (Match(format, next, text, t + length, fields)) return true;
            fields.pop_back();
        }
        return false;
    }
    return t == text.size();
}

}  // namespace

std::optional<std::vector<std::string>> FormatFields(std::string_view format,
                                                     std::string_view text) {
    std::vector<std::string> fields;
    if (!Match(format, 0, text, 0, fields)) return std::nullopt;
    return fields;
}

std::optional<int> SmallNumber(std::string_view field) {
    if (field.empty() || field.size() > kMostDigits) return std::nullopt;
    int value = 0;
    for (char c : field) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kLargestNumber) return std::nullopt;
    return value;
}

}  // namespace sfx
