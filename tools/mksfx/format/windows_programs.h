// The Windows programs this build of mksfx carries: the program's Win32 build for i686 and
// x86-64, compiled by the project (with mingw-w64) and laid out for the archive
// (program_image.h) at build time.
#pragma once

#include <string>

#include "mksfx/builder.h"
#include "mksfx/format/bytes.h"

namespace mksfx {

// The image of a Windows program; empty when this build has none (it was made without
// mingw-w64).
ByteView WindowsProgram(BuiltInProgram program);

// The program image in front of an archive as the options choose it: the stub given, else the
// built-in program. False when the program chosen is not in this build.
bool ProgramImageFor(const Options& options, ByteView* image, std::string* error);

}  // namespace mksfx
