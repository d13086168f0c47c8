// Control of the MS-DOS view of the host that the file services present: drive letters, the
// Windows version reported, the module path, and the TEMP variable. Called by the platform's
// program start and by tests; the program itself never sees this header.
//
// DOS paths here are in the OEM character set (code page 850); host paths are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform::files {

// Makes drive letter ('A'..'Z', either case) show the host folder. Drive C: shows "/" unless
// mapped otherwise. The folder is made absolute and its symbolic links are resolved.
void MapDrive(char letter, std::string hostFolder);
// Removes a drive; calls on it then fail with "path not found".
void UnmapDrive(char letter);

// The Windows version GetVersion reports: 3.95 (the default; long file names available), 3.10,
// or 4.0. With 3.10 the long-file-name functions of interrupt 21h are unsupported.
void SetWindowsVersion(int major, int minor);
// Whether the version set offers the long-file-name functions: any version but 3.0 to 3.11.
bool LongNamesAvailable();

// The host file that GetModuleFileName reports (the archive being run). Without this call it
// is the running executable.
void SetModulePath(std::string hostPath);

// Start of a program run: makes sure C: is mapped, takes drive letters from SFX_DRIVE_A ..
// SFX_DRIVE_Z (a host folder each), the version from SFX_WINVER ("3.10", "3.95" or "4.0"), the
// current drive and folder from the host's working folder (through the longest matching
// drive), and puts TEMP into the environment in its DOS form: the host's TEMP if set, else
// TMPDIR, else /tmp, as a DOS path on the drive that shows it.
void InitializeFromHost();
// Removes TEMP from the environment; the next InitializeFromHost takes TMPDIR or /tmp unless
// TEMP is set again. A host value that already is a DOS path ("D:\TEMP") is kept as it is.
void ClearTempVariable();

// The host path a DOS path names (resolved case-insensitively and through short names, as
// every call resolves it), or "" when its drive is not mapped or a folder on the way is missing.
std::string HostPathOf(std::string_view dosPath);
// The DOS path of a host path (long names where they can be written in code page 850, short
// names elsewhere; short names only when long names are unavailable), or "" when no drive
// shows it.
std::string DosPathOf(std::string_view hostPath);

// Back to the start state: every handle closed, searches and selectors forgotten, only C: -> "/"
// mapped, version 3.95, module path the running executable, current drive and folder from the
// host's working folder.
void ResetForTests();

}  // namespace platform::files
