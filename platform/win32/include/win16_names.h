// Read before every source file of the Win32 build (-include): the system's headers that
// declare C run-time functions under the names the program's contract (platform/include/io.h,
// direct.h) gives to its own forms, and then those names moved to the layer's functions.
//
// The system's _open, _unlink, _stat, _getcwd and the rest take paths in the system's ANSI code
// page and hand out the system's handles; the program's take code page 850 and small handles of
// the layer's table. The system's declarations are read here first and whole, so that a later
// #include of them finds them read already; from here on each name stands for the layer's
// function, and a call in the program binds to the layer whatever order its includes come in.
#pragma once

#include <wchar.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
// While the names are not moved yet, the overlay's io.h and direct.h let the system's through.
#include <io.h>
#include <direct.h>

// The system's macros for values that the program's headers give as constants: file
// attributes (io.h; dos.h), path sizes (stdlib.h; direct.h) and stat's mode bits (sys/stat.h;
// direct.h).
#undef _A_NORMAL
#undef _A_RDONLY
#undef _A_HIDDEN
#undef _A_SYSTEM
#undef _A_SUBDIR
#undef _A_ARCH
#undef _MAX_PATH
#undef _MAX_DRIVE
#undef _MAX_DIR
#undef _MAX_FNAME
#undef _MAX_EXT
#undef _S_IFMT
#undef _S_IFDIR
#undef _S_IFREG
#undef _S_IREAD
#undef _S_IWRITE
// The system's stat record is called _stat32 through a macro; the program's record and call
// take the name.
#undef _stat

#define SFX_WIN32_NAMES_MOVED 1

// platform/include/io.h
#define _open RuntimeOpen
#define _read RuntimeRead
#define _lseek RuntimeSeek
#define _close RuntimeClose
#define _unlink RuntimeUnlink
// platform/include/direct.h (the record and the call share the name _stat)
#define _stat RuntimeStat
#define _mkdir RuntimeMakeDir
#define _rmdir RuntimeRemoveDir
#define _chdir RuntimeChangeDir
#define _getcwd RuntimeCurrentDir
#define _getdrive RuntimeCurrentDrive
#define _chdrive RuntimeChangeDrive
#define _splitpath RuntimeSplitPath
