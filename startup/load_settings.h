// Start-up reading of the program's own executable, which is also the archive's first volume:
// the settings block at 0xA500 and, for a single-file archive, the central directory survey.
#pragma once

// Opens archivePath as archiveHandle (left open for the extraction), reads the more-volumes
// byte, the two settings flags and the four settings texts, sets archivePos behind the settings
// block and fills entryCount, totalBytes and volumeSize (through SurveyCentralDirectory for a
// single-file archive). A file that cannot be opened leaves archiveHandle at -1 and the settings
// empty.
void LoadSettings();

// Finds the end-of-central-directory record (the highest occurrence of its signature), then
// counts the entries of the central directory and sums their uncompressed sizes into entryCount
// and totalBytes. Sets volumeSize, eocdOffset and centralDirOffset, and endRecordMissing to 1
// unless a whole 22-byte record was found there. Expects archiveHandle open and entryCount and
// totalBytes at 0.
void SurveyCentralDirectory();
