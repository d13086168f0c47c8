// Folder, drive and path functions of the C run-time, as a 16-bit Windows program calls them.
// Paths are MS-DOS paths in the OEM character set; drives count from 1 (A:).
#pragma once

#include <stdint.h>

constexpr int _MAX_PATH = 260;
constexpr int _MAX_DRIVE = 3;
constexpr int _MAX_DIR = 256;
constexpr int _MAX_FNAME = 256;
constexpr int _MAX_EXT = 256;

// Mode bits reported by _stat.
constexpr uint16_t _S_IFMT = 0xF000;
constexpr uint16_t _S_IFDIR = 0x4000;
constexpr uint16_t _S_IFREG = 0x8000;
constexpr uint16_t _S_IREAD = 0x0100;
constexpr uint16_t _S_IWRITE = 0x0080;

// A C library may define st_mtime as a macro for a field of its own stat record; the field below
// keeps its name whichever headers came first.
#pragma push_macro("st_mtime")
#undef st_mtime
struct _stat {
    int16_t st_dev;    // drive number, 0 = A:
    uint16_t st_mode;  // _S_IFDIR or _S_IFREG, plus _S_IREAD / _S_IWRITE
    int16_t st_nlink;
    int32_t st_size;
    int32_t st_mtime;  // seconds since 1970, local time as MS-DOS keeps it
};
#pragma pop_macro("st_mtime")

// 0 and the file's description, or -1 when nothing of that name exists.
int _stat(const char* path, struct _stat* buffer);
// 0 or -1.
int _mkdir(const char* path);
int _rmdir(const char* path);
int _chdir(const char* path);
// The current folder with its drive ("C:\WORK"), or 0 when it does not fit in size bytes.
char* _getcwd(char* buffer, int size);
// The current drive, 1 = A:.
int _getdrive(void);
// Makes drive 1..26 current; 0 or -1.
int _chdrive(int drive);
// Splits a path into drive ("C:"), folder ("\DIR\", with its trailing separator), base name and
// extension ("." included); any output may be 0.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
