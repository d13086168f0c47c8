// The program's resources as its build links them in: the dialog templates and the icon,
// handed to the loader by the platform's program start. The table ends with an entry whose
// data is 0.
#include <windows.h>

const RESOURCEDEF programResources[] = {
    {nullptr, 0, nullptr},
};
