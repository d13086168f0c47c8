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

}  // namespace platform::user
