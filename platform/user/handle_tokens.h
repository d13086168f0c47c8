// Window messages carry a 16-bit wParam, as in Windows 3.1, but this platform's GDI handles are
// wider. A DC or another GDI object handed over in wParam (WM_ERASEBKGND, WM_CTLCOLOR,
// WM_SETFONT) travels as a 16-bit token that stands for the handle.
#pragma once

#include <windows.h>

namespace platform::user {

// The token for a handle (0 for a null handle); the same handle always gets the same token
// while it is in use.
WPARAM HandleToWParam(const void* handle);
// The handle a token stands for, or null.
void* HandleFromWParam(WPARAM token);
// A handle that is gone gives its token up (GDI tells of every DC and object it deletes).
void ForgetHandleToken(const void* handle);

inline WPARAM DcToWParam(HDC dc) {
    return HandleToWParam(dc);
}
inline HDC DcFromWParam(WPARAM token) {
    return static_cast<HDC>(HandleFromWParam(token));
}
inline WPARAM ObjectToWParam(HGDIOBJ object) {
    return HandleToWParam(object);
}
inline HGDIOBJ ObjectFromWParam(WPARAM token) {
    return static_cast<HGDIOBJ>(HandleFromWParam(token));
}

}  // namespace platform::user
