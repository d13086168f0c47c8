// snprintf over msvcrt.dll's _vsnprintf. The system's <stdio.h> (with
// __USE_MINGW_ANSI_STDIO 0) makes snprintf call __ms_vsnprintf, which the layer gives here
// instead of a library of the compiler's: msvcrt's _vsnprintf leaves a text that fills the
// buffer unterminated and answers -1; snprintf always terminates and answers the length the
// whole text would have.
#include <stdarg.h>
#include <stdio.h>

extern "C" int __cdecl __ms_vsnprintf(char* buffer, size_t size, const char* format,
                                      va_list arguments) {
    va_list again;
    va_copy(again, arguments);
    int written = -1;
    if (size > 0) {
        written = _vsnprintf(buffer, size, format, arguments);
        if (written < 0 || static_cast<size_t>(written) >= size) {
            buffer[size - 1] = '\0';
            written = -1;
        }
    }
    if (written < 0) written = _vscprintf(format, again);
    va_end(again);
    return written;
}
