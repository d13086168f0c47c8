// _splitpath: a path's drive, folder, base name and extension.
//
// The drive is the first two characters when the second is ':'; the folder runs from there up
// to and including the last '\' or '/'; the extension starts at the last '.' of the rest. Each
// part is cut to its buffer size (_MAX_DRIVE, _MAX_DIR, _MAX_FNAME, _MAX_EXT, terminator
// included).
#include <direct.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

void CopyPart(std::string_view part, char* out, size_t capacity) {
    if (out == nullptr) return;
    const size_t length = std::min(part.size(), capacity - 1);
    std::copy_n(part.begin(), length, out);
    out[length] = '\0';
}

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    std::string_view rest = path != nullptr ? std::string_view(path) : std::string_view{};
    std::string_view drivePart;
    if (rest.size() >= 2 && rest[1] == ':') {
        drivePart = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    const size_t lastSeparator = rest.find_last_of("\\/");
    const size_t folderLength = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    const std::string_view folderPart = rest.substr(0, folderLength);
    const std::string_view name = rest.substr(folderLength);
    const size_t dot = name.rfind('.');
    const std::string_view basePart = name.substr(0, dot);
    const std::string_view extPart =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
    CopyPart(drivePart, drive, _MAX_DRIVE);
    CopyPart(folderPart, dir, _MAX_DIR);
    CopyPart(basePart, fname, _MAX_FNAME);
    CopyPart(extPart, ext, _MAX_EXT);
}
