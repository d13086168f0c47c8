#include "platform/gfx/cp1252.h"

#include "platform/files/code_pages.h"

namespace gfx {

// The layer keeps one table of each code page, with the file services' names.
char32_t Cp1252ToUnicode(unsigned char c) {
    return platform::files::CodePointOf(c, platform::files::CodePage::Ansi1252);
}

unsigned char UnicodeToCp1252(char32_t c) {
    return platform::files::ByteOf(c, platform::files::CodePage::Ansi1252).value_or(0);
}

}  // namespace gfx
