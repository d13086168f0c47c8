// 8.3 validity, short aliases and MS-DOS wildcard matching.
#include "platform/files/short_names.h"

#include <algorithm>
#include <memory>

#include "platform/codepages/code_pages.h"

namespace platform::files {

using codepages::ByteOf;
using codepages::CodePage;
using codepages::EncodeFromUtf8;
using codepages::IsAscii;
using codepages::NextCodePoint;
using codepages::UpperCase;
using codepages::UpperOem;

namespace {

// Characters MS-DOS takes in a short name besides letters, digits and the upper half.
constexpr std::string_view kShortNamePunctuation = "!#$%&'()-@^_`{}~";
// Characters no MS-DOS name may hold, long or short.
constexpr std::string_view kNeverInNames = "\\/:*?\"<>|";

// Lower-case ASCII, the space and the dot are all refused, so callers upper-case first and deal
// with the separating dot themselves.
bool IsShortNameByte(uint8_t byte) {
    if (byte >= 0x80) return byte != 0xFF;  // 0xFF is the no-break space
    if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
    return kShortNamePunctuation.find(static_cast<char>(byte)) != std::string_view::npos;
}

// Works byte for byte, so the length stays the same and the 8 and 3 limits can be counted on the
// result.
std::string UpperOemString(std::string_view oem) {
    std::string upper(oem);
    for (char& c : upper) c = static_cast<char>(UpperOem(static_cast<uint8_t>(c)));
    return upper;
}

// One character of a host name as it may appear in an alias: upper case in code page 850,
// or '_' when MS-DOS takes no such character in a short name.
char AliasChar(char32_t c) {
    // Upper-casing comes before encoding because IsShortNameByte takes no lower-case ASCII. Each
    // code point gives exactly one byte, whether it can be written or not.
    const auto byte = ByteOf(UpperCase(c), CodePage::Oem850);
    if (byte && IsShortNameByte(*byte)) return static_cast<char>(*byte);
    return '_';
}

// Unlike std::toupper, this depends on no locale and takes negative char values.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// AliasStemOf for a name of ASCII characters only, which code page 850 holds as they are.
AliasStem AsciiAliasStemOf(std::string_view name) {
    // Leading dots go before the extension is looked for, so ".profile" becomes stem "PROFILE"
    // with no extension rather than an empty base with extension "PRO".
    const size_t firstNonDot = name.find_first_not_of('.');
    if (firstNonDot == std::string_view::npos) return AliasStem{"_", ""};
    name.remove_prefix(firstNonDot);
    const size_t lastDot = name.rfind('.');
    // Without a dot, lastDot is npos and substr takes the whole name as the base.
    const std::string_view base = name.substr(0, lastDot);
    const std::string_view extension =
        lastDot == std::string_view::npos ? std::string_view{} : name.substr(lastDot + 1);
    const auto aliasChar = [](char c) {
        const char upper = AsciiUpper(c);
        return IsShortNameByte(static_cast<uint8_t>(upper)) ? upper : '_';
    };
    AliasStem stem;
    // Dots left in the base are dropped, not turned into '_': "a.b.c" gives stem "AB" and
    // extension "C".
    for (const char c : base) {
        if (c != ' ' && c != '.') stem.stem.push_back(aliasChar(c));
    }
    for (const char c : extension) {
        // The limit counts the characters kept, not those read, so a skipped space uses up no
        // place: "x.a bcd" gives "ABC".
        if (stem.extension.size() == 3) break;
        if (c != ' ') stem.extension.push_back(aliasChar(c));
    }
    // A base of spaces alone, as in " .txt", leaves nothing, and an alias needs at least one
    // character before the '~'.
    if (stem.stem.empty()) stem.stem.push_back('_');
    return stem;
}

}  // namespace

std::optional<std::string> ValidShortNameOf(std::string_view hostName) {
    // No name longer than 12 bytes of OEM, and so of UTF-8, is one.
    if (hostName.size() > 12 && IsAscii(hostName)) return std::nullopt;
    std::string upper;
    if (IsAscii(hostName)) {
        upper.assign(hostName);
        for (char& c : upper) c = AsciiUpper(c);
    } else {
        // UTF-8 may take several bytes for what is one byte in OEM, so for these names length is
        // judged only after encoding. A name code page 850 cannot write has no short form of its
        // own.
        const auto oem = EncodeFromUtf8(hostName, CodePage::Oem850);
        if (!oem) return std::nullopt;
        upper = UpperOemString(*oem);
    }
    if (upper.empty() || upper == "." || upper == "..") return std::nullopt;
    const size_t dot = upper.find('.');
    // With no dot, find gives npos, the largest size_t, so the minimum is the whole length.
    const size_t baseLength = std::min(dot, upper.size());
    if (baseLength == 0 || baseLength > 8) return std::nullopt;
    if (dot != std::string::npos) {
        const size_t extensionLength = upper.size() - dot - 1;
        if (extensionLength == 0 || extensionLength > 3) return std::nullopt;
    }
    // Only the first dot is passed over. In "A.B.C" the part after it, "B.C", is three characters
    // long and passes the length test, but its own dot is refused here.
    for (size_t i = 0; i < upper.size(); ++i) {
        if (i != dot && !IsShortNameByte(static_cast<uint8_t>(upper[i]))) return std::nullopt;
    }
    return upper;
}

// The letter case is kept, unlike in ValidShortNameOf, and no length limit is applied here.
std::optional<std::string> LongFormOf(std::string_view hostName) {
    auto oem = EncodeFromUtf8(hostName, CodePage::Oem850);
    if (!oem || oem->empty() || *oem == "." || *oem == "..") return std::nullopt;
    if (oem->back() == '.' || oem->back() == ' ') return std::nullopt;
    for (const char c : *oem) {
        // The cast matters where char is signed: without it, bytes from 0x80 up would be negative
        // and count as control characters.
        if (static_cast<uint8_t>(c) < 0x20 || kNeverInNames.find(c) != std::string_view::npos) {
            return std::nullopt;
        }
    }
    return oem;
}

// Works on code points rather than UTF-8 bytes, so that a character of several bytes gives one
// alias character instead of several. The steps must stay in line with AsciiAliasStemOf, which
// handles the ASCII names. The stem is returned uncut, since AliasOf decides how much of it fits.
AliasStem AliasStemOf(std::string_view hostName) {
    if (IsAscii(hostName)) return AsciiAliasStemOf(hostName);
    std::u32string text;
    for (size_t position = 0; position < hostName.size();) {
        text.push_back(NextCodePoint(hostName, position));
    }
    const size_t firstNonDot = text.find_first_not_of(U'.');
    if (firstNonDot == std::u32string::npos) return AliasStem{"_", ""};
    text.erase(0, firstNonDot);
    const size_t lastDot = text.rfind(U'.');
    // The views below point into text, which must not be changed from here on.
    const std::u32string_view view(text);
    const std::u32string_view base = view.substr(0, lastDot);
    const std::u32string_view extension =
        lastDot == std::u32string::npos ? std::u32string_view{} : view.substr(lastDot + 1);
    AliasStem stem;
    for (const char32_t c : base) {
        if (c != U' ' && c != U'.') stem.stem.push_back(AliasChar(c));
    }
    for (const char32_t c : extension) {
        if (stem.extension.size() == 3) break;
        if (c != U' ') stem.extension.push_back(AliasChar(c));
    }
    if (stem.stem.empty()) stem.stem.push_back('_');  // a name of spaces and dots only
    return stem;
}

std::string AliasOf(const AliasStem& stem, uint32_t ordinal) {
    // The base holds at most eight characters: at least one of the stem, '~' and the digits.
    const std::string digits = std::to_string(ordinal);
    // Ordinal 1 has one digit and keeps 7 - 1 = 6 characters of the stem; ordinal 100 has three
    // and keeps 4, as in "READ~100". A shorter stem is used whole.
    const size_t kept = digits.size() < 7 ? std::min<size_t>(6, 7 - digits.size()) : 1;
    std::string alias = stem.stem.substr(0, kept);
    alias += '~';
    alias += digits;
    if (!stem.extension.empty()) alias += '.' + stem.extension;
    return alias;
}

std::vector<std::string> AssignShortNames(const std::vector<std::string>& sortedNames) {
    std::vector<NamedEntry> entries;
    entries.reserve(sortedNames.size());
    for (const std::string& name : sortedNames) entries.push_back({name, EntryKind::Unknown});
    const FolderListing listing = FolderListing::Numbered(std::move(entries));
    std::vector<std::string> shortNames;
    shortNames.reserve(sortedNames.size());
    // Each name is looked up again, so the result follows the order of sortedNames: the short name
    // at an index belongs to the name at that index.
    for (const std::string& name : sortedNames)
        shortNames.push_back(listing.ShortName(listing.Find(name)));
    return shortNames;
}

size_t FindDosName(const FolderListing& listing, std::string_view name) {
    size_t ignoringCase = FolderListing::kNone;
    // A match that differs only in case is set aside in ignoringCase and used only once the short
    // names have been tried too.
    if (const size_t entry = listing.FindExactly(name, ignoringCase); entry != FolderListing::kNone)
        return entry;
    // A name longer than a short name can be is none (ASCII: its OEM form is as long).
    if (!(IsAscii(name) && name.size() > 12)) {
        if (auto upper = EncodeFromUtf8(name, CodePage::Oem850)) {
            // Short names are kept in upper-case OEM, so the name is brought to that form before
            // the search.
            for (char& c : *upper) c = static_cast<char>(UpperOem(static_cast<uint8_t>(c)));
            if (const size_t entry = listing.FindShort(*upper); entry != FolderListing::kNone)
                return entry;
        }
    }
    return ignoringCase;
}

std::string ShortNameIn(const FileStore& store, StorePath folder, const std::string& hostName) {
    return store.ShortNameOf(folder, hostName);
}

std::string FileStore::ShortNameOf(StorePath folder, const std::string& name) const {
    // The listing comes first because it knows the ordinals given out among all names of the
    // folder.
    if (const auto listing = List(folder)) {
        if (const size_t entry = listing->Find(name); entry != FolderListing::kNone)
            return listing->ShortName(entry);
    }
    // Reached when the folder cannot be listed or lacks the name. This answer comes from the name
    // alone, with ordinal 1 and no look at its neighbours, so uniqueness in the folder holds only
    // for names found in the listing.
    const auto own = ValidShortNameOf(name);
    return own ? *own : AliasOf(AliasStemOf(name), 1);
}

FcbPattern MakeFcbPattern(std::string_view oemPattern) {
    FcbPattern pattern;
    pattern.fill(' ');
    // These two are copied as they stand, because splitting at the dot would leave both parts
    // empty.
    if (oemPattern == "." || oemPattern == "..") {
        std::copy(oemPattern.begin(), oemPattern.end(), pattern.begin());
        return pattern;
    }
    const auto fill = [&](std::string_view part, size_t start, size_t width) {
        for (size_t i = 0, slot = 0; i < part.size() && slot < width; ++i) {
            if (part[i] == '*') {
                std::fill(pattern.begin() + start + slot, pattern.begin() + start + width, '?');
                return;
            }
            pattern[start + slot++] = UpperOem(static_cast<uint8_t>(part[i]));
        }
    };
    const size_t dot = oemPattern.find('.');
    fill(oemPattern.substr(0, dot), 0, 8);
    // Without a dot the extension slots stay blank, so "*" matches only names without an
    // extension, while "*.*" fills all eleven slots with '?'.
    if (dot != std::string_view::npos) {
        const std::string_view rest = oemPattern.substr(dot + 1);
        // The extension ends at a second dot: "A.B.C" gives base "A" and extension "B".
        fill(rest.substr(0, rest.find('.')), 8, 3);
    }
    return pattern;
}

// Lays the name out in the same eleven slots as the pattern and compares slot by slot. A '?' also
// matches the blank padding, so "A?.TXT" matches "A.TXT".
bool MatchesFcbPattern(const FcbPattern& pattern, std::string_view shortName) {
    FcbPattern name;
    name.fill(' ');
    const size_t dot =
        (shortName == "." || shortName == "..") ? std::string_view::npos : shortName.find('.');
    const std::string_view base = shortName.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : shortName.substr(dot + 1);
    // Must come before the copies, which would otherwise run past their slots.
    if (base.size() > 8 || extension.size() > 3) return false;
    std::copy(base.begin(), base.end(), name.begin());
    std::copy(extension.begin(), extension.end(), name.begin() + 8);
    for (size_t i = 0; i < name.size(); ++i) {
        // Only the name is upper-cased here; the pattern has to come from MakeFcbPattern, which
        // has done so already.
        if (pattern[i] != '?' && pattern[i] != UpperOem(name[i])) return false;
    }
    return true;
}

bool HasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace platform::files
