// The builder's view of the layer's code-page tables: strict about what it writes, so a name or
// text that the extractor could not show as given is refused instead of being changed.
#include "mksfx/format/codepage.h"

#include <algorithm>

#include "platform/codepages/code_pages.h"

namespace mksfx {
namespace {

namespace tables = platform::codepages;

tables::CodePage TableOf(CodePage page) {
    return page == CodePage::kCp850 ? tables::CodePage::Oem850 : tables::CodePage::Ansi1252;
}

}  // namespace

bool FromUtf8(std::string_view utf8, CodePage page, std::string* out, std::string* bad) {
    out->clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        const char32_t code = tables::NextCodePoint(utf8, pos);
        if (tables::IsEscapedByte(code)) {
            *bad = "invalid UTF-8";
            return false;
        }
        // The undefined positions of code page 1252 are no character a user could have meant.
        const auto byte = tables::ByteOf(code, TableOf(page));
        if (!byte || !tables::IsDefined(*byte, TableOf(page))) {
            *bad = std::string(utf8.substr(start, pos - start));
            return false;
        }
        out->push_back(static_cast<char>(*byte));
    }
    return true;
}

std::string NoFormReason(const std::string& bad, CodePage page) {
    if (bad == "invalid UTF-8") return bad;
    return "character '" + bad + "' has no form in code page " +
           (page == CodePage::kCp850 ? "850" : "1252");
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (tables::IsEscapedByte(tables::NextCodePoint(text, pos))) return false;
    }
    return true;
}

std::string ToUtf8(std::string_view bytes, CodePage page) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        tables::AppendUtf8(out, tables::IsDefined(byte, TableOf(page))
                                    ? tables::CodePointOf(byte, TableOf(page))
                                    : 0xFFFD);
    }
    return out;
}

}  // namespace mksfx
