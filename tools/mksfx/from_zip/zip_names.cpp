/*
 * Settles a name in two stages. The signs of UTF-8 are tried from the strongest to the weakest,
 * and the first that fits fills one string; without any sign the function returns early with the
 * stored bytes unchanged. The UTF-8 cases then share one tail that validates the string and
 * converts it.
 */
#include "mksfx/from_zip/zip_names.h"

#include "mksfx/format/codepage.h"
#include "mksfx/format/member_names.h"

namespace mksfx {
namespace {

// The name of the first Unicode Path field, unless it is of another version or stale.
bool UnicodePathName(const CentralHeader& central, std::string* utf8) {
    ByteView field;
    std::string_view name;
    if (!FindExtra(central.extra, kUnicodePathExtraId, &field) ||
        ReadUnicodePath(field, central.name, &name) != UnicodePath::kFound) {
        return false;
    }
    utf8->assign(name);
    return true;
}

}  // namespace

bool ConvertInputName(const CentralHeader& central, InputName* out, std::string* error) {
    std::string utf8;
    const char* source = "";  // what marked the name as UTF-8, for messages
    if (UnicodePathName(central, &utf8)) {
        source = "its Unicode Path field";
    } else if (central.flags & kFlagUtf8) {
        utf8 = central.name;
        source = "its UTF-8 flag";
    } else if ((central.versionMadeBy >> 8) != 0 && !IsAscii(central.name) &&
               IsValidUtf8(central.name)) {
        // `source` stays empty here: the condition has just validated the same bytes, so the
        // message that quotes it cannot arise for them.
        utf8 = central.name;
    } else {
        out->name = central.name;
        out->display = ToUtf8(central.name, CodePage::kCp850);
        out->converted = false;
        return true;
    }
    out->converted = true;
    if (!IsValidUtf8(utf8)) {
        // Bytes that are not UTF-8 cannot go into a UTF-8 message, so they are read as code page
        // 850.
        out->display = ToUtf8(utf8, CodePage::kCp850);
        *error =
            "member '" + out->display + "': name is not valid UTF-8, though " + source + " says so";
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
