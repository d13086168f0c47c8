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

}  // namespace

std::string DosFolderOf(const std::filesystem::path& hostFolder, std::string* error) {
    namespace fs = std::filesystem;
    fs::path existing = hostFolder.lexically_normal();
    if (!existing.has_filename() && existing != existing.root_path())
        existing = existing.parent_path();  // "a/b/" names a/b
    std::vector<std::string>
        missing;  // the names below the deepest existing folder, innermost first
    std::error_code ignored;
    while (!fs::exists(existing, ignored) && existing != existing.root_path()) {
        missing.push_back(existing.filename().string());
        existing = existing.parent_path();
    }
    std::string dos = files::DosPathOf(existing.string());
    if (dos.empty()) {
        *error = "on no drive (map a folder holding it with --drive)";
        return {};
    }
    for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
        const auto oem = codepages::EncodeFromUtf8(*name, codepages::CodePage::Oem850);
        if (!oem) {
            *error = "the name '" + *name + "' has no form in code page 850";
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
