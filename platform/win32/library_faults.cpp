// What the C++ library's inline code calls on its own: its reports of a broken precondition (a
// position past the end of a view, a string grown too long, no memory), which it makes by
// throwing, and the allocation of its strings. The Win32 build has no exceptions and links no
// C++ run-time library. The program and the layer use no C++ strings; the code pages' string
// functions, which the linker keeps on x86-64 for their unwind data, are never called. A report
// ends the process, as a failed assertion would; the code that could make one checks its
// positions first.
#include <stdlib.h>

#include <new>

namespace std {

[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
    abort();
}

[[noreturn]] void __throw_length_error(const char*) {
    abort();
}

[[noreturn]] void __throw_bad_alloc() {
    abort();
}

}  // namespace std

void* operator new(size_t size) {
    void* memory = malloc(size != 0 ? size : 1);
    if (memory == nullptr) abort();
    return memory;
}

void operator delete(void* memory) noexcept {
    free(memory);
}

void operator delete(void* memory, size_t) noexcept {
    free(memory);
}
