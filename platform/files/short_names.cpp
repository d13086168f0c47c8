// 8.3 validity, short aliases and MS-DOS wildcard matching.
#include "platform/files/short_names.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/codepages/code_pages.h"
#include "platform/files/folder_listings.h"
#include "platform/files/host_store.h"

namespace platform::files {

using codepages::ByteOf;
using codepages::CodePage;
using codepages::EncodeFromUtf8;
using codepages::NextCodePoint;
using codepages::UpperCase;
using codepages::UpperOem;

namespace {

// Characters MS-DOS takes in a short name besides letters, digits and the upper half.
constexpr std::string_view kShortNamePunctuation = "!#$%&'()-@^_`{}~";
// Characters no MS-DOS name may hold, long or short.
constexpr std::string_view kNeverInNames = "\\/:*?\"<>|";

bool IsShortNameByte(uint8_t byte) {
    if (byte >= 0x80) return byte != 0xFF;  // 0xFF is the no-break space
    if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
    return kShortNamePunctuation.find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string UpperOemString(std::string_view oem) {
    std::string upper(oem);
    for (char& c : upper) c = static_cast<char>(UpperOem(static_cast<uint8_t>(c)));
    return upper;
}

// One character of a host name as it may appear in an alias: upper case in code page 850,
// or '_' when MS-DOS takes no such character in a short name.
char AliasChar(char32_t c) {
    const auto byte = ByteOf(UpperCase(c), CodePage::Oem850);
    if (byte && IsShortNameByte(*byte)) return static_cast<char>(*byte);
    return '_';
}

struct AliasBasis {
    std::string stem;       // the whole processed base; cut to fit the ordinal later
    std::string extension;  // at most 3 characters
};

AliasBasis AliasBasisOf(std::string_view hostName) {
    std::u32string text;
    for (size_t position = 0; position < hostName.size();) {
        text.push_back(NextCodePoint(hostName, position));
    }
    const size_t firstNonDot = text.find_first_not_of(U'.');
    if (firstNonDot == std::u32string::npos) return AliasBasis{"_", ""};
    text.erase(0, firstNonDot);
    const size_t lastDot = text.rfind(U'.');
    const std::u32string_view view(text);
    const std::u32string_view base = view.substr(0, lastDot);
    const std::u32string_view extension =
        lastDot == std::u32string::npos ? std::u32string_view{} : view.substr(lastDot + 1);
    AliasBasis basis;
    for (const char32_t c : base) {
        if (c != U' ' && c != U'.') basis.stem.push_back(AliasChar(c));
    }
    for (const char32_t c : extension) {
        if (basis.extension.size() == 3) break;
        if (c != U' ') basis.extension.push_back(AliasChar(c));
    }
    if (basis.stem.empty()) basis.stem.push_back('_');  // a name of spaces and dots only
    return basis;
}

}  // namespace

std::optional<std::string> ValidShortNameOf(std::string_view hostName) {
    const auto oem = EncodeFromUtf8(hostName, CodePage::Oem850);
    if (!oem || oem->empty() || *oem == "." || *oem == "..") return std::nullopt;
    const std::string upper = UpperOemString(*oem);
    const size_t dot = upper.find('.');
    const size_t baseLength = std::min(dot, upper.size());
    if (baseLength == 0 || baseLength > 8) return std::nullopt;
    if (dot != std::string::npos) {
        const size_t extensionLength = upper.size() - dot - 1;
        if (extensionLength == 0 || extensionLength > 3) return std::nullopt;
    }
    for (size_t i = 0; i < upper.size(); ++i) {
        if (i != dot && !IsShortNameByte(static_cast<uint8_t>(upper[i]))) return std::nullopt;
    }
    return upper;
}

std::optional<std::string> LongFormOf(std::string_view hostName) {
    auto oem = EncodeFromUtf8(hostName, CodePage::Oem850);
    if (!oem || oem->empty() || *oem == "." || *oem == "..") return std::nullopt;
    if (oem->back() == '.' || oem->back() == ' ') return std::nullopt;
    for (const char c : *oem) {
        if (static_cast<uint8_t>(c) < 0x20 || kNeverInNames.find(c) != std::string_view::npos) {
            return std::nullopt;
        }
    }
    return oem;
}

std::vector<std::string> AssignShortNames(const std::vector<std::string>& sortedNames) {
    std::vector<std::string> shortNames(sortedNames.size());
    std::unordered_set<std::string> taken;
    std::vector<size_t> needAlias;
    for (size_t i = 0; i < sortedNames.size(); ++i) {
        auto own = ValidShortNameOf(sortedNames[i]);
        if (own && taken.insert(*own).second) {
            shortNames[i] = std::move(*own);
        } else {
            needAlias.push_back(i);
        }
    }
    // Next ordinal to try per stem and extension, so a crowd of similar names costs no more
    // than one pass over it.
    std::unordered_map<std::string, int> nextOrdinal;
    for (const size_t i : needAlias) {
        const AliasBasis basis = AliasBasisOf(sortedNames[i]);
        const std::string key = basis.stem.substr(0, 6) + '.' + basis.extension;
        int& ordinal = nextOrdinal.try_emplace(key, 1).first->second;
        for (;; ++ordinal) {
            const std::string digits = std::to_string(ordinal);
            std::string candidate = basis.stem.substr(0, std::min<size_t>(6, 7 - digits.size()));
            candidate += '~';
            candidate += digits;
            if (!basis.extension.empty()) candidate += '.' + basis.extension;
            if (taken.insert(candidate).second) {
                shortNames[i] = std::move(candidate);
                ++ordinal;
                break;
            }
        }
    }
    return shortNames;
}

Listing ListFolder(const FileStore& store, StorePath folder) {
    if (const auto* host = dynamic_cast<const HostStore*>(&store))
        return HostListing(host->PathOf(folder), [&] { return store.Names(folder); });
    auto names = store.Names(folder);
    if (!names) return nullptr;
    return NumberedListing(std::move(*names));
}

std::string ShortNameIn(const FileStore& store, StorePath folder, const std::string& hostName) {
    // A name that is already an upper-case 8.3 name comes first in byte order among the names
    // that upper-case like it, so it keeps its own name without a look at the folder.
    const auto own = ValidShortNameOf(hostName);
    if (own && EncodeFromUtf8(hostName, CodePage::Oem850) == own) return *own;
    if (const auto entries = ListFolder(store, folder)) {
        for (const FolderEntry& entry : *entries) {
            if (entry.hostName == hostName) return entry.shortName;
        }
    }
    return own.value_or(AssignShortNames({hostName}).front());
}

FcbPattern MakeFcbPattern(std::string_view oemPattern) {
    FcbPattern pattern;
    pattern.fill(' ');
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
    if (dot != std::string_view::npos) {
        const std::string_view rest = oemPattern.substr(dot + 1);
        fill(rest.substr(0, rest.find('.')), 8, 3);
    }
    return pattern;
}

bool MatchesFcbPattern(const FcbPattern& pattern, std::string_view shortName) {
    FcbPattern name;
    name.fill(' ');
    const size_t dot =
        (shortName == "." || shortName == "..") ? std::string_view::npos : shortName.find('.');
    const std::string_view base = shortName.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : shortName.substr(dot + 1);
    if (base.size() > 8 || extension.size() > 3) return false;
    std::copy(base.begin(), base.end(), name.begin());
    std::copy(extension.begin(), extension.end(), name.begin() + 8);
    for (size_t i = 0; i < name.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != UpperOem(name[i])) return false;
    }
    return true;
}

bool HasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace platform::files
