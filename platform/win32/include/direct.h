// Folder, drive and path functions of the C run-time as the program calls them:
// platform/include/direct.h, served by the Win32 layer (win16_names.h moves the names to its
// functions). While win16_names.h reads the system's headers, this file stands for the
// system's direct.h.
#ifndef SFX_WIN32_NAMES_MOVED
#include_next <direct.h>
#else
#pragma once
#include "../../include/direct.h"
#endif
