// The non-blocking relative of the message loop: the extraction runs inside the window
// procedure, so it calls this now and then to keep the window painted and its Cancel button
// working.
#include "common/pump_messages.h"

#include <windows.h>

#include "common/globals.h"

/* A WM_QUIT taken from the queue here belongs to the message loop of WinMain, which is
   waiting beneath the extraction: it is posted again, with its exit code, and the pumping
   stops, so that the program still ends once the extraction returns. */
void PumpMessages() {
    MSG message;  // the message just taken from the queue
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (hwndMain != nullptr && IsDialogMessage(hwndMain, &message)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}
