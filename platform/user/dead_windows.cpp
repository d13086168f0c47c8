// The destroyed windows' records, kept until nothing can hold them (dead_windows.h).
#include "platform/user/dead_windows.h"

#include "platform/user/window_tree.h"

namespace platform::user {
namespace {

struct DeadWindows {
    std::vector<std::unique_ptr<Window>> records;  // destroyed, not yet freed
    uint64_t nextSerial = 1;
};

DeadWindows& TheDeadWindows() {
    static DeadWindows instance;
    return instance;
}

}  // namespace

// Serials only grow and are not reused, so comparing two of them tells which window was made
// first.
uint64_t NewWindowSerial() {
    return TheDeadWindows().nextSerial++;
}

void KeepDeadWindow(std::unique_ptr<Window> window) {
    TheDeadWindows().records.push_back(std::move(window));
}

void ForgetDeadWindows() {
    TheDeadWindows().records.clear();
}

void FreeDeadWindows() {
    // At depth 0 no sent message is under way whose caller could still look at a record.
    if (SendDepth() == 0) TheDeadWindows().records.clear();
}

uint64_t NextWindowSerial() {
    return TheDeadWindows().nextSerial;
}

void FreeDeadWindowsMadeSince(uint64_t serial) {
    auto& dead = TheDeadWindows().records;
    if (dead.empty()) return;
    // With serial 7, dead windows 7 and above go; dead window 5 stays, since a suspended caller
    // may still hold it.
    std::erase_if(dead, [serial](const std::unique_ptr<Window>& w) { return w->serial >= serial; });
}

size_t DeadWindowCount() {
    return TheDeadWindows().records.size();
}

// Reads the next serial without using it up, so the first window made inside the scope gets
// exactly first_.
WindowScope::WindowScope() : first_(NextWindowSerial()) {}
WindowScope::~WindowScope() {
    FreeDeadWindowsMadeSince(first_);
}

}  // namespace platform::user
