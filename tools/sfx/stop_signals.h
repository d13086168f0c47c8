// Ctrl-C (SIGINT) and SIGTERM end a run as a person's "Abbrechen" ends it, in every mode: the
// extraction stops at its next check, the member it was writing is removed, the program ends
// through its own message loop and sfx exits with 4. A second signal ends sfx at once.
#pragma once

namespace sfx {

// Installs the handlers; they only note the signal.
void CatchStopSignals();
// The signal that came (SIGINT, SIGTERM), or 0.
int StopSignal();
// "SIGINT", "SIGTERM".
const char* SignalName(int signal);
// Called at the program's idle moments once a signal came: asks the extraction to stop,
// declines the question or prompt that is open, and closes the wizard outside the extraction.
void WindDown();

}  // namespace sfx
