// The Windows interface as the program sees it (platform/include/windows.h), over the real
// Win32 API: the system's <windows.h>, and beside it only what Win32 lacks or has in another
// form. The program's code is the same for both; it uses the API by name, so the Win32 types
// and message numbers serve it as they stand.
//
// What differs from Win32, and why:
//   - WNDPROC is the program's window procedure; Win32's type of that name is WNDPROCPTR here,
//     as platform/include calls it. IDC_NO is a control of the program's, not the cursor.
//   - KERNEL's file calls (_lopen ...) and GetModuleFileName keep the program's code pages and
//     small handles: paths in code page 1252 (code page 850 for the module's own path, which
//     the program hands to the run-time), opened through the wide calls; handles from the
//     layer's table, which a 16-bit value holds.
//   - OemToAnsi and AnsiToOem convert between code pages 850 and 1252, not the system's OEM
//     and ANSI code pages.
//   - RegisterClass and DialogBox put a thunk in front of the program's procedures that hands
//     WM_COMMAND over as Windows 3.1 packs it (the control's id alone in wParam, the
//     notification in the high word of lParam) and, for dialogs, turns the procedure's BOOL
//     into the INT_PTR Win32 expects. DialogBox takes its templates from programResources.
//   - GetTextExtent and MoveTo, which Win32 has only as GetTextExtentPoint32 and MoveToEx.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#define WNDPROC WNDPROCPTR
#include_next <windows.h>
#undef WNDPROC
#undef IDC_NO

// ---------------------------------------------------------------------------------------------
// KERNEL

// The program's own executable as its full short path in code page 850, the form the program
// hands on to _open and to the find services. Returns the characters copied (cut to size - 1),
// 0 when the path has no form in code page 850.
#undef GetModuleFileName
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);

// File calls with code page 1252 paths; handles are those of the run-time's _read etc.
#define _lopen KernelOpen
#define _lcreat KernelCreate
#define _llseek KernelSeek
#define _lread KernelRead
#define _lwrite KernelWrite
#define _lclose KernelClose
HFILE _lopen(LPCSTR path, int mode);
HFILE _lcreat(LPCSTR path, int attribute);
LONG _llseek(HFILE file, LONG offset, int origin);
UINT _lread(HFILE file, void* buffer, UINT count);
UINT _lwrite(HFILE file, const void* buffer, UINT count);
HFILE _lclose(HFILE file);

// The program's entry point, called once by the layer's program start.
int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// ---------------------------------------------------------------------------------------------
// KEYBOARD

// Code page 850 to code page 1252 and back; source and destination may be the same buffer.
#undef OemToAnsi
#undef AnsiToOem
void OemToAnsi(LPCSTR oem, LPSTR ansi);
void AnsiToOem(LPCSTR ansi, LPSTR oem);

// ---------------------------------------------------------------------------------------------
// USER

#undef RegisterClass
ATOM RegisterClass(const WNDCLASSA* windowClass);

// A dialog procedure as the program writes it: its answer is a BOOL.
typedef BOOL(CALLBACK* BOOLDLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The dialog templateName of programResources; -1 when it cannot be shown.
#undef DialogBox
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, BOOLDLGPROC procedure);

// ---------------------------------------------------------------------------------------------
// GDI

// The width (low word) and height (high word) of the text.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);
// Moves the current position; the previous one as x (low word) and y (high word).
DWORD MoveTo(HDC dc, int x, int y);

// ---------------------------------------------------------------------------------------------
// Resources linked into the program: dialog templates held in code and icons drawn in
// characters. RT_DIALOG and RT_ICON are Win32's.
#include "../../include/resource_defs.h"
