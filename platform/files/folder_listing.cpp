// A folder's entries in one block of names, a slot each, and two open-addressed tables of
// slot numbers (by the name without regard to case, by the short name).
#include "platform/files/folder_listing.h"

#include <algorithm>

#include "platform/codepages/code_pages.h"
#include "platform/files/short_names.h"

namespace platform::files {
namespace {

constexpr uint32_t kKindBits = 7;
constexpr uint32_t kRemovedBit = 8;
constexpr int kOrdinalShift = 4;
// The largest ordinal an alias can carry: the base of a short name holds eight characters.
constexpr uint32_t kLastOrdinal = 999999;
// A table slot holds the entry + 1 in its low 24 bits and the top byte of the entry's hash
// above them, so that most entries that only share a slot's neighbourhood are passed over
// without a look at their names.
constexpr int kEntryBits = 24;
constexpr uint32_t kEntryMask = (uint32_t{1} << kEntryBits) - 1;
constexpr size_t kMostEntries = kEntryMask - 1;
// Tables grow to twice the entries when more than this share of their slots is taken.
constexpr size_t kLoadPercent = 80;
// Removed entries leave their slot and name until they outnumber the live ones.
constexpr size_t kFewRemoved = 64;

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

uint64_t HashBytes(std::string_view text) {
    uint64_t h = kFnvBasis;
    for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * kFnvPrime;
    return Mix(h);
}

// Names that EqualIgnoringCase takes for one hash alike: the hash runs over the upper case of
// each character.
uint64_t FoldedHash(std::string_view name) {
    uint64_t h = kFnvBasis;
    for (size_t position = 0; position < name.size();) {
        const auto byte = static_cast<uint8_t>(name[position]);
        char32_t c = byte;
        if (byte < 0x80) {
            if (byte >= 'a' && byte <= 'z') c = byte - ('a' - 'A');
            ++position;
        } else {
            c = codepages::UpperCase(codepages::NextCodePoint(name, position));
        }
        h = (h ^ c) * kFnvPrime;
    }
    return Mix(h);
}

// EqualIgnoringCase, the ASCII names compared at once.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        bool ascii = true;
        for (const char c : a) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
        for (const char c : b) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
        if (ascii) return false;
        return codepages::EqualIgnoringCase(a, b);
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<uint8_t>(a[i]);
        const auto y = static_cast<uint8_t>(b[i]);
        if (x >= 0x80 || y >= 0x80) return codepages::EqualIgnoringCase(a, b);
        const auto upper = [](uint8_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };
        if (upper(x) != upper(y)) return false;
    }
    return true;
}

size_t Home(uint64_t hash, size_t size) {
    return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(hash)) * size) >> 32);
}

// The low byte: the slot's neighbourhood comes from the high bits of the low 32 (Home).
uint32_t Tag(uint64_t hash) {
    return (static_cast<uint32_t>(hash) & 0xFF) << kEntryBits;
}

size_t Next(size_t slot, size_t size) {
    return slot + 1 == size ? 0 : slot + 1;
}

// Calls visit(entry) for each entry of the table whose slot matches the hash, until it
// returns true.
template <typename Visit>
void Probe(const std::vector<uint32_t>& table, uint64_t hash, Visit visit) {
    if (table.empty()) return;
    const uint32_t tag = Tag(hash);
    for (size_t slot = Home(hash, table.size()); table[slot] != 0;
         slot = Next(slot, table.size())) {
        if ((table[slot] & ~kEntryMask) == tag && visit((table[slot] & kEntryMask) - 1)) return;
    }
}

size_t TableSizeFor(size_t entries) {
    return std::max<size_t>(16, entries * 2);
}

}  // namespace

