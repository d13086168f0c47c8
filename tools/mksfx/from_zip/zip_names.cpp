#include "mksfx/from_zip/zip_names.h"

#include <algorithm>

#include "mksfx/format/codepage.h"
#include "mksfx/format/crc32.h"

namespace mksfx {
namespace {

// The Unicode Path field: version byte (1), CRC-32 of the header's name, the name in UTF-8.
bool UnicodePath(const CentralHeader& central, std::string* utf8) {
    ByteView field;
    if (!FindExtra(central.extra, kUnicodePathExtraId, &field) || field.size() < 5 || field[0] != 1) return false;
    const ByteView headerName(reinterpret_cast<const uint8_t*>(central.name.data()), central.name.size());
    if (GetU32(field.data() + 1) != Crc32(headerName)) return false;  // stale: the name was changed since
    utf8->assign(reinterpret_cast<const char*>(field.data() + 5), field.size() - 5);
    return true;
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

}  // namespace

bool ConvertInputName(const CentralHeader& central, InputName* out, std::string* error) {
    std::string utf8;
    const char* source = "";  // what marked the name as UTF-8, for messages
    if (UnicodePath(central, &utf8)) {
        source = "its Unicode Path field";
    } else if (central.flags & kFlagUtf8) {
        utf8 = central.name;
        source = "its UTF-8 flag";
    } else if ((central.versionMadeBy >> 8) != 0 && !IsAscii(central.name) && IsValidUtf8(central.name)) {
        utf8 = central.name;
    } else {
        out->name = central.name;
        out->display = ToUtf8(central.name, CodePage::kCp850);
        out->converted = false;
        return true;
    }
    out->converted = true;
    if (!IsValidUtf8(utf8)) {
        out->display = ToUtf8(utf8, CodePage::kCp850);
        *error = "member '" + out->display + "': name is not valid UTF-8, though " + source + " says so";
        return false;
    }
    out->display = utf8;
    std::string bad;
    if (!FromUtf8(utf8, CodePage::kCp850, &out->name, &bad)) {
        *error = "member '" + utf8 + "': character '" + bad +
                 "' has no form in code page 850, the code page the extractor reads names in";
        return false;
    }
    return true;
}

}  // namespace mksfx
