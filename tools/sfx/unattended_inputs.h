// What an unattended run needs from its command line, checked before the program starts: the
// destination in the form the program takes it, and the password from its file.
#pragma once

#include <filesystem>
#include <string>

namespace sfx {

// Whether the missing part of an absolute host folder (the names below its deepest existing
// folder) is for sfx to make before the program starts, because the program would make it
// under another name or in another place: without long names (the program's 8.3 calls make
// "EIN_LANG" in place of "Ein langer Ordner", "ZIEL" in place of "Ziel"), or for a name that
// no DOS name can be (a '\' would split it into names of their own, and "a\..\..\x" would
// lead out of the folder above), or that has no form in code page 850. Once it exists, the
// drives show it under a DOS name the program can take, a short one where need be.
bool MissingPartIsOurs(const std::filesystem::path& hostFolder, bool longNames);

// The DOS form (code page 850) of an absolute host folder, which need not exist yet: the DOS
// path of its deepest existing folder with the missing names behind it. "" with the reason in
// *error when no drive shows it, the DOS path of the existing part leads elsewhere, a missing
// name holds a character no DOS name holds or has no form in code page 850 (such a part is
// made first: MissingPartIsOurs), or the path is longer than the 259 characters the program
// keeps. The drives must be mapped already.
std::string DosFolderOf(const std::filesystem::path& hostFolder, std::string* error);

// The password in the file's first line (a line break and a carriage return before it are not
// part of it), in code page 1252 as the password dialog types it. Returns 0, else the exit
// status (66 the file cannot be read, 65 it holds no password, a control character or a
// character that code page 1252 lacks) with the reason in *error.
int ReadPasswordFile(const std::string& path, std::string* password, std::string* error);

}  // namespace sfx
