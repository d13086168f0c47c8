// The idle hook: how the scripted responder (and tests) act while the program waits for input.
#pragma once

#include <functional>

namespace platform::user {

// Called whenever GetMessage or PeekMessage finds the queue empty (before GetMessage would
// wait). It must return quickly; it may inject input or send messages. A new window manager
// starts without one.
void SetIdleHook(std::function<void()> hook);

// Called at the start of every GetMessage and PeekMessage, where the program yields to what
// else runs (the file services look at the host's changes then). Null: none.
void SetYieldHook(void (*hook)());

// Whether the idle call under way comes from a wait for input (GetMessage, a modal loop of the
// window manager) rather than from a PeekMessage that returns at once: the program, as far as
// its own work goes, waits for the user.
bool IdleWaitsForInput();

}  // namespace platform::user
