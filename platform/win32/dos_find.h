// Find first and find next (interrupt 21h 4Eh, 4Fh) over FindFirstFileW, into the disk
// transfer area the program set.
//
// MS-DOS keeps a search's state in the disk transfer area and has no call that ends a search,
// so a program may stop asking at any point. Win32 keeps a search open until FindClose. The
// layer keeps at most kSearchLimit searches open and closes one: when it has found its last
// file, when a new search starts in the same transfer area (its old one is abandoned then),
// or when the table is full and it is the one used least recently.
#pragma once

#include <stdint.h>

#include "platform/files/dos_error.h"

namespace platform::win32 {

constexpr int kSearchLimit = 8;

void SetTransferArea(void* area);
void* TransferArea();

// pattern in code page 850; attributes: the MS-DOS attribute mask (hidden, system and folder
// entries are found only when their bits are in it). A DOS error code, 0 when a file was found.
files::DosError FindFirst(const char* pattern, uint16_t attributes);
files::DosError FindNext();

// Searches open now (for the tests of the layer).
int OpenSearches();

}  // namespace platform::win32
