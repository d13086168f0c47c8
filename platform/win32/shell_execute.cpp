// SHELL's ShellExecute with the program's texts in code page 1252, through ShellExecuteW, so
// that a name with umlauts opens on every Windows whatever its ANSI code page.
#include <shellapi.h>

#include "platform/win32/wide_names.h"

using namespace platform::win32;

namespace {

const wchar_t* OrNull(const WideText& text) {
    return text.ok ? text.text : nullptr;
}

}  // namespace

HINSTANCE ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                       LPCSTR directory, int showCommand) {
    const WideText verb(operation, CodePage::Ansi1252);
    const WideText name(file, CodePage::Ansi1252);
    const WideText arguments(parameters, CodePage::Ansi1252);
    const WideText folder(directory, CodePage::Ansi1252);
    if (file != nullptr && !name.ok) return reinterpret_cast<HINSTANCE>(ERROR_FILE_NOT_FOUND);
    return ::ShellExecuteW(owner, OrNull(verb), OrNull(name), OrNull(arguments), OrNull(folder),
                           showCommand);
}
