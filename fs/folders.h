// Creation of the folders that an output path or the destination folder names.
#pragma once

// Makes every folder along path behind its first three characters ("C:\"), outermost first;
// the last component (the file name) is not made. path is written to while this runs and is
// unchanged afterwards. Failures are ignored. A path shorter than 3 characters does nothing.
void CreatePathDirs(char* path);

// Makes the folder path and its missing ancestors, outermost first. Failures are ignored.
void CreateParentDirs(const char* path);

// What stands at path (interrupt 21h, 4300h): nothing, a file, or a folder.
constexpr int kPathMissing = 0;
constexpr int kPathFile = 1;
constexpr int kPathFolder = 2;
int PathKind(const char* path);

// 1 when a folder along path behind its first three characters (every component but the last)
// is an existing file, so that nothing can be made beneath it; 0 otherwise.
int FileAlongPath(const char* path);

// Makes the folder path with its ancestors. 1 when path itself was made, 0 otherwise (a path
// shorter than 4 characters such as "C:\", or a folder that exists already).
int EnsureFolder(const char* path);
