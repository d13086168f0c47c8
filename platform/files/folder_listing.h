// The entries of one folder with their short names (short_names.h), held compactly and kept up
// to date in place: a listing of 65,535 entries takes some 2 MB, and a lookup, an added name or
// a removed one costs the same whatever the folder's size.
//
// Short names are given out as MS-DOS gives them on a disk that keeps them: once an entry has
// one, it keeps it while the listing lives.
//   - Names read afresh are numbered as short_names.h says, in byte order: each valid 8.3 name
//     its own upper-case form unless a name before it takes that form, the others aliases.
//   - A name added later takes its own form when no entry holds it, else an alias of its stem
//     that no entry holds, numbered on from the aliases the stem has had. No other entry's
//     short name changes (but for one: a name that is itself an upper-case 8.3 name owns that
//     short name, and the entry that held it takes another alias), and a removed entry's alias
//     becomes free again.
// So a listing read afresh after changes may number a few aliases otherwise than the kept one
// did; a short name pinned by the caller (the running module's) is given first, whatever the
// order.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// What an entry is, as far as the listing knows.
enum class EntryKind : uint8_t {
    Unknown,  // not looked at yet (a name another process added)
    File,     // a regular file
    Folder,
    Link,   // a symbolic link, whatever it points to
    Other,  // a FIFO, a socket or a device
};

struct NamedEntry {
    std::string name;  // as the host holds it (UTF-8)
    EntryKind kind;
};

// A short name that an entry must keep: the alias ordinal it was given (0: its own 8.3 form).
struct PinnedShortName {
    std::string name;
    uint32_t ordinal;
};

// Items kept in blocks, each twice the size of the one before (the first holds kFirst): what
// grows never copies what it holds, so it never needs twice its size for a moment, holds at most
// twice what it uses, and a run of items that fits a block stays together.
template <typename T, size_t kFirst>
class Blocks {
public:
    Blocks() = default;
    Blocks(Blocks&&) = default;
    Blocks& operator=(Blocks&&) = default;
    Blocks(const Blocks& other) : size_(other.size_) {
        for (size_t block = 0; block < other.blocks_.size(); ++block) {
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(Capacity(block)));
            std::copy_n(other.blocks_[block].get(), Capacity(block), blocks_.back().get());
        }
    }
    Blocks& operator=(const Blocks& other) {
        if (this != &other) *this = Blocks(other);
        return *this;
    }

    size_t size() const { return size_; }
    T& operator[](size_t i) { return blocks_[BlockOf(i)][i - Start(BlockOf(i))]; }
    const T& operator[](size_t i) const { return blocks_[BlockOf(i)][i - Start(BlockOf(i))]; }
    // Room for count items side by side; the first one's index.
    size_t Extend(size_t count) {
        for (;;) {
            const size_t block = BlockOf(size_);
            if (size_ + count <= Start(block + 1)) break;
            size_ = Start(block + 1);  // the rest of this block stays unused
        }
        while (blocks_.size() <= BlockOf(size_ + count - 1))
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(Capacity(blocks_.size())));
        const size_t first = size_;
        size_ += count;
        return first;
    }
    size_t Bytes() const { return (Start(blocks_.size())) * sizeof(T); }

private:
    static size_t Capacity(size_t block) { return kFirst << block; }
    static size_t Start(size_t block) { return kFirst * ((size_t{1} << block) - 1); }
    static size_t BlockOf(size_t i) { return std::bit_width(i / kFirst + 1) - 1; }

    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

class FolderListing {
public:
    static constexpr size_t kNone = SIZE_MAX;

    FolderListing() = default;
    // The entries of a folder read afresh; names repeated are taken once.
    static FolderListing Numbered(std::vector<NamedEntry> entries,
                                  std::span<const PinnedShortName> pinned = {});

    size_t Count() const { return live_; }
    // An entry by its exact name, by its short name (upper-case OEM), or without regard to
    // case (the first in byte order when several match); kNone when there is none.
    size_t Find(std::string_view name) const;
    size_t FindShort(std::string_view shortName) const;
    size_t FindIgnoringCase(std::string_view name) const;
    // Find, telling in one look also what FindIgnoringCase would.
    size_t FindExactly(std::string_view name, size_t& ignoringCase) const;

    std::string_view Name(size_t entry) const;
    EntryKind Kind(size_t entry) const;
    void SetKind(size_t entry, EntryKind kind);
    std::string ShortName(size_t entry) const;
    // The alias ordinal of an entry's short name; 0 when it is its own 8.3 form.
    uint32_t Ordinal(size_t entry) const;

    // Adds a name that the listing does not hold; returns its entry.
    size_t Add(std::string_view name, EntryKind kind);
    void Remove(size_t entry);

    // Counts the changes of the listing (entries added, removed, short names given anew).
    uint64_t Changes() const { return changes_; }

    // Every entry, in byte order of the names.
    std::vector<size_t> InByteOrder() const;
    // The bytes the listing holds, for the budget of the listings kept.
    size_t Bytes() const;

private:
    struct Slot {
        uint32_t name;       // offset of the name in names_: its length, then its bytes
        uint32_t info;       // kind (bits 0-2), removed (bit 3), alias ordinal (bits 4-31)
        uint32_t shortHash;  // the hash of its short name, as the table places it
    };
    struct Hint {
        uint64_t stem = 0;  // hash of the alias's stem and extension; 0: free
        uint32_t next = 0;  // the ordinal to try first for the next alias of the stem
    };

    size_t Insert(std::string_view name, EntryKind kind, uint32_t ordinal);
    bool Removed(size_t entry) const { return (slots_[entry].info & 8) != 0; }
    void Grow();
    void Rebuild();
    void Place(std::vector<uint32_t>& table, uint64_t hash, uint32_t entry);
    void Unplace(std::vector<uint32_t>& table, uint64_t hash, uint32_t entry);
    uint64_t ShortHash(size_t entry) const;
    uint32_t FreeOrdinal(std::string_view name);
    Hint* HintOf(uint64_t stem, bool make);
    void NoteFreed(std::string_view name, uint32_t ordinal);

    // A name longer than this (no host allows one) is cut.
    static constexpr size_t kLongestName = 4096;
    Blocks<char, 256> names_;  // each name: its length (two bytes), then its bytes
    Blocks<Slot, 16> slots_;
    std::vector<uint32_t> byName_;   // entry + 1 by the hash of the name without regard to case
    std::vector<uint32_t> byShort_;  // entry + 1 by the hash of the short name
    std::vector<Hint> hints_;        // stems that have had more than one alias
    size_t live_ = 0;
    size_t hintsUsed_ = 0;
    // Counts the changes, for the last lookup and short name kept.
    uint64_t changes_ = 0;
    struct LastFind {
        uint64_t changes = UINT64_MAX;
        std::string name;
        size_t exact = kNone;
        size_t ignoringCase = kNone;
    };
    struct LastShortName {
        uint64_t changes = UINT64_MAX;
        size_t entry = kNone;
        std::string shortName;
    };
    mutable LastFind lastFind_;
    mutable LastShortName lastShort_;
};

}  // namespace platform::files
