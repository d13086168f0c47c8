// The program's texts as the wide (UTF-16) calls of Win32 take them, and back. The program
// holds names in code page 850 (what it hands to MS-DOS and the C run-time) or code page 1252
// (what it hands to Windows); both are converted with the layer's own tables, so that a name
// lands the same on every Windows, whatever its OEM and ANSI code pages are.
#pragma once

#include <windows.h>

#include "platform/codepages/code_pages.h"

namespace platform::win32 {

using codepages::CodePage;

// Room for a path of the program's (at most 299 characters) and more; longer ones are refused.
constexpr int kWidePathSize = 1024;

// A text of the program's as UTF-16. ok is false when it does not fit.
struct WideText {
    WideText(const char* text, CodePage page);
    wchar_t text[kWidePathSize];
    bool ok;
};

// UTF-16 to a code page, into out (size bytes, terminator included). False, with out empty,
// when a character has no form in the code page or the text does not fit.
bool NarrowText(const wchar_t* text, CodePage page, char* out, int size);

}  // namespace platform::win32
