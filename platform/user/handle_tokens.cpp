// Tokens for handles passed in 16-bit message parameters. Tokens are handed out round robin
// over 65535 slots: a token stays good until 65535 other handles have been passed after it,
// far longer than any message that carries one lives.
#include <unordered_map>
#include <vector>

#include "platform/user/handle_tokens.h"

namespace platform::user {
namespace {

struct Tokens {
    std::vector<const void*> slots = std::vector<const void*>(0xFFFF, nullptr);
    std::unordered_map<const void*, WPARAM> byHandle;
    size_t next = 0;
};

Tokens& TheTokens() {
    static Tokens instance;
    return instance;
}

}  // namespace

WPARAM HandleToWParam(const void* handle) {
    if (!handle) return 0;
    Tokens& t = TheTokens();
    if (auto found = t.byHandle.find(handle); found != t.byHandle.end()) return found->second;
    size_t slot = t.next;
    t.next = (t.next + 1) % t.slots.size();
    if (t.slots[slot]) t.byHandle.erase(t.slots[slot]);
    t.slots[slot] = handle;
    WPARAM token = static_cast<WPARAM>(slot + 1);
    t.byHandle.emplace(handle, token);
    return token;
}

void ForgetHandleToken(const void* handle) {
    Tokens& t = TheTokens();
    auto found = t.byHandle.find(handle);
    if (found == t.byHandle.end()) return;
    t.slots[found->second - 1u] = nullptr;
    t.byHandle.erase(found);
}

void* HandleFromWParam(WPARAM token) {
    if (token == 0) return nullptr;
    return const_cast<void*>(TheTokens().slots[token - 1u]);
}

}  // namespace platform::user
