#include "mksfx/format/member_names.h"

#include <algorithm>
#include <array>

#include "mksfx/format/codepage.h"
#include "mksfx/format/crc32.h"
#include "mksfx/format/zip_records.h"
#include "platform/codepages/code_pages.h"

namespace mksfx {
namespace {

constexpr size_t kExtraLookedAt = 1024;  // the part of an extra field the extractor reads

// UTF-8 to CP850 as the extractor converts: '_' for a character the page lacks and for every
// byte that starts no well-formed sequence.
std::string Utf8ToCp850(std::string_view utf8) {
    namespace tables = platform::codepages;
    std::string out;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t code = tables::NextCodePoint(utf8, pos);
        const auto byte = tables::IsEscapedByte(code)
                              ? std::nullopt
                              : tables::ByteOf(code, tables::CodePage::Oem850);
        out.push_back(byte ? static_cast<char>(*byte) : '_');
    }
    return out;
}

// Format notes: the extra field is a run of records (16-bit id, 16-bit size, data). The
// extractor takes the first Unicode Path record of version 1; one with another CRC (the name was
// changed since) ends the search, as does a record that runs past the field.
bool FindUnicodePath(std::string_view stored, ByteView extra, std::string_view* utf8) {
    extra = extra.first(std::min(extra.size(), kExtraLookedAt));
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint16_t id = GetU16(extra.data() + at);
        const size_t size = GetU16(extra.data() + at + 2);
        if (size > extra.size() - at - 4) return false;
        if (id == kUnicodePathExtraId) {
            const UnicodePath found = ReadUnicodePath(extra.subspan(at + 4, size), stored, utf8);
            if (found != UnicodePath::kOtherVersion) return found == UnicodePath::kFound;
        }
        at += 4 + size;
    }
    return false;
}

// What the name checks ask of a byte; one table, so that a long name is read once.
constexpr uint8_t kControl = 1;    // 0x00..0x1F, 0x7F
constexpr uint8_t kZero = 2;       // 0x00
constexpr uint8_t kSeparator = 4;  // '/' and '\'
constexpr uint8_t kBackslash = 8;  // '\'
constexpr uint8_t kDot = 16;       // '.'
constexpr uint8_t kBlank = 32;     // ' '
constexpr uint8_t kUnusable = 64;  // what Windows file names cannot hold

constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 0x20; ++c) classes[c] = kControl;
    classes[0] |= kZero;
    classes[0x7F] = kControl;
    classes['/'] = kSeparator;
    classes['\\'] = kSeparator | kBackslash;
    classes['.'] = kDot;
    classes[' '] = kBlank;
    for (const char c : std::string_view(":*?\"<>|")) classes[static_cast<uint8_t>(c)] = kUnusable;
    return classes;
}();

uint8_t ClassOf(char c) {
    return kByteClasses[static_cast<uint8_t>(c)];
}

// A name Windows keeps for a device: CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, in any case
// and with any extension ("con.txt" is the console too).
bool IsDeviceName(std::string_view part) {
    std::string base(part.substr(0, part.find('.')));
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

// The builder's stricter rule, for the names it writes: what keeps a name inside the destination
// folder whatever reads it, and what Windows can create. Returns an empty string when the name
// is fine.
std::string UnsafeNameReason(std::string_view name, bool folder) {
    if (name.empty() || (folder && name == "/")) return "is empty";
    if (name.front() == '/') return "is an absolute path";
    const std::string_view forbidden = "\\:*?\"<>|";
    for (const char c : name) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) return "contains a control character";
        if (forbidden.find(c) != std::string_view::npos) {
            return std::string("contains '") + c + "', which Windows file names cannot hold";
        }
    }
    std::string_view rest = name;
    if (folder && rest.back() == '/') rest.remove_suffix(1);
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty()) return "has an empty path part";
        if (part == "." || part == "..") return "has a '" + std::string(part) + "' path part";
        if (part.back() == '.' || part.back() == ' ')
            return "has the part '" + std::string(part) + "', whose trailing " +
                   (part.back() == '.' ? "dot" : "blank") + " Windows drops";
        if (IsDeviceName(part))
            return "has the part '" + std::string(part) +
                   "', the name of a device, which Windows cannot create as a file";
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return {};
}

}  // namespace

