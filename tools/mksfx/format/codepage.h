// Conversions between UTF-8 and the two single-byte code pages the extractor uses: CP850 (the
// OEM set, for member names) and Windows-1252 (the user interface, for the settings texts).
#pragma once

#include <string>
#include <string_view>

namespace mksfx {

enum class CodePage { kCp850, kCp1252 };

// Converts UTF-8 into the code page. On failure returns false and sets *bad to the first
// character that has no form there (as UTF-8), or to "invalid UTF-8".
bool FromUtf8(std::string_view utf8, CodePage page, std::string* out, std::string* bad);

// Why FromUtf8 failed, for a message: "invalid UTF-8", or "character 'X' has no form in code
// page 850" (or 1252); `bad` is what FromUtf8 set.
std::string NoFormReason(const std::string& bad, CodePage page);

// True when no byte is beyond ASCII (0x80 and up).
bool IsAscii(std::string_view text);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// Converts code page bytes to UTF-8; the five unassigned CP1252 bytes become U+FFFD.
std::string ToUtf8(std::string_view bytes, CodePage page);

}  // namespace mksfx
