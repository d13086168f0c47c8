// Resets of the file services' parts, for ResetForTests.
#pragma once

namespace platform::files {

void ResetModulePath();

}  // namespace platform::files
