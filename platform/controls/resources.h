// The loader's table of each program's resources (dialog templates and icons).
#pragma once

#include <windows.h>

namespace platform::controls {

// Makes the resources of instance known; table ends with an entry whose data is 0.
void RegisterResources(HINSTANCE instance, const RESOURCEDEF* table);
// The number a resource name gives: MAKEINTRESOURCE(n) or the text "#n"; -1 for other names.
int ResourceNumber(LPCSTR name);
// The resource of that type and number, or 0.
const void* FindProgramResource(HINSTANCE instance, LPCSTR type, int id);

}  // namespace platform::controls
