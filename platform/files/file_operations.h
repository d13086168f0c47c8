// Operations on resolved paths that several call families share: the C run-time's _unlink,
// _mkdir and _rmdir and interrupt 21h's 7139h and 7141h.
#pragma once

#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"

namespace platform::files {

// Deletes a file; folders and read-only files are refused with kDosAccessDenied.
DosError DeleteDosFile(const ResolvedPath& path);
// Creates a folder; an existing file or folder of that name gives kDosAccessDenied.
DosError MakeDosFolder(const ResolvedPath& path);
// Removes an empty folder that is no drive's current folder.
DosError RemoveDosFolder(const ResolvedPath& path);

}  // namespace platform::files
