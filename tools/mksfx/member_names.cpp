#include "member_names.h"

#include <algorithm>

#include "codepage.h"
#include "deflate.h"
#include "platform/codepages/code_pages.h"

namespace mksfx {
namespace {

constexpr size_t kExtraLookedAt = 1024;         // the part of an extra field the extractor reads
constexpr uint16_t kUnicodePathField = 0x7075;  // Info-ZIP Unicode Path
constexpr uint16_t kFlagUtf8Name = 0x0800;

// UTF-8 to CP850 as the extractor converts: '_' for a character the page lacks and for every
// byte that starts no well-formed sequence.
std::string Utf8ToCp850(std::string_view utf8) {
    namespace tables = platform::codepages;
    std::string out;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t code = tables::NextCodePoint(utf8, pos);
        const auto byte = tables::IsEscapedByte(code) ? std::nullopt : tables::ByteOf(code, tables::CodePage::Oem850);
        out.push_back(byte ? static_cast<char>(*byte) : '_');
    }
    return out;
}

// Format notes: the extra field is a run of records (16-bit id, 16-bit size, data); a Unicode
// Path record holds version 1, the CRC-32 of the stored name and the UTF-8 name. The extractor
// takes the first such record; one with another CRC (the name was changed since) ends the
// search, as does a record that runs past the field.
bool FindUnicodePath(std::string_view stored, ByteView extra, std::string_view* utf8) {
    extra = extra.first(std::min(extra.size(), kExtraLookedAt));
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint16_t id = GetU16(extra.data() + at);
        const size_t size = GetU16(extra.data() + at + 2);
        if (size > extra.size() - at - 4) return false;
        const uint8_t* data = extra.data() + at + 4;
        if (id == kUnicodePathField && size >= 5 && data[0] == 1) {
            const ByteView name(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
            if (GetU32(data + 1) != Crc32(name)) return false;
            *utf8 = std::string_view(reinterpret_cast<const char*>(data + 5), size - 5);
            return true;
        }
        at += 4 + size;
    }
    return false;
}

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

// The first part between '/' and '\' separators made only of dots and blanks with two dots or
// more: ".." itself, and forms such as "..." or ". ." that a file system may read as "..".
std::string_view DotsPart(std::string_view name) {
    size_t start = 0;
    while (true) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string_view part = name.substr(start, end - start);
        const size_t dots = std::count(part.begin(), part.end(), '.');
        if (dots >= 2 && dots + std::count(part.begin(), part.end(), ' ') == part.size()) return part;
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
}

}  // namespace

std::string ExtractedName(std::string_view stored, ByteView extra, bool utf8) {
    std::string_view text = stored;
    if (FindUnicodePath(stored, extra, &text)) utf8 = true;
    return utf8 ? Utf8ToCp850(text) : std::string(stored);
}

bool IsUtf8Name(std::string_view stored, uint16_t flags, uint16_t versionMadeBy) {
    if (flags & kFlagUtf8Name) return true;
    // FAT, HPFS, NTFS and VFAT hosts write names in an MS-DOS or Windows code page.
    const unsigned host = versionMadeBy >> 8;
    if (host == 0 || host == 6 || host == 11 || host == 14) return false;
    const bool beyondAscii =
        std::any_of(stored.begin(), stored.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return beyondAscii && IsValidUtf8(stored);
}

NameCheck CheckMemberName(std::string_view name) {
    NameCheck check;
    const std::string_view dots = DotsPart(name);
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) {
        check.refusal = "it is an absolute path";
    } else if (name.size() >= 2 && name[1] == ':') {
        check.refusal = "it carries a drive letter";
    } else if (dots == "..") {
        check.refusal = "it has a '..' part";
    } else if (!dots.empty()) {
        check.refusal = "it has the part '" + std::string(dots) + "', which a file system may read as '..'";
    } else if (name.find('\0') != std::string_view::npos) {
        check.refusal = "it contains a zero byte";
    } else if (name.size() > kNameFitsMax) {
        check.refusal = "it is " + std::to_string(name.size()) + " bytes long; at most " +
                        std::to_string(kNameFitsMax) + " fit behind the destination folder";
    }
    if (name.empty()) check.warnings.push_back("it is empty");
    bool control = false, backslash = false;
    std::string unusable;
    // A drive's colon is reported as the drive; every other one is a character Windows refuses.
    const size_t driveColon = check.refusal == "it carries a drive letter" ? 1 : std::string_view::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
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
    if (name.size() > kNameLongWarning && name.size() <= kNameFitsMax) {
        check.warnings.push_back("it is " + std::to_string(name.size()) +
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
