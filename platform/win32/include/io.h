// The C run-time's low-level file functions as the program calls them: platform/include/io.h,
// served by the Win32 layer (win16_names.h moves the names to its functions). While
// win16_names.h reads the system's headers, this file stands for the system's io.h.
#ifndef SFX_WIN32_NAMES_MOVED
#include_next <io.h>
#else
#pragma once
#include "../../include/io.h"
#endif
