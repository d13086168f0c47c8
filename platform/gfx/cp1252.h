// Windows code page 1252 ("ANSI", Western European) and Unicode.
#pragma once

#include <cstdint>

namespace gfx {

// The Unicode code point Windows gives a byte of code page 1252. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number, as
// Windows' own conversion does.
char32_t Cp1252ToUnicode(unsigned char c);

// The code page 1252 byte for a code point, or 0 when the code page has none (U+0000 itself
// also gives 0).
unsigned char UnicodeToCp1252(char32_t c);

}  // namespace gfx
