// The selector table behind _FP_SEG and _FP_OFF, as a DOS extender keeps one: each selector
// has a base address, and a far pointer selector:offset means base + offset.
#pragma once

#include <cstdint>

namespace platform::files {

// The address selector:offset stands for, or nullptr when the table holds no such selector.
void* ResolveFarPointer(uint16_t selector, uint16_t offset);
// A selector whose base is the pointer (found or newly made).
uint16_t SelectorFor(const volatile void* pointer);
// Forgets every selector.
void ResetSelectors();

}  // namespace platform::files
