#include "sfx/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <windows.h>

#include "common/globals.h"
#include "platform/controls/window_reading.h"
#include "resources/resources.h"
#include "sfx/sfx_options.h"

namespace sfx {
namespace {

constexpr int16_t kProgressPage = 2;

volatile sig_atomic_t caught = 0;

void NoteSignal(int number) {
    if (caught != 0) {
        static const char message[] = "sfx: stopped at once by a second signal\n";
        (void)!write(STDERR_FILENO, message, sizeof message - 1);
        _exit(kExitCancelled);
    }
    caught = number;
}

// The button that says no to a prompt of the program: Abbrechen, Nein or OK where the prompt
// has one; the overwrite question's "Nein"; the abandon question's "Abbrechen".
int DecliningButton(HWND dialog) {
    if (const int button = platform::controls::DecliningButton(dialog)) return button;
    for (const int id : {IDC_ABANDON, IDC_NO}) {
        HWND item = GetDlgItem(dialog, id);
        if (item && IsWindowEnabled(item)) return id;
    }
    return 0;
}

}  // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
    return caught;
}

const char* SignalName(int signal) {
    return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "a signal";
}

void WindDown() {
    static HWND declined = nullptr;  // the prompt answered last, answered once
    static bool closing = false;     // the wizard was asked to close
    if (!hwndMain || !IsWindow(hwndMain)) return;
    if (page == kProgressPage) cancelRequested = 1;  // the extraction ends at its next check
    HWND active = GetActiveWindow();
    if (active && active != hwndMain) {
        if (active == declined) return;
        declined = active;
        if (const int button = DecliningButton(active))
            PostMessage(active, WM_COMMAND, static_cast<WPARAM>(button), 0);
        return;
    }
    declined = nullptr;
    // Outside the extraction the wizard closes as from its system menu; on the progress page it
    // closes itself once the extraction has stopped.
    if (page != kProgressPage && !closing) {
        closing = true;
        PostMessage(hwndMain, WM_CLOSE, 0, 0);
    }
}

}  // namespace sfx
