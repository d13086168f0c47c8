// The program's private window messages, sent to the wizard window (hwndMain).
#pragma once

#include <windows.h>

// wParam: progress in per mille (low 16 bits of a signed 32-bit value); lParam: pointer to a
// zero-terminated status text, or 0 to keep the current text.
constexpr UINT WM_EXTRACT_PROGRESS = WM_USER + 500;  // 0x05F4
// wParam: 1 when the walk over the members ended, 0 when it was abandoned; lParam: 0.
constexpr UINT WM_EXTRACT_DONE = WM_USER + 501;  // 0x05F5

static_assert(WM_EXTRACT_PROGRESS == 0x05F4 && WM_EXTRACT_DONE == 0x05F5);
