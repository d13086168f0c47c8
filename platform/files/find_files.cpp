// Find first / find next over a host folder, and the DTA.
#include "platform/files/find_files.h"

#include <dos.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/files/attributes.h"
#include "platform/codepages/code_pages.h"
#include "platform/files/dos_path.h"
#include "platform/files/short_names.h"

namespace platform::files {

using codepages::DecodeToUtf8;
using codepages::NextCodePoint;
using codepages::UpperCase;

namespace {

// Where the search keeps its place in the DTA's 21 reserved bytes.
constexpr size_t kDriveByte = 0;       // drive, 1 = A:
constexpr size_t kPatternBytes = 1;    // the 11-byte pattern, as MS-DOS keeps it
constexpr size_t kMaskByte = 12;       // attribute mask
constexpr size_t kPositionBytes = 13;  // 16 bits: index of the next match
constexpr size_t kSlotBytes = 15;      // 16 bits: slot of the search table
// The pattern fills bytes 1 to 11, the mask 12, the position 13 and 14, the slot 15 and 16, and
// this token 17 to 20, which uses up the 21 bytes.
constexpr size_t kTokenBytes = 17;     // 32 bits: the slot's generation when the search began

// What find first learnt of an entry. Find next hands these out without asking the store again, so
// later changes in the folder do not show in a running search.
struct Match {
    uint8_t attributes;
    DosDateTime dateTime;
    uint32_t size;
    std::string shortName;
};

// A free slot also has lastUse 0, which makes it the first choice when a new search needs a place.
struct Search {
    uint32_t generation = 0;  // 0: free
    uint64_t lastUse = 0;
    std::vector<Match> matches;
};

struct SearchState {
    std::array<uint8_t, 128> defaultDta{};
    void* dta = nullptr;
    std::array<Search, kSearchSlots> slots{};
    uint32_t generations = 0;
    uint64_t clock = 0;
};

SearchState& State() {
    static SearchState state;
    return state;
}

// Low byte first; higher bits are dropped, which Put32 relies on: 0x00010002 is written as 02 00
// 01 00.
void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
uint32_t Get16(const uint8_t* at) {
    return at[0] | (at[1] << 8);
}
void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}
uint32_t Get32(const uint8_t* at) {
    return Get16(at) | (Get16(at + 2) << 16);
}

Match MatchOf(const EntryStatus& status, uint8_t attributes, std::string shortName) {
    // The DTA has 32 bits for the size, so a larger file reports the highest value instead of its
    // size modulo 2^32.
    const auto size = static_cast<uint32_t>(std::min<uint64_t>(status.size, UINT32_MAX));
    return Match{attributes, status.modified, size, std::move(shortName)};
}

bool Admitted(uint8_t attributes, uint16_t mask) {
    constexpr uint8_t kHideable = kAttrHidden | kAttrSystem | kAttrDirectory;
    // Hidden, system and folder entries need their bit in the mask; other attributes, such as
    // read-only, never keep an entry out. A hidden system file needs both bits.
    return (attributes & kHideable & ~mask) == 0;
}

// The folder a pattern searches and the name part behind it (OEM).
DosError SplitPattern(std::string_view pattern, ResolvedPath& folder, std::string_view& name) {
    const size_t separator = pattern.find_last_of("\\/");
    // The separator stays with the folder: "C:\*.*" searches "C:\", the root, while "C:*.*"
    // searches "C:", that drive's current folder. A bare "*.*" leaves no folder part and searches
    // ".".
    size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    if (separator == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') {
        nameStart = 2;
    }
    std::string_view folderPart = pattern.substr(0, nameStart);
    name = pattern.substr(nameStart);
    const DosError error = ResolveDosPath(folderPart.empty() ? std::string_view(".") : folderPart,
                                          CodePage::Oem850, folder);
    if (error != kDosOk) return kDosPathNotFound;
    EntryStatus status;
    // Resolving accepts a missing last component and plain files, so both are ruled out here
    // before a caller lists the folder.
    if (!folder.exists || folder.Store()->Status(folder.components, status) != kDosOk ||
        !status.folder) {
        return kDosPathNotFound;
    }
    return kDosOk;
}

void WriteDta(uint8_t drive, const FcbPattern& pattern, uint16_t mask, uint32_t position,
              uint32_t slot, uint32_t generation, const Match& match) {
    // Built aside and copied in one go, so the program's DTA must have room for the whole
    // structure. The position stored is that of the match to give next, not of the one written
    // here.
    _DOSFINDDATA data{};
    data.reserved[kDriveByte] = drive;
    std::copy(pattern.begin(), pattern.end(), data.reserved + kPatternBytes);
    data.reserved[kMaskByte] = static_cast<uint8_t>(mask);
    Put16(data.reserved + kPositionBytes, position);
    Put16(data.reserved + kSlotBytes, slot);
    Put32(data.reserved + kTokenBytes, generation);
    data.attrib = match.attributes;
    data.wr_time = match.dateTime.time;
    data.wr_date = match.dateTime.date;
    data.size = match.size;
    const size_t length = std::min(match.shortName.size(), sizeof data.name - 1);
    std::memcpy(data.name, match.shortName.data(), length);
    data.name[length] = '\0';
    std::memcpy(DiskTransferArea(), &data, sizeof data);
}

// Windows' long-name wildcards: '*' any run of characters, '?' any one; case does not count.
bool MatchesLongPattern(std::u32string_view pattern, std::u32string_view name) {
    size_t p = 0;
    size_t n = 0;
    // The latest '*' and where its run began in the name; on a mismatch the match resumes from
    // there.
    size_t starP = std::u32string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == U'?' || UpperCase(pattern[p]) == UpperCase(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string_view::npos) {
            // The latest '*' takes one more character and the rest is tried again. With "*AB" and
            // "AAB", 'B' fails against the second 'A', the star then takes the first 'A', and "AB"
            // fits the remainder.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

// Matching works on code points so that '?' stands for one character, however many UTF-8 bytes it
// has.
std::u32string CodePoints(std::string_view utf8) {
    std::u32string text;
    for (size_t position = 0; position < utf8.size();)
        text.push_back(NextCodePoint(utf8, position));
    return text;
}

}  // namespace

void SetDiskTransferArea(void* dta) {
    // The memory stays the program's and must remain valid while searches use it; a null pointer
    // brings back the built-in area.
    State().dta = dta;
}

void* DiskTransferArea() {
    SearchState& state = State();
    return state.dta != nullptr ? state.dta : state.defaultDta.data();
}

namespace {

// A search that finds nothing leaves a DTA that find next reports empty, whatever search
// the DTA held before.
void ForgetDtaSearch() {
    // Clearing the token is enough, since generation 0 is never given to a search and FindNext
    // refuses it.
    std::memset(static_cast<uint8_t*>(DiskTransferArea()) + kTokenBytes, 0, 4);
}

DosError FindMatches(std::string_view oemPattern, uint16_t attributeMask) {
    ResolvedPath folder;
    std::string_view name;
    const DosError error = SplitPattern(oemPattern, folder, name);
    if (error != kDosOk) return error;
    // A pattern that ends in a separator, such as "C:\DIR\", names nothing to find, and a search
    // for the volume label alone finds none. The folder must exist even so.
    if (name.empty() || attributeMask == kAttrVolume) return kDosNoMoreFiles;
    const FcbPattern pattern = MakeFcbPattern(name);
    const FileStore& store = *folder.Store();
    const Listing listing = store.List(folder.components);
    if (!listing) return kDosPathNotFound;

    std::vector<Match> matches;
    EntryStatus status;
    // The root has no "." and "..", and below it they appear only when the mask asks for folders.
    // They come ahead of the other entries.
    if (!folder.components.empty() && (attributeMask & kAttrDirectory)) {
        const StorePath here(folder.components);
        for (const auto& [dots, path] : {std::pair{".", here}, std::pair{"..", folder.Folder()}}) {
            if (MatchesFcbPattern(pattern, dots) && store.Status(path, status) == kDosOk) {
                matches.push_back(MatchOf(status, kAttrDirectory, dots));
            }
        }
    }
    std::vector<std::string> path = folder.components;
    for (const size_t entry : listing->InByteOrder()) {
        std::string shortName = listing->ShortName(entry);
        // The name is tested first, which spares the status call for entries that do not match.
        if (!MatchesFcbPattern(pattern, shortName)) continue;
        path.emplace_back(listing->Name(entry));
        const DosError error = store.Status(path, status);
        path.pop_back();
        // An entry whose status cannot be had, for instance because it vanished after the listing,
        // is left out without ending the search.
        if (error != kDosOk) continue;
        if (Admitted(status.attributes, attributeMask)) {
            matches.push_back(MatchOf(status, status.attributes, std::move(shortName)));
        }
    }
    // Returning before a slot is chosen means that a search without matches pushes out no other.
    if (matches.empty()) return kDosNoMoreFiles;

    SearchState& state = State();
    size_t slot = 0;
    for (size_t i = 0; i < state.slots.size(); ++i) {
        // Picks the slot unused for longest, the lowest index among equals. If it held a running
        // search, that one's DTA no longer carries the right generation and its next FindNext
        // reports no more files.
        if (state.slots[i].lastUse < state.slots[slot].lastUse) slot = i;
    }
    Search& search = state.slots[slot];
    // Skips 0 when the counter wraps, because 0 marks a free slot.
    search.generation = ++state.generations == 0 ? ++state.generations : state.generations;
    search.lastUse = ++state.clock;
    search.matches = std::move(matches);
    // The first match goes out now, so position 1 is stored for FindNext. The drive byte counts
    // from 1: C: is 2 in the path and 3 here.
    WriteDta(static_cast<uint8_t>(folder.drive + 1), pattern, attributeMask, 1,
             static_cast<uint32_t>(slot), search.generation, search.matches.front());
    return kDosOk;
}

}  // namespace

DosError FindFirst(std::string_view oemPattern, uint16_t attributeMask) {
    const DosError error = FindMatches(oemPattern, attributeMask);
    if (error != kDosOk) ForgetDtaSearch();
    return error;
}

// The place in the search comes entirely from the current DTA, so a program can run several
// searches side by side, each with its own DTA. With three matches the stored position goes 1, 2,
// 3, and the call that reads 3 ends the search.
DosError FindNext() {
    SearchState& state = State();
    const auto* reserved = static_cast<const uint8_t*>(DiskTransferArea());
    const uint32_t slot = Get16(reserved + kSlotBytes);
    const uint32_t generation = Get32(reserved + kTokenBytes);
    const uint32_t position = Get16(reserved + kPositionBytes);
    // These bytes lie in memory the program can change, so the slot is checked before it is used
    // as an index. A zero token must stop here, as it would equal the generation of a free slot.
    if (slot >= state.slots.size() || generation == 0) return kDosNoMoreFiles;
    Search& search = state.slots[slot];
    if (search.generation != generation) return kDosNoMoreFiles;
    if (position >= search.matches.size()) {
        // Frees the matches and the slot at once. Another call with the same DTA still reports no
        // more files, since its token no longer fits.
        search = Search{};
        return kDosNoMoreFiles;
    }
    search.lastUse = ++state.clock;
    FcbPattern pattern;
    std::copy(reserved + kPatternBytes, reserved + kPatternBytes + pattern.size(), pattern.begin());
    // Copies: WriteDta rewrites the reserved bytes it reads from.
    const uint8_t drive = reserved[kDriveByte];
    const uint8_t mask = reserved[kMaskByte];
    const Match match = search.matches[position];
    WriteDta(drive, pattern, mask, position + 1, slot, generation, match);
    return kDosOk;
}

// Appends to matches without clearing it and leaves the DTA and the search slots alone. Finding
// nothing is kDosOk with nothing added.
DosError MatchLongNamePattern(std::string_view oemPattern, uint8_t allowedMask,
                              uint8_t requiredMask, std::vector<FolderMatch>& matches) {
    ResolvedPath folder;
    std::string_view name;
    const DosError error = SplitPattern(oemPattern, folder, name);
    if (error != kDosOk) return error;
    const std::u32string given = CodePoints(DecodeToUtf8(name, CodePage::Oem850));
    // As on Windows, "*.*" also matches names without a dot.
    const std::u32string_view pattern = given == U"*.*" ? std::u32string_view(U"*") : given;
    const Listing listing = folder.Store()->List(folder.components);
    if (!listing) return kDosPathNotFound;
    for (const size_t entry : listing->InByteOrder()) {
        const std::u32string shortName =
            CodePoints(DecodeToUtf8(listing->ShortName(entry), CodePage::Oem850));
        // Either name will do, so a file is found by its long name or its short one, and is added
        // once even if both match.
        if (!MatchesLongPattern(pattern, CodePoints(listing->Name(entry))) &&
            !MatchesLongPattern(pattern, shortName)) {
            continue;
        }
        ResolvedPath path = folder;
        path.components.emplace_back(listing->Name(entry));
        EntryStatus status;
        if (folder.Store()->Status(path.components, status) != kDosOk || status.folder) continue;
        const uint8_t attributes = status.attributes;
        // A hidden or system file needs its bit in allowedMask; requiredMask below then demands
        // that all of its bits be set on the file.
        if ((attributes & (kAttrHidden | kAttrSystem) & ~allowedMask) != 0) continue;
        if ((attributes & requiredMask) != requiredMask) continue;
        matches.push_back(FolderMatch{std::move(path), attributes});
    }
    return kDosOk;
}

void ResetSearches() {
    SearchState& state = State();
    state.dta = nullptr;
    // The generation counter runs on, so a DTA filled before the reset does not fit a search begun
    // after it.
    state.slots = {};
}

}  // namespace platform::files
