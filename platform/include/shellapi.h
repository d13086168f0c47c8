// SHELL: opening a document or starting a program the way the desktop does.
#pragma once

#include <windows.h>

// Opens file (relative to directory when it has no folder of its own) with the desktop's opener,
// or runs it when it is a program. A result above 32 means success; 2 means the file was not found,
// 31 that nothing is associated with it.
HINSTANCE ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                       LPCSTR directory, int showCommand);
