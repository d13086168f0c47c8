// Creation of the folders that an output path or the destination folder names.
#pragma once

// Makes every folder along path behind its first three characters ("C:\"), outermost first;
// the last component (the file name) is not made. path is written to while this runs and is
// unchanged afterwards. Failures are ignored. A path shorter than 3 characters does nothing.
void CreatePathDirs(char* path);

// Makes the folder path and its missing ancestors, outermost first. Failures are ignored.
void CreateParentDirs(const char* path);

// Makes the folder path with its ancestors. 1 when path itself was made, 0 otherwise (a path
// shorter than 4 characters such as "C:\", or a folder that exists already).
int EnsureFolder(const char* path);
