#include "sfx/unattended_inputs.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/codepages/code_pages.h"
#include "platform/files/dos_environment.h"
#include "sfx/sfx_options.h"

namespace sfx {

namespace codepages = platform::codepages;
namespace files = platform::files;

namespace {

constexpr size_t kLongestFolder = 259;  // the program's path buffer holds 260 with the terminator
constexpr size_t kLongestPasswordFile = 4096;

namespace fs = std::filesystem;

// The deepest existing folder of hostFolder, and the names below it, innermost first.
fs::path SplitAtExisting(const fs::path& hostFolder, std::vector<std::string>* missing) {
    fs::path existing = hostFolder.lexically_normal();
    if (!existing.has_filename() && existing != existing.root_path())
        existing = existing.parent_path();  // "a/b/" names a/b
    std::error_code ignored;
    while (!fs::exists(existing, ignored) && existing != existing.root_path()) {
        missing->push_back(existing.filename().string());
        existing = existing.parent_path();
    }
    return existing;
}

// A character that no DOS file name holds: a separator, a wildcard, a device's colon, a
// control character.
bool ForbiddenInDosNames(unsigned char c) {
    return c < 0x20 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
           c == '<' || c == '>' || c == '|';
}

bool DosCanName(const std::string& name) {
    for (unsigned char c : name)
        if (ForbiddenInDosNames(c)) return false;
    return codepages::EncodeFromUtf8(name, codepages::CodePage::Oem850).has_value();
}

}  // namespace

bool MissingPartIsOurs(const fs::path& hostFolder, bool longNames) {
    std::vector<std::string> missing;
    SplitAtExisting(hostFolder, &missing);
    if (missing.empty()) return false;
    if (!longNames) return true;
    for (const std::string& name : missing)
        if (!DosCanName(name)) return true;
    return false;
}

std::string DosFolderOf(const std::filesystem::path& hostFolder, std::string* error) {
    std::vector<std::string> missing;  // the names below the deepest existing folder
    const fs::path existing = SplitAtExisting(hostFolder, &missing);
    std::string dos = files::DosPathOf(existing.string());
    if (dos.empty()) {
        *error = "on no drive (map a folder holding it with --drive)";
        return {};
    }
    // The program finds the folder by its DOS path: it must lead back here.
    std::error_code different;
    if (!fs::equivalent(files::HostPathOf(dos), existing, different)) {
        *error = "its DOS path " + codepages::DecodeToUtf8(dos, codepages::CodePage::Oem850) +
                 " leads to another folder";
        return {};
    }
    for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
        const auto oem = codepages::EncodeFromUtf8(*name, codepages::CodePage::Oem850);
        if (!oem) {
            *error = "the name '" + *name + "' has no form in code page 850";
            return {};
        }
        if (!DosCanName(*name)) {
            *error = "the name '" + *name + "' holds a character that no DOS name holds";
            return {};
        }
        if (dos.back() != '\\') dos += '\\';
        dos += *oem;
    }
    if (dos.size() > kLongestFolder) {
        *error = "its DOS path " + codepages::DecodeToUtf8(dos, codepages::CodePage::Oem850) +
                 " is longer than 259 characters";
        return {};
    }
    return dos;
}

int ReadPasswordFile(const std::string& path, std::string* password, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = std::strerror(errno != 0 ? errno : EACCES);
        return kExitNoInput;
    }
    // The first line, read no further than one byte past the longest allowed: a file without a
    // line break (a device, a huge file) is not read whole.
    std::string line;
    char c = 0;
    while (line.size() <= kLongestPasswordFile && file.get(c) && c != '\n') line.push_back(c);
    if (file.bad() || line.size() > kLongestPasswordFile) {
        *error = file.bad() ? "cannot be read" : "its first line is too long for a password";
        return file.bad() ? kExitNoInput : kExitDataError;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
        *error = "holds no password in its first line";
        return kExitDataError;
    }
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7F) {
            *error = "the password holds a control character";
            return kExitDataError;
        }
    }
    const auto cp1252 = codepages::EncodeFromUtf8(line, codepages::CodePage::Ansi1252);
    if (!cp1252) {
        *error = "the password has a character that code page 1252 lacks";
        return kExitDataError;
    }
    *password = *cp1252;
    return 0;
}

}  // namespace sfx
