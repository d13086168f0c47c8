// The texts of the extraction's questions about a member that failed.
#pragma once

#include <stdint.h>

constexpr int kMemberMessageSize = 800;  // room for two paths and the longest reason

// The error questions but the one of a failed write (UiStrings[kTextMemberError]): about the
// member (its path, the archive's name, what is wrong) and about a directory entry (its number,
// the archive's name). Code page 1252: \xE4 ä.
constexpr const char* kCannotExtract =
    "Die Datei %s aus dem Archiv %s kann nicht entpackt werden: %s.  "
    "Nochmals versuchen die Datei zu kopieren?";
constexpr const char* kBadEntry =
    "Der Eintrag %ld im Inhaltsverzeichnis des Archivs %s ist besch\xE4"
    "digt.  "
    "Nochmals versuchen die Datei zu kopieren?";

// The message that a single-file archive has no end record (its file was cut short): nothing
// can be extracted from it. Code page 1252: \xE4 ä.
constexpr const char* kDamagedArchive =
    "Das Archiv %s ist besch\xE4"
    "digt: das Ende seines Inhaltsverzeichnisses fehlt, die Datei ist unvollst\xE4"
    "ndig (vielleicht wurde ihr Herunterladen abgebrochen).  Es wird nichts entpackt.";

// The error question for the member whose path (destPath in the Windows character set) is
// shownPath, worded after memberFault (kFaultWrite: "Ein Fehler trat im Entpacken von ... auf
// ..."; the others name the archive and what is wrong), into text (kMemberMessageSize bytes).
void FormatMemberError(char* text, const char* shownPath);

// The error question for directory entry number entry (counting from 1), whose header could not
// be read: it has no name to show.
void FormatEntryError(char* text, int32_t entry);

// The message that the archive is damaged (kDamagedArchive), into text (kMemberMessageSize
// bytes).
void FormatDamagedArchive(char* text);

// The notice that the member shown as shownPath cannot be tried again: its data began on a
// volume that is no longer open.
void FormatNoRetry(char* text, const char* shownPath);
