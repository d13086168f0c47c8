// SHELL as the program calls it: platform/include/shellapi.h, over the system's shell.
#pragma once

#include <windows.h>

#include_next <shellapi.h>

// The file, the parameters and the folder are in code page 1252, whatever the system's ANSI
// code page is; the layer opens them through ShellExecuteW. Results as Windows 3.1 gives them.
#undef ShellExecute
HINSTANCE ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                       LPCSTR directory, int showCommand);
