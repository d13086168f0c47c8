// The one table of open files behind _open, _lopen/_lcreat and interrupt 21h 3Dh. A Win32
// HANDLE is a pointer-sized value; the program keeps file handles in 16 bits, so it gets the
// number of a table entry instead, as MS-DOS numbers its handles: the lowest free one from 5,
// behind the five standard handles, up to 254.
#pragma once

#include <windows.h>

namespace platform::win32 {

constexpr int kFirstHandle = 5;
constexpr int kHandleLimit = 255;

// Takes over an open file; returns its number, or -1 (the file closed) when the table is full.
int AddFile(HANDLE file);
// The file behind a number, or INVALID_HANDLE_VALUE when the number is not open.
HANDLE FileOf(int handle);
// Closes the file behind a number; false when the number is not open.
bool CloseFile(int handle);

}  // namespace platform::win32
