/*
 * Scales progress and hands it synchronously to the wizard window.
 */
#include "common/progress.h"

#include <windows.h>

#include "common/globals.h"
#include "common/window_messages.h"

int32_t Permille(int32_t done, int32_t total) {
    // For 750000 of 1500000: 750000 / 1500 = 500.
    if (total > 1000000) return done / (total / 1000);
    if (total == 0) return 0;
    // Unsigned multiplication wraps, where signed overflow would be undefined.
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(done) * 1000u);
    return product / total;
}

void SendProgress(int32_t permille, const char* text) {
    // SendMessage returns only after the window has handled the message, so text need not outlive
    // the call.
    SendMessage(hwndMain, WM_EXTRACT_PROGRESS, static_cast<WPARAM>(permille & 0xFFFF),
                reinterpret_cast<LPARAM>(text));
}
