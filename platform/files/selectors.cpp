// _FP_SEG / _FP_OFF and the selector table.
//
// Selectors look like those a DOS extender hands out from the local descriptor table at
// privilege level 3: 0x0107, 0x010F, 0x0117, ... (index << 3 | 7). The table is bounded; when it
// is full, the selector used least recently is given the new base. A program splits a pointer
// right before the call that takes it, so only a pointer kept in split form across more than
// kSelectorCount other splits could meet a reused selector.
#include "platform/files/selectors.h"

#include <dos.h>

#include <array>
#include <cstdint>

namespace platform::files {
namespace {

constexpr int kSelectorCount = 256;
constexpr uint16_t kFirstSelector = 0x0107;
constexpr uint16_t kSelectorStep = 8;

struct Descriptor {
    uintptr_t base = 0;
    uint64_t lastUse = 0;  // 0: free
};

struct SelectorTable {
    std::array<Descriptor, kSelectorCount> descriptors{};
    uint64_t clock = 0;
};

SelectorTable& Table() {
    static SelectorTable table;
    return table;
}

uint16_t SelectorOfIndex(int index) {
    return static_cast<uint16_t>(kFirstSelector + index * kSelectorStep);
}

}  // namespace

uint16_t SelectorFor(const volatile void* pointer) {
    if (pointer == nullptr) return 0;
    auto& table = Table();
    const auto base = reinterpret_cast<uintptr_t>(pointer);
    int victim = 0;
    for (int i = 0; i < kSelectorCount; ++i) {
        Descriptor& descriptor = table.descriptors[i];
        if (descriptor.lastUse != 0 && descriptor.base == base) {
            descriptor.lastUse = ++table.clock;
            return SelectorOfIndex(i);
        }
        if (descriptor.lastUse < table.descriptors[victim].lastUse) victim = i;
    }
    table.descriptors[victim] = Descriptor{base, ++table.clock};
    return SelectorOfIndex(victim);
}

void* ResolveFarPointer(uint16_t selector, uint16_t offset) {
    if (selector < kFirstSelector || (selector - kFirstSelector) % kSelectorStep != 0)
        return nullptr;
    const int index = (selector - kFirstSelector) / kSelectorStep;
    if (index >= kSelectorCount) return nullptr;
    const Descriptor& descriptor = Table().descriptors[index];
    if (descriptor.lastUse == 0) return nullptr;
    return reinterpret_cast<void*>(descriptor.base + offset);
}

void ResetSelectors() {
    Table() = SelectorTable{};
}

}  // namespace platform::files

uint16_t _FP_SEG(const volatile void* pointer) {
    return platform::files::SelectorFor(pointer);
}

// Every selector's base is the very pointer it was made for, so the offset is always 0.
uint16_t _FP_OFF(const volatile void*) {
    return 0;
}
