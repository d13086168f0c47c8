#include "member_names.h"

namespace mksfx {
namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool IsUnusableInWindowsNames(char c) {
    switch (c) {
        case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return true;
        default:
            return false;
    }
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when one of the parts between '/' and '\' separators is "..".
bool HasDotDotPart(std::string_view name) {
    size_t start = 0;
    while (true) {
        const size_t end = name.find_first_of("/\\", start);
        if (name.substr(start, end - start) == "..") return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

}  // namespace

NameCheck CheckMemberName(std::string_view stored) {
    NameCheck check;
    if (!stored.empty() && (stored.front() == '/' || stored.front() == '\\')) {
        check.refusal = "it is an absolute path";
    } else if (stored.size() >= 2 && IsAsciiLetter(stored[0]) && stored[1] == ':') {
        check.refusal = "it carries a drive letter";
    } else if (HasDotDotPart(stored)) {
        check.refusal = "it has a '..' part";
    } else if (stored.size() > kNameFitsMax) {
        check.refusal = "it is " + std::to_string(stored.size()) + " bytes long; at most " +
                        std::to_string(kNameFitsMax) + " fit behind the destination folder";
    }
    if (stored.empty()) check.warnings.push_back("it is empty");
    bool control = false, backslash = false;
    std::string unusable;
    // A drive's colon is reported as the drive; every other one is a character Windows refuses.
    const size_t driveColon = check.refusal == "it carries a drive letter" ? 1 : std::string_view::npos;
    for (size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        control = control || IsControl(c);
        backslash = backslash || c == '\\';
        if (i != driveColon && IsUnusableInWindowsNames(c) && unusable.find(c) == std::string::npos) {
            unusable += c;
        }
    }
    if (control) check.warnings.push_back("it contains control characters (shown as \\xNN)");
    if (backslash) check.warnings.push_back("the extractor takes '\\' as a folder separator");
    if (!unusable.empty()) {
        check.warnings.push_back("it contains " + std::string(unusable.size() == 1 ? "'" : "the characters '") +
                                 unusable + "', which Windows file names cannot hold");
    }
    if (stored.size() > kNameLongWarning && stored.size() <= kNameFitsMax) {
        check.warnings.push_back("it is " + std::to_string(stored.size()) +
                                 " bytes long and may not fit behind the destination folder (paths hold 259)");
    }
    return check;
}

std::string Printable(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    size_t plain = 0;  // start of the bytes not yet copied
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (!IsControl(utf8[i])) continue;
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        shown.append(utf8.substr(plain, i - plain)).append(escape, sizeof escape);
        plain = i + 1;
    }
    return shown.append(utf8.substr(plain));
}

std::string QuotedMember(std::string_view utf8Name) { return "member '" + Printable(utf8Name) + "'"; }

}  // namespace mksfx
