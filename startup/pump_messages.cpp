// The non-blocking relative of the message loop: the extraction runs inside the window
// procedure, so it calls this now and then to keep the window painted and its Cancel button
// working.
#include "startup/pump_messages.h"

#include <windows.h>

void PumpMessages() {
    MSG message;  // the message just taken from the queue
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}
