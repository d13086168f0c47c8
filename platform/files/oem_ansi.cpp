// KEYBOARD's OemToAnsi and AnsiToOem: one byte for one byte, up to the terminator, so source and
// destination may be the same buffer. The replacements for characters the other page lacks are
// listed with the tables in code_pages.cpp.
#include <windows.h>

#include "platform/codepages/code_pages.h"

namespace {

template <typename Convert>
void ConvertText(LPCSTR from, LPSTR to, Convert convert) {
    if (from == nullptr || to == nullptr) return;
    size_t i = 0;
    for (; from[i] != '\0'; ++i) to[i] = static_cast<char>(convert(static_cast<uint8_t>(from[i])));
    to[i] = '\0';
}

}  // namespace

void OemToAnsi(LPCSTR oem, LPSTR ansi) {
    ConvertText(oem, ansi, platform::codepages::OemToAnsiChar);
}

void AnsiToOem(LPCSTR ansi, LPSTR oem) {
    ConvertText(ansi, oem, platform::codepages::AnsiToOemChar);
}
