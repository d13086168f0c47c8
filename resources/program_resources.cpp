// The table of the program's resources that its build links in and the loader registers for
// its instance.
#include "resources/resources.h"

const RESOURCEDEF programResources[] = {
    {RT_ICON, IDI_ARCHIVE, &archiveIcon},
    {RT_DIALOG, IDD_ABANDON, &abandonDialog},
    {RT_DIALOG, IDD_OVERWRITE, &overwriteDialog},
    {RT_DIALOG, IDD_PART_LOCATION, &partLocationDialog},
    {RT_DIALOG, IDD_PASSWORD, &passwordDialog},
    {nullptr, 0, nullptr},
};
