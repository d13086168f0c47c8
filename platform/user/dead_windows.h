// When destroyed windows are freed.
//
// Layer code that sends a message may keep a pointer to a window across the call and look at it
// afterwards (it finds it dead then, and goes no further). So a destroyed window's record is
// kept (its picture and bytes are released at once) until no such pointer can exist: a caller
// suspended in a call can only hold windows that existed when the call began. A WindowScope
// marks such a call: when it ends, every window made within it and destroyed since is freed.
// SendMessage opens one around each procedure it runs, and the modal loops of dialogs and
// message boxes around the windows they make, so that a prompt shown a thousand times from
// inside one long window procedure costs its memory once. What is left is freed when the
// message loop runs with no procedure running.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::user {

// Frees every destroyed window when no procedure is running (the message loop calls it).
void FreeDeadWindows();
uint64_t NextWindowSerial();  // the serial the next window made gets
void FreeDeadWindowsMadeSince(uint64_t serial);
size_t DeadWindowCount();  // destroyed windows not yet freed

class WindowScope {
public:
    WindowScope();
    ~WindowScope();
    WindowScope(const WindowScope&) = delete;
    WindowScope& operator=(const WindowScope&) = delete;

private:
    uint64_t first_;  // the serial of the first window made within the scope
};

}  // namespace platform::user
