/*
 * Holds two replaceable callbacks, one for idle time and one for yielding, and a flag that tells a
 * running idle hook whether its caller is waiting for input.
 */
#include "platform/user/idle_hook.h"

#include <memory>

#include "platform/user/window.h"

namespace platform::user {
namespace {

bool& Waiting() {
    static bool waiting = false;
    return waiting;
}

// Shared: a running hook may replace itself.
std::shared_ptr<std::function<void()>>& TheIdleHook() {
    static std::shared_ptr<std::function<void()>> hook;
    return hook;
}

}  // namespace

void SetIdleHook(std::function<void()> hook) {
    TheIdleHook() = hook ? std::make_shared<std::function<void()>>(std::move(hook)) : nullptr;
}

void RunIdleHook(bool waiting) {
    // This copy keeps the function alive if the hook replaces itself while running.
    auto hook = TheIdleHook();
    if (!hook) return;
    // Saved and put back, so a nested run does not change the outer hook's answer.
    const bool outer = Waiting();
    Waiting() = waiting;
    (*hook)();
    Waiting() = outer;
}

bool IdleWaitsForInput() {
    return Waiting();
}

namespace {

void (*yieldHook)() = nullptr;

}  // namespace

void SetYieldHook(void (*hook)()) {
    yieldHook = hook;
}

void RunYieldHook() {
    if (yieldHook != nullptr) yieldHook();
}

}  // namespace platform::user
