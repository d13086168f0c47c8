// Code pages 850 and 1252 to UTF-16 and back, one character of the page for one UTF-16 unit:
// every character of both pages lies in the Basic Multilingual Plane.
#include "platform/win32/wide_names.h"

namespace platform::win32 {

WideText::WideText(const char* from, CodePage page) : text{}, ok(false) {
    if (from == nullptr) return;
    int n = 0;
    for (; from[n] != '\0'; ++n) {
        if (n >= kWidePathSize - 1) {
            text[0] = L'\0';
            return;
        }
        text[n] = static_cast<wchar_t>(codepages::CodePointOf(static_cast<uint8_t>(from[n]), page));
    }
    text[n] = L'\0';
    ok = true;
}

bool NarrowText(const wchar_t* text, CodePage page, char* out, int size) {
    if (size < 1) return false;
    int n = 0;
    for (; text[n] != L'\0'; ++n) {
        const auto byte = codepages::ByteOf(static_cast<char32_t>(text[n]), page);
        if (!byte || n >= size - 1) {
            out[0] = '\0';
            return false;
        }
        out[n] = static_cast<char>(*byte);
    }
    out[n] = '\0';
    return true;
}

}  // namespace platform::win32
