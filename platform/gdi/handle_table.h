// A table of live objects behind opaque handles. A handle packs a kind tag (so a DC handle never
// names an object and back), a generation (so a handle that outlived its object finds nothing,
// even after its slot was used again) and the slot's number. Handles fit in 32 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::gdi {

template <typename T, uintptr_t Tag>
class HandleTable {
    static_assert(Tag > 0 && Tag < 16, "the tag takes the handle's top four bits");

public:
    static constexpr size_t kCapacity = 0xFFFF;

    // The new object's handle, or 0 when the table is full.
    uintptr_t Add(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= kCapacity) return 0;
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.value.emplace(std::move(value));
        return (Tag << 28) | (uintptr_t{slot.generation} << 16) | (index + 1);
    }

    // The object a handle names, or null. The pointer is good until the next add or remove.
    T* Find(uintptr_t handle) {
        if ((handle >> 28) != Tag) return nullptr;
        const uint32_t index = static_cast<uint32_t>(handle & 0xFFFF);
        const uint32_t generation = static_cast<uint32_t>((handle >> 16) & 0xFFF);
        if (index == 0 || index > slots_.size()) return nullptr;
        Slot& slot = slots_[index - 1];
        if (slot.generation != generation || !slot.value) return nullptr;
        return &*slot.value;
    }

    bool Remove(uintptr_t handle) {
        if (!Find(handle)) return false;
        const uint32_t index = static_cast<uint32_t>(handle & 0xFFFF) - 1;
        Slot& slot = slots_[index];
        slot.value.reset();
        slot.generation = static_cast<uint16_t>((slot.generation + 1) & 0xFFF);
        free_.push_back(index);
        return true;
    }

    size_t Size() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        uint16_t generation = 0;
        std::optional<T> value;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace platform::gdi
