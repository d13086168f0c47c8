// The one table of open files behind _open, _lopen/_lcreat and interrupt 21h 3Dh.
//
// Handles are small integers as MS-DOS gives them: the lowest free one, starting at 5 behind the
// five standard handles (0 stdin, 1 stdout, 2 stderr, 3 stdaux, 4 stdprn), which are reserved
// and not served here. The table holds kHandleLimit handles (0..254), as a task has them after
// SetHandleCount(255); beyond that an open fails with "too many open files".
#pragma once

#include <cstdint>

#include "platform/files/attributes.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_store.h"

namespace platform::files {

constexpr int kFirstHandle = 5;
constexpr int kHandleLimit = 255;

// Opens an existing file. Folders and, for writing, read-only files are refused with
// kDosAccessDenied, as MS-DOS refuses them (also to a privileged host user).
DosError OpenExistingFile(const ResolvedPath& path, Access access, int& handle);
// Creates a file, or empties an existing one, and opens it for reading and writing; the
// attributes are those of the new file (an existing read-only file is refused).
DosError CreateFile(const ResolvedPath& path, uint8_t attributes, int& handle);

// The program runs with the file open as part of itself (the archive and its volumes): it stays
// in use for the rest of the run (pinned_files.h).
void HoldHandleInUse(int handle);

// Reads up to count bytes; fewer only at the end of the file.
DosError ReadHandle(int handle, void* buffer, uint32_t count, uint32_t& done);
// Writes up to count bytes; a full disk gives fewer (possibly 0) without an error, as MS-DOS
// reports it. A count of 0 writes nothing.
DosError WriteHandle(int handle, const void* buffer, uint32_t count, uint32_t& done);
// Moves the position (origin 0 start, 1 current, 2 end); positions outside 0..2^31-1 are refused.
DosError SeekHandle(int handle, int32_t offset, int origin, int32_t& position);
DosError GetHandleTime(int handle, DosDateTime& dateTime);
// Sets the file's modification time; it holds even when the handle writes more before it is
// closed, as MS-DOS keeps a date set on a handle.
DosError SetHandleTime(int handle, DosDateTime dateTime);
DosError CloseHandle(int handle);
void CloseAllHandles();

}  // namespace platform::files
