// Linked into every harness: undefined behaviour ends the run as a fault, as a memory error
// does, instead of a line in the log that libFuzzer does not read.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
