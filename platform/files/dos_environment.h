// Control of the MS-DOS view of the host that the file services present: drive letters (host
// folders or drives held in memory), the Windows version reported, the module path, and the
// TEMP variable. Called by the platform's program start, by tests and by fuzz harnesses; the
// program itself never sees this header.
//
// DOS paths here are in the OEM character set (code page 850); host paths are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// Makes drive letter ('A'..'Z', either case) show the host folder. Drive C: shows "/" unless
// mapped otherwise. The folder is made absolute and its symbolic links are resolved.
void MapDrive(char letter, std::string hostFolder);
// Removes a drive; calls on it then fail with "path not found".
void UnmapDrive(char letter);

// A memory drive: folders and files held in memory, served by every call as a host folder is
// (names, short names, attributes, dates, handles) without a system call. (The one the C
// library may make: a date set through a handle, and _stat, go through its local time, whose
// mktime looks at /etc/localtime for a changed zone unless TZ names the zone.) It is a disk of
// its own: file bytes take its space up to the capacity, beyond which a write finds the disk
// full, and a deleted file's bytes stay while a handle holds it. Mapping the letter again starts
// an empty drive; UnmapDrive and ResetForTests drop it.
constexpr uint64_t kMemoryDriveCapacity = uint64_t{64} << 20;
void MapMemoryDrive(char letter, uint64_t capacity = kMemoryDriveCapacity);

// The calls below name entries of a memory drive by their path below its root: '/' between
// the names, each name exactly as the drive holds it (UTF-8), "Sub/File.txt".

// Puts a file (attribute archive, modified now), making the folders on the way and replacing a
// file of that name. false when the letter is no memory drive, a file stands on the way, a
// folder has the name, or the bytes do not fit.
bool PutMemoryFile(char letter, std::string_view path, std::span<const uint8_t> bytes);
bool PutMemoryFile(char letter, std::string_view path, std::string_view bytes);
// Makes a folder and the folders on the way.
bool PutMemoryFolder(char letter, std::string_view path);
// A file's bytes; nothing when there is no such file.
std::optional<std::vector<uint8_t>> ReadMemoryFile(char letter, std::string_view path);

struct MemoryEntry {
    std::string path;  // as above
    bool folder;
    uint64_t size;       // 0 for a folder
    uint8_t attributes;  // the MS-DOS attribute byte, 0x10 for a folder
    uint16_t date;       // MS-DOS date and time of the last modification
    uint16_t time;
};
// Every folder and file of a memory drive, each folder before its entries, entries in byte
// order of their names; empty for a letter that is no memory drive.
std::vector<MemoryEntry> ListMemoryDrive(char letter);
// Removes every folder and file of a memory drive, and makes its root its current folder.
void ClearMemoryDrive(char letter);

// The Windows version GetVersion reports: 3.95 (the default; long file names available), 3.10,
// or 4.0. With 3.10 the long-file-name functions of interrupt 21h are unsupported.
void SetWindowsVersion(int major, int minor);
// Whether the version set offers the long-file-name functions: any version but 3.0 to 3.11.
bool LongNamesAvailable();

// The host file that GetModuleFileName reports (the archive being run). Without this call it
// is the running executable. The file is held from the first GetModuleFileName on: it and the
// volumes of its set are in use (they are not replaced, deleted or changed), and the name given
// out keeps reaching it.
void SetModulePath(std::string hostPath);

// What the file services keep of host folders is checked against what others changed there
// before every call that relies on it; with afterYields, only at the first such call after the
// program has yielded (ProgramYielded), as a program under Windows 3.1 meets other programs'
// work only then. The program's start sets this for a program run under the window manager.
void LookForHostChangesAfterYields(bool afterYields);
// The program has looked at its message queue (PeekMessage, GetMessage).
void ProgramYielded();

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
// every call resolves it), or "" when its drive is not mapped, is a memory drive, or a folder
// on the way is missing.
std::string HostPathOf(std::string_view dosPath);
// The same for any drive: the path below the drive's root, '/' between the names as the drive
// holds them ("" for the root), or nothing.
std::optional<std::string> DrivePathOf(std::string_view dosPath);
// The DOS path of a host path (long names where they can be written in code page 850, short
// names elsewhere; short names only when long names are unavailable), or "" when no drive
// shows it.
std::string DosPathOf(std::string_view hostPath);

// Back to the start state: every handle closed, searches and selectors forgotten, only C: -> "/"
// mapped, version 3.95, module path the running executable, current drive and folder from the
// host's working folder.
void ResetForTests();

}  // namespace platform::files