FolderListing FolderListing::Numbered(std::vector<NamedEntry> entries,
                                      std::span<const PinnedShortName> pinned) {
    std::sort(entries.begin(), entries.end(),
              [](const NamedEntry& a, const NamedEntry& b) { return a.name < b.name; });
    entries.erase(
        std::unique(entries.begin(), entries.end(),
                    [](const NamedEntry& a, const NamedEntry& b) { return a.name == b.name; }),
        entries.end());
    if (entries.size() > kMostEntries) entries.resize(kMostEntries);

    FolderListing listing;
    listing.byName_.assign(TableSizeFor(entries.size()), 0);
    listing.byShort_.assign(TableSizeFor(entries.size()), 0);

    std::vector<bool> placed(entries.size(), false);
    const auto at = [&](std::string_view name) {
        const auto found = std::lower_bound(
            entries.begin(), entries.end(), name,
            [](const NamedEntry& entry, std::string_view wanted) { return entry.name < wanted; });
        return found != entries.end() && found->name == name
                   ? static_cast<size_t>(found - entries.begin())
                   : kNone;
    };
    for (const PinnedShortName& pin : pinned) {
        const size_t i = at(pin.name);
        if (i == kNone || placed[i]) continue;
        const std::optional<std::string> own = ValidShortNameOf(pin.name);
        if (pin.ordinal == 0 && !own) continue;
        const std::string shortName =
            pin.ordinal == 0 ? *own : AliasOf(AliasStemOf(pin.name), pin.ordinal);
        if (listing.FindShort(shortName) != kNone) continue;
        listing.Insert(entries[i].name, entries[i].kind, pin.ordinal);
        placed[i] = true;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (placed[i]) continue;
        const auto own = ValidShortNameOf(entries[i].name);
        if (!own || listing.FindShort(*own) != kNone) continue;
        listing.Insert(entries[i].name, entries[i].kind, 0);
        placed[i] = true;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!placed[i])
            listing.Insert(entries[i].name, entries[i].kind, listing.FreeOrdinal(entries[i].name));
    }
    return listing;
}

size_t FolderListing::Find(std::string_view name) const {
    size_t ignoringCase = kNone;
    return FindExactly(name, ignoringCase);
}

size_t FolderListing::FindShort(std::string_view shortName) const {
    size_t found = kNone;
    const uint64_t hash = HashBytes(shortName);
    Probe(byShort_, hash, [&](size_t entry) {
        if (slots_[entry].shortHash != static_cast<uint32_t>(hash)) return false;
        if (ShortName(entry) != shortName) return false;
        found = entry;
        return true;
    });
    return found;
}

size_t FolderListing::FindIgnoringCase(std::string_view name) const {
    size_t ignoringCase = kNone;
    FindExactly(name, ignoringCase);
    return ignoringCase;
}

// The calls on one file look its name up again and again: the last lookup is kept while the
// listing stays as it is.
size_t FolderListing::FindExactly(std::string_view name, size_t& ignoringCase) const {
    if (lastFind_.changes == changes_ && lastFind_.name == name) {
        ignoringCase = lastFind_.ignoringCase;
        return lastFind_.exact;
    }
    size_t exact = kNone;
    ignoringCase = kNone;
    Probe(byName_, FoldedHash(name), [&](size_t entry) {
        const std::string_view candidate = Name(entry);
        const bool same = candidate == name;
        if (same) exact = entry;
        if ((same || SameIgnoringCase(candidate, name)) &&
            (ignoringCase == kNone || candidate < Name(ignoringCase)))
            ignoringCase = entry;
        return false;
    });
    lastFind_.changes = changes_;
    lastFind_.name.assign(name);
    lastFind_.exact = exact;
    lastFind_.ignoringCase = ignoringCase;
    return exact;
}

std::string_view FolderListing::Name(size_t entry) const {
    const char* at = &names_[slots_[entry].name];
    const size_t length = static_cast<uint8_t>(at[0]) | static_cast<uint8_t>(at[1]) << 8;
    return std::string_view(at + 2, length);
}

EntryKind FolderListing::Kind(size_t entry) const {
    return static_cast<EntryKind>(slots_[entry].info & kKindBits);
}

void FolderListing::SetKind(size_t entry, EntryKind kind) {
    slots_[entry].info = (slots_[entry].info & ~kKindBits) | static_cast<uint32_t>(kind);
}

uint32_t FolderListing::Ordinal(size_t entry) const {
    return slots_[entry].info >> kOrdinalShift;
}

std::string FolderListing::ShortName(size_t entry) const {
    if (lastShort_.changes == changes_ && lastShort_.entry == entry) return lastShort_.shortName;
    const uint32_t ordinal = Ordinal(entry);
    std::string shortName = ordinal == 0 ? ValidShortNameOf(Name(entry)).value_or(std::string())
                                         : AliasOf(AliasStemOf(Name(entry)), ordinal);
    lastShort_ = {changes_, entry, shortName};
    return shortName;
}

