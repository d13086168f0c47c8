// Folder creation, file deletion and short names, through the MS-DOS long-file-name services
// (interrupt 21h, 7139h / 7141h / 7160h) when longNames is set, otherwise through the run-time
// on the 8.3 form that MapPathName gives.
#pragma once

// Makes the folder path. 0 on success, -1 on failure (an existing folder included).
int MakeDir(const char* path);

// Deletes the file path (no wildcards). 0 on success, -1 on failure.
int RemoveFile(const char* path);

// Writes the short form of path to out (size bytes) and returns its length, or 0 on failure.
// With long names out must hold at least 80 bytes, else 0 comes back and out is untouched; a
// short form that does not fit in size bytes is a failure too (out is then empty). Without
// long names path is already short and is copied, cut to fit size.
int GetShortName(const char* path, char* out, int size);
