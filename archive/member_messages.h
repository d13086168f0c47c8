// The texts of the extraction's questions about a member that failed.
#pragma once

#include <stdint.h>

constexpr int kMemberMessageSize = 800;  // room for two paths and the longest reason

// The error question for the member whose path (destPath in the Windows character set) is
// shownPath, worded after memberFault (kFaultWrite: "Ein Fehler trat im Entpacken von ... auf
// ..."; the others name the archive and what is wrong), into text (kMemberMessageSize bytes).
void FormatMemberError(char* text, const char* shownPath);

// The error question for directory entry number entry (counting from 1), whose header could not
// be read: it has no name to show.
void FormatEntryError(char* text, int32_t entry);

// The notice that the member shown as shownPath cannot be tried again: its data began on a
// volume that is no longer open.
void FormatNoRetry(char* text, const char* shownPath);