// Kept in the slot: a table is placed anew without working out every alias again.
uint64_t FolderListing::ShortHash(size_t entry) const {
    return slots_[entry].shortHash;
}

// A name that is itself an 8.3 name as MS-DOS writes it ("README.TXT") is found by that name
// before any short name is looked at, so it owns that short name: an entry that held it as its
// own form or alias takes another alias (the one entry whose short name changes).
size_t FolderListing::Add(std::string_view name, EntryKind kind) {
    if (slots_.size() >= kMostEntries) Rebuild();
    if (slots_.size() >= kMostEntries) return kNone;
    const auto own = ValidShortNameOf(name);
    const size_t holder = own ? FindShort(*own) : kNone;
    if (own && holder == kNone) return Insert(name, kind, 0);
    if (!own || codepages::EncodeFromUtf8(name, codepages::CodePage::Oem850) != own)
        return Insert(name, kind, FreeOrdinal(name));
    Unplace(byShort_, ShortHash(holder), static_cast<uint32_t>(holder));
    NoteFreed(Name(holder), Ordinal(holder));
    const size_t entry = Insert(name, kind, 0);
    const uint32_t ordinal = FreeOrdinal(Name(holder));
    slots_[holder].info =
        (slots_[holder].info & ((uint32_t{1} << kOrdinalShift) - 1)) | (ordinal << kOrdinalShift);
    ++changes_;
    slots_[holder].shortHash = static_cast<uint32_t>(HashBytes(ShortName(holder)));
    Place(byShort_, ShortHash(holder), static_cast<uint32_t>(holder));
    return entry;
}

void FolderListing::Remove(size_t entry) {
    if (entry >= slots_.size() || Removed(entry)) return;
    ++changes_;
    Unplace(byName_, FoldedHash(Name(entry)), static_cast<uint32_t>(entry));
    Unplace(byShort_, ShortHash(entry), static_cast<uint32_t>(entry));
    NoteFreed(Name(entry), Ordinal(entry));
    slots_[entry].info |= kRemovedBit;
    --live_;
    const size_t removed = slots_.size() - live_;
    if (removed > kFewRemoved && removed > live_) Rebuild();
}

std::vector<size_t> FolderListing::InByteOrder() const {
    std::vector<size_t> order;
    order.reserve(live_);
    for (size_t entry = 0; entry < slots_.size(); ++entry)
        if (!Removed(entry)) order.push_back(entry);
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return Name(a) < Name(b); });
    return order;
}

size_t FolderListing::Bytes() const {
    return names_.Bytes() + slots_.Bytes() +
           (byName_.capacity() + byShort_.capacity()) * sizeof(uint32_t) +
           hints_.capacity() * sizeof(Hint);
}

size_t FolderListing::Insert(std::string_view name, EntryKind kind, uint32_t ordinal) {
    ++changes_;
    if ((live_ + 1) * 100 > byName_.size() * kLoadPercent) Grow();
    const auto entry = static_cast<uint32_t>(slots_.Extend(1));
    const size_t length = std::min(name.size(), kLongestName);
    const size_t at = names_.Extend(2 + length);
    slots_[entry] = Slot{static_cast<uint32_t>(at),
                         static_cast<uint32_t>(kind) | (ordinal << kOrdinalShift), 0};
    char* bytes = &names_[at];
    bytes[0] = static_cast<char>(length & 0xFF);
    bytes[1] = static_cast<char>(length >> 8);
    std::copy_n(name.data(), length, bytes + 2);
    slots_[entry].shortHash = static_cast<uint32_t>(HashBytes(ShortName(entry)));
    Place(byName_, FoldedHash(Name(entry)), entry);
    Place(byShort_, ShortHash(entry), entry);
    ++live_;
    return entry;
}

// The tables are made anew from the slots: the old ones go first, so that the listing never
// holds both.
void FolderListing::Grow() {
    std::vector<uint32_t>().swap(byName_);
    std::vector<uint32_t>().swap(byShort_);
    byName_.assign(TableSizeFor(live_ + 1), 0);
    byShort_.assign(TableSizeFor(live_ + 1), 0);
    for (size_t entry = 0; entry < slots_.size(); ++entry) {
        if (Removed(entry)) continue;
        Place(byName_, FoldedHash(Name(entry)), static_cast<uint32_t>(entry));
        Place(byShort_, ShortHash(entry), static_cast<uint32_t>(entry));
    }
}

