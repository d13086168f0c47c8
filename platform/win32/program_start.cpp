// The program's start, as the executable's entry point: no C run-time start-up code is linked
// in. msvcrt.dll, which every Windows has, initialises itself when it is loaded; the start only
// runs the constructors the linker collected (the compiler's own, such as its processor
// feature test, which the CRC-32 consults), calls WinMain as Windows 3.1 called it and ends the
// process with WinMain's result.
#include <windows.h>

extern "C" {

// The linker's list of constructors: -1, the constructors, a null pointer.
extern void (*__CTOR_LIST__[])(void);

void ProgramStart(void);

}  // extern "C"

namespace {

// In reverse order of the list, as the compiler's own start-up runs them.
void RunConstructors() {
    int count = 1;
    while (__CTOR_LIST__[count] != nullptr) ++count;
    for (int i = count - 1; i >= 1; --i) __CTOR_LIST__[i]();
}

}  // namespace

void ProgramStart(void) {
    RunConstructors();
    char commandLine[] = "";
    const int status = WinMain(::GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    ::ExitProcess(static_cast<UINT>(status));
}
