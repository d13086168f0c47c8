/*
 * Chooses the program image that goes in front of the archive. A given stub wins over the program
 * option, and Windows images are available only when the build defines SFX_WINDOWS_PROGRAMS.
 */
#include "mksfx/format/windows_programs.h"

#include "mksfx/format/stub.h"

namespace mksfx {

#ifdef SFX_WINDOWS_PROGRAMS
// Written by the build (tools/winstub): the bytes of each laid-out image.
ByteView WindowsProgramI686();
ByteView WindowsProgramX8664();
#endif

ByteView WindowsProgram(BuiltInProgram program) {
#ifdef SFX_WINDOWS_PROGRAMS
    if (program == BuiltInProgram::kDefault || program == BuiltInProgram::kWindowsI686)
        return WindowsProgramI686();
    if (program == BuiltInProgram::kWindowsX8664) return WindowsProgramX8664();
#else
    (void)program;
#endif
    return {};
}

bool ProgramImageFor(const Options& options, ByteView* image, std::string* error) {
    // Static because *image only refers to these bytes and is used after the return.
    static const Bytes msDos = BuiltInStub();
    if (!options.stub.empty()) {
        *image = options.stub;
        return true;
    }
    if (options.program == BuiltInProgram::kMsDos) {
        *image = msDos;
        return true;
    }
    *image = WindowsProgram(options.program);
    if (!image->empty()) return true;
    // Only the default choice falls back to the MS-DOS program; a Windows program asked for by
    // name is an error when absent.
    if (options.program == BuiltInProgram::kDefault) {
        *image = msDos;
        return true;
    }
    *error = "this mksfx carries no Windows programs (it was built without mingw-w64)";
    return false;
}

}  // namespace mksfx
