// sfx --help-script: the language of --script as a user needs it, with the control ids and the
// buttons of the program's pages and prompts, and an example that extracts into a folder.
#pragma once

#include <string>

namespace sfx {

std::string ScriptHelpText();

}  // namespace sfx
