// The texts of the extraction's questions about a member that failed.
#pragma once

#include <stdint.h>

constexpr int kMemberMessageSize = 800;  // room for two paths and the longest reason

// The error question for the member in destPath, worded after memberFault (kFaultWrite: "Ein
// Fehler trat im Entpacken von ... auf ..."; the others name the archive and what is wrong),
// in the Windows character set, into text (kMemberMessageSize bytes).
void FormatMemberError(char* text);

// The error question for directory entry number entry (counting from 1), whose header could not
// be read: it has no name to show.
void FormatEntryError(char* text, int32_t entry);

// The notice that the member in destPath cannot be tried again: its data began on a volume that
// is no longer open.
void FormatNoRetry(char* text);