// Drops the removed entries: the live ones move together, in the order they have.
void FolderListing::Rebuild() {
    ++changes_;
    decltype(names_) names;
    decltype(slots_) slots;
    for (size_t entry = 0; entry < slots_.size(); ++entry) {
        if (Removed(entry)) continue;
        const std::string_view name = Name(entry);
        const size_t at = names.Extend(name.size() + 2);
        std::copy_n(&names_[slots_[entry].name], name.size() + 2, &names[at]);
        slots[slots.Extend(1)] =
            Slot{static_cast<uint32_t>(at), slots_[entry].info, slots_[entry].shortHash};
    }
    names_ = std::move(names);
    slots_ = std::move(slots);
    Grow();
}

void FolderListing::Place(std::vector<uint32_t>& table, uint64_t hash, uint32_t entry) {
    size_t slot = Home(hash, table.size());
    while (table[slot] != 0) slot = Next(slot, table.size());
    table[slot] = Tag(hash) | (entry + 1);
}

// Linear probing without tombstones: the entries behind the freed slot move up into it where
// their home allows.
void FolderListing::Unplace(std::vector<uint32_t>& table, uint64_t hash, uint32_t entry) {
    if (table.empty()) return;
    const bool names = &table == &byName_;
    size_t hole = Home(hash, table.size());
    while (table[hole] != 0 && (table[hole] & kEntryMask) != entry + 1)
        hole = Next(hole, table.size());
    if (table[hole] == 0) return;
    table[hole] = 0;
    for (size_t slot = Next(hole, table.size()); table[slot] != 0;
         slot = Next(slot, table.size())) {
        const size_t other = (table[slot] & kEntryMask) - 1;
        const size_t home = Home(names ? FoldedHash(Name(other)) : ShortHash(other), table.size());
        // The entry may move to the hole unless its home lies after the hole, up to its slot.
        const bool stays =
            hole <= slot ? (home > hole && home <= slot) : (home > hole || home <= slot);
        if (stays) continue;
        table[hole] = table[slot];
        table[slot] = 0;
        hole = slot;
    }
}

uint32_t FolderListing::FreeOrdinal(std::string_view name) {
    const AliasStem stem = AliasStemOf(name);
    const uint64_t key = HashBytes(stem.stem.substr(0, 6) + '.' + stem.extension) | 1;
    Hint* hint = HintOf(key, false);
    uint32_t ordinal = hint ? hint->next : 1;
    while (ordinal < kLastOrdinal && FindShort(AliasOf(stem, ordinal)) != kNone) ++ordinal;
    if (hint) {
        hint->next = ordinal + 1;
    } else if (ordinal > 1) {
        HintOf(key, true)->next = ordinal + 1;
    }
    return ordinal;
}

FolderListing::Hint* FolderListing::HintOf(uint64_t stem, bool make) {
    if (make && (hintsUsed_ + 1) * 2 > hints_.size()) {
        std::vector<Hint> old = std::move(hints_);
        hints_.assign(std::max<size_t>(8, old.size() * 2), Hint{});
        for (const Hint& h : old) {
            if (h.stem == 0) continue;
            size_t slot = Home(h.stem, hints_.size());
            while (hints_[slot].stem != 0) slot = Next(slot, hints_.size());
            hints_[slot] = h;
        }
    }
    if (hints_.empty()) return nullptr;
    size_t slot = Home(stem, hints_.size());
    while (hints_[slot].stem != 0) {
        if (hints_[slot].stem == stem) return &hints_[slot];
        slot = Next(slot, hints_.size());
    }
    if (!make) return nullptr;
    ++hintsUsed_;
    hints_[slot] = Hint{stem, 1};
    return &hints_[slot];
}

void FolderListing::NoteFreed(std::string_view name, uint32_t ordinal) {
    if (ordinal == 0) return;
    const AliasStem stem = AliasStemOf(name);
    Hint* hint = HintOf(HashBytes(stem.stem.substr(0, 6) + '.' + stem.extension) | 1, false);
    if (hint && ordinal < hint->next) hint->next = ordinal;
}

}  // namespace platform::files
