// Linked into every harness: undefined behaviour ends the run as a fault, as a memory error
// does, instead of a line in the log that libFuzzer does not read.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

// An allocation's stack is kept to 8 frames, which name its caller and the caller's callers:
// the full 30 frames cost the whole walk a tenth of its runs, in the file services' many small
// allocations.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=8";
}
