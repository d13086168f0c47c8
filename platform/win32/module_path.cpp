// GetModuleFileName as a 16-bit program meets it: the executable's full path in its short form,
// in code page 850 (the program hands it on to _open and to the find services, which take that
// code page). Where a volume has no short names the long path serves, when code page 850 holds
// it.
#include <windows.h>

#include "platform/win32/wide_names.h"

using namespace platform::win32;

int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    wchar_t path[kWidePathSize];
    const DWORD n = ::GetModuleFileNameW(instance, path, kWidePathSize);
    if (n == 0 || n >= kWidePathSize) return 0;
    wchar_t shortPath[kWidePathSize];
    const DWORD s = ::GetShortPathNameW(path, shortPath, kWidePathSize);
    char oem[kWidePathSize];
    const bool converted =
        (s > 0 && s < kWidePathSize && NarrowText(shortPath, CodePage::Oem850, oem, sizeof oem)) ||
        NarrowText(path, CodePage::Oem850, oem, sizeof oem);
    if (!converted) return 0;
    int length = 0;
    for (; oem[length] != '\0' && length < size - 1; ++length) buffer[length] = oem[length];
    buffer[length] = '\0';
    return length;
}
