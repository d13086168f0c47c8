// The MS-DOS path namespace over the host's file system.
//
// Each drive letter shows a store: a host folder (C: shows "/" unless mapped otherwise) or a tree
// of its own in memory. A DOS path names
// a drive (or the current one), then folders and a name separated by '\' or '/'; without a
// leading separator it starts at that drive's current folder (one per drive, as MS-DOS keeps
// them). The current drive's current folder is the host's working folder: changing either
// changes the host's, and the host's is read back whenever it is needed.
//
// Each existing component is found in its folder by its exact name, else by its short
// name, else by a match without regard to case (the first in byte order, should several names
// differ only in case and none be meant by its short name). A missing last component keeps its name
// as given, so new files and folders are created under that name. "." and ".." are taken lexically;
// ".." above a drive's root does not exist. Trailing dots and spaces of a component are dropped, as
// MS-DOS drops them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepages/code_pages.h"
#include "platform/files/dos_error.h"
#include "platform/files/file_store.h"

namespace platform::files {

// Paths come in either code page: the OEM one from MS-DOS and the run-time, the ANSI one from
// the Windows file calls.
using codepages::CodePage;

constexpr int kDriveCount = 26;
// Longest DOS path a call takes, as Windows' MAX_PATH without its terminator.
constexpr size_t kMaxDosPath = 259;

struct ResolvedPath {
    int drive = -1;                       // 0 = A:
    std::vector<std::string> components;  // store names below the drive's root; empty: the root
    bool exists = false;                  // the last component (or the root) exists
    // The drive's store; nullptr when the drive is no longer mapped.
    FileStore* Store() const;
    // The folder that holds the last component (the root for the root).
    StorePath Folder() const;
    // The host path, on a drive that shows a host folder; "" on a memory drive.
    std::string HostPath() const;
};

// Resolves a DOS path in the given code page. With wildcardsInName the last component may hold
// '*' and '?' (it is then never looked up and never exists). Errors: kDosPathNotFound for an
// unmapped drive, a missing folder on the way, ".." above the root, a path longer than
// kMaxDosPath or a character no DOS name takes; kDosFileNotFound for such a character in the
// last component.
DosError ResolveDosPath(std::string_view path, CodePage page, ResolvedPath& out,
                        bool wildcardsInName = false);
// The same for a zero-terminated path a program passes (a null pointer names nothing).
DosError ResolveProgramPath(const char* path, CodePage page, ResolvedPath& out);

enum class NameForm { Long, Short };
// The DOS form of a resolved path ("C:\DIR\NAME", OEM), or nothing when a component that does
// not exist has no such form. Long form uses a host name where code page 850 can write it and
// its short name elsewhere.
std::optional<std::string> DosFormOf(const ResolvedPath& path, NameForm form);
// The form the version set gives to programs: long names when available, else short.
NameForm ProgramNameForm();

// Drives and current folders.
// The drive of a letter ('A'..'Z', either case; 0 = A:).
std::optional<int> DriveOfLetter(char letter);
bool IsDriveMapped(int drive);
// The store a drive shows; nullptr when it is not mapped.
FileStore* StoreOf(int drive);
int CurrentDrive();
// Makes a drive current and the host's working folder its current folder.
DosError ChangeDrive(int drive);
// Makes an existing folder its drive's current folder (and the host's, on the current drive).
DosError ChangeFolder(const ResolvedPath& folder);
// The current folder of a drive as a resolved path.
ResolvedPath CurrentFolderOf(int drive);

// The host's working folder through the longest matching drive; nothing when no drive shows it.
std::optional<ResolvedPath> ResolveHostPath(std::string_view hostPath);

void MapDriveFolder(int drive, const std::string& hostFolder);
void MapDriveStore(int drive, std::shared_ptr<FileStore> store);
void UnmapDriveFolder(int drive);
// Only C: -> "/", the current drive and folder taken from the host's working folder.
void ResetDrives();
// Forgets what every drive keeps of its folders: the next calls look at them afresh.
void ForgetListings();
// The current drive and folder taken from the host's working folder.
void AdoptHostWorkingFolder();

}  // namespace platform::files
