// Turning an output path into the form the file system takes: unchanged where long names are
// available, otherwise every component after the first as an 8.3 short name.
#pragma once

// Writes the file-system form of path to out. out is never longer than path, so a buffer of
// path's size suffices. Without long names (and for paths of 6 characters and more) each
// component after the first has space / : < > | and '"' replaced by '_' and is cut to a base of
// at most 8 and an extension of at most 3 characters, split at its first '.'.
void MapPathName(const char* path, char* out);
