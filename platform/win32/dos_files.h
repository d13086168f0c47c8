// The file services that the run-time (_open ...), KERNEL (_lopen ...) and interrupt 21h share,
// over the Win32 file calls and the handle table, with failures as MS-DOS error codes.
#pragma once

#include <stdint.h>
#include <windows.h>

#include "platform/files/dos_error.h"

namespace platform::win32 {

// MS-DOS error codes, as interrupt 21h returns them in AX with the carry flag set: the layer's
// one table of them.
using files::DosError;
using enum files::DosError;

// The MS-DOS error for a Win32 one. Win32's codes below 0x20 are MS-DOS's own; the others that
// a file call gives map to the nearest MS-DOS code (a folder that exists already is "access
// denied", as MS-DOS reports it; a name that is too long or malformed is "path not found").
DosError DosErrorOf(DWORD error);
// The same for GetLastError().
DosError LastDosError();

// Opens an existing file for access 0 (read), 1 (write) or 2 (both); *handle is its number.
// A file opened for reading may also have its date and time set, as MS-DOS allows.
DosError OpenExisting(const wchar_t* path, int access, int* handle);
// Creates a file, or empties an existing one, for reading and writing, with the MS-DOS
// attributes given (the archive bit added, as MS-DOS gives every file it creates).
DosError CreateEmpty(const wchar_t* path, uint8_t attributes, int* handle);
// Moves the position (origin 0 start, 1 current, 2 end); positions outside 0..2^31-1 are
// refused.
DosError SeekNumbered(int handle, int32_t offset, int origin, int32_t* position);
DosError ReadNumbered(int handle, void* buffer, uint32_t count, uint32_t* done);
// Writes count bytes; on a full disk fewer (possibly 0) without an error, as MS-DOS reports
// it. A count of 0 writes nothing.
DosError WriteNumbered(int handle, const void* buffer, uint32_t count, uint32_t* done);
DosError CloseNumbered(int handle);
// The modification time in MS-DOS form (local time) through an open file.
DosError GetFileDateTime(int handle, uint16_t* time, uint16_t* date);
DosError SetFileDateTime(int handle, uint16_t time, uint16_t date);

// MS-DOS attribute bits from Win32's and back (read-only, hidden, system, folder, archive).
uint8_t DosAttributesOf(DWORD attributes);
DWORD Win32AttributesOf(uint8_t attributes);

}  // namespace platform::win32
