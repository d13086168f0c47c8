// Low-level file functions of the C run-time, as a 16-bit Windows program calls them.
// Paths are MS-DOS paths (drive letter, backslashes) in the OEM character set.
#pragma once

#include <stdint.h>

// Open flags. Only read-only binary access is served.
constexpr int _O_RDONLY = 0x0000;
constexpr int _O_WRONLY = 0x0001;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_BINARY = 0x8000;
constexpr int _O_TEXT = 0x4000;

// Seek origins.
constexpr int SEEK_SET_ = 0;
constexpr int SEEK_CUR_ = 1;
constexpr int SEEK_END_ = 2;

// Opens an existing file; returns a handle (>= 0) or -1.
int _open(const char* path, int flags);
// Returns the new position, or -1.
int32_t _lseek(int handle, int32_t offset, int origin);
// Returns the number of bytes read (0 at the end of the file), or -1.
int _read(int handle, void* buffer, unsigned count);
// Returns 0, or -1 for a handle that is not open.
int _close(int handle);
// Deletes a file (the run-time's remove/unlink); 0 or -1.
int _unlink(const char* path);
