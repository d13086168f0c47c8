// Whether an archive's title fits the width of its welcome page. It is measured as the program
// lays the page out: the program itself is started on the archive, on a screen of its own
// that no one sees, and the title it read from the archive is measured in its title font
// against the width of its page, which it draws the title centred in and cuts at the right.
#pragma once

#include <string>

namespace mksfx {

// "" when the title fits (or the archive has none, or the program cannot be started on it),
// else the warning, with both widths in pixels.
std::string TitleWarning(const std::string& archive);

}  // namespace mksfx