UnicodePath ReadUnicodePath(ByteView data, std::string_view stored, std::string_view* utf8) {
    if (data.size() < 5 || data[0] != 1) return UnicodePath::kOtherVersion;
    if (GetU32(data.data() + 1) != Crc32(AsBytes(stored))) return UnicodePath::kStale;
    *utf8 = std::string_view(reinterpret_cast<const char*>(data.data() + 5), data.size() - 5);
    return UnicodePath::kFound;
}

std::string ExtractedName(std::string_view stored, ByteView extra, bool utf8) {
    std::string_view text = stored;
    if (FindUnicodePath(stored, extra, &text)) utf8 = true;
    return utf8 ? Utf8ToCp850(text) : std::string(stored);
}

bool IsUtf8Name(std::string_view stored, uint16_t flags, uint16_t versionMadeBy) {
    if (flags & kFlagUtf8) return true;
    // FAT, HPFS, NTFS and VFAT hosts write names in an MS-DOS or Windows code page.
    const unsigned host = versionMadeBy >> 8;
    if (host == 0 || host == 6 || host == 11 || host == 14) return false;
    return !IsAscii(stored) && IsValidUtf8(stored);
}

NameCheck CheckMemberName(std::string_view name) {
    NameCheck check;
    // A drive's colon is reported as the drive; every other one is a character Windows refuses.
    const bool drive = name.size() >= 2 && name[1] == ':';
    uint8_t seen = 0;                            // every class met
    std::string_view dotsPart;                   // the first part made only of dots and blanks
    std::string unusable;                        // the characters Windows refuses, each once
    size_t partStart = 0, dots = 0, others = 0;  // the part being read
    for (size_t i = 0; i <= name.size(); ++i) {
        const uint8_t cls = i < name.size() ? ClassOf(name[i]) : kSeparator;
        if (cls & kSeparator) {
            if (dotsPart.empty() && i > partStart && others == 0)
                dotsPart = name.substr(partStart, i - partStart);
            partStart = i + 1;
            dots = others = 0;
            if (i == name.size()) break;
        } else if (cls & kDot) {
            ++dots;
        } else if (!(cls & kBlank)) {
            ++others;
        }
        seen |= cls;
        if ((cls & kUnusable) && !(drive && i == 1) && unusable.find(name[i]) == std::string::npos)
            unusable += name[i];
    }
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) {
        check.refusal = "it is an absolute path";
    } else if (drive) {
        check.refusal = "it carries a drive letter";
    } else if (name.empty()) {
        check.refusal = "it is empty, a name of the destination folder itself";
    } else if (dotsPart == "..") {
        check.refusal = "it has a '..' part";
    } else if (dotsPart == ".") {
        check.refusal = "it has a '.' part, which names the folder that holds it";
    } else if (!dotsPart.empty()) {
        check.refusal = "it has the part '" + std::string(dotsPart) +
                        "', which a file system may read as '" +
                        (std::count(dotsPart.begin(), dotsPart.end(), '.') >= 2 ? ".." : ".") + "'";
    } else if (seen & kZero) {
        check.refusal = "it contains a zero byte";
    } else if (name.size() > kNameFitsMax) {
        check.refusal = "it is " + std::to_string(name.size()) + " bytes long; at most " +
                        std::to_string(kNameFitsMax) + " fit behind the destination folder";
    }
    if (seen & kControl)
        check.warnings.push_back("it contains control characters (shown as \\xNN)");
    if (seen & kBackslash)
        check.warnings.push_back("the extractor takes '\\' as a folder separator");
    if (!unusable.empty()) {
        check.warnings.push_back("it contains " +
                                 std::string(unusable.size() == 1 ? "'" : "the characters '") +
                                 unusable + "', which Windows file names cannot hold");
    }
    if (name.size() > kNameLongWarning && name.size() <= kNameFitsMax) {
        check.warnings.push_back(
            "it is " + std::to_string(name.size()) +
            " bytes long and may not fit behind the destination folder (paths hold 259)");
    }
    return check;
}

std::string WrittenNameFault(std::string_view name, bool folder) {
    const std::string reason = UnsafeNameReason(name, folder);
    if (!reason.empty()) return "name " + reason;
    if (name.size() > kNameFitsMax) {
        return "name is " + std::to_string(name.size()) +
               " characters long; the extractor's paths hold at most " +
               std::to_string(kNameFitsMax);
    }
    return {};
}

std::string Printable(std::string_view utf8) {
    return platform::codepages::PrintableText(utf8);
}

std::string QuotedMember(std::string_view utf8Name) {
    return "member '" + Printable(utf8Name) + "'";
}

}  // namespace mksfx
