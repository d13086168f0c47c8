// GDI's Windows 3.1 forms that Win32 has only under other names: GetTextExtent and MoveTo,
// which give their two values packed in one DWORD.
#include <windows.h>

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
    SIZE size{};
    if (!::GetTextExtentPoint32A(dc, text, count, &size)) return 0;
    return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}

DWORD MoveTo(HDC dc, int x, int y) {
    POINT previous{};
    if (!::MoveToEx(dc, x, y, &previous)) return 0;
    return MAKELONG(static_cast<WORD>(previous.x), static_cast<WORD>(previous.y));
}
