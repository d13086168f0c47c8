// The prompts shown while members are extracted. Each is modal, owned by the wizard window,
// and returns the user's answer.
#pragma once

#include <stdint.h>

// "Bitte legen Sie Datenträger N in Laufwerk X: ein" (driveIndex 0 = A:). Returns 1 on OK, 0 on
// Cancel; Cancel also sets cancelRequested.
int16_t AskForDisk(int16_t volumeNumber, int16_t driveIndex);

// Asks where part partNumber lies; path (300 bytes, at most 299 characters) is shown for editing.
// Returns 1 with path replaced by the answer, or 0 (path unchanged, cancelRequested untouched)
// when the user cancels or the dialog cannot be shown. driveIndex has no effect on the dialog.
int16_t AskPartLocation(char* path, int16_t partNumber, int16_t driveIndex);

// Asks for the password of memberName. Returns 1 with the typed text (maybe empty) in answer (300
// bytes), or 0 on cancel, which also sets cancelRequested; a dialog that cannot be shown counts
// as a cancel.
int16_t AskPassword(const char* memberName, char* answer);

// Asks whether the existing file destPath may be replaced: 0 yes, 1 no, 2 yes to all (1 when
// the dialog cannot be shown).
int16_t AskOverwrite();

// Asks whether the extraction is really to be abandoned: 1 yes, else 0. Does not set
// cancelRequested.
int16_t ConfirmCancel();
