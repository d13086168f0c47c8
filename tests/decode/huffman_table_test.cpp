// BuildHuffmanTable against random code sets: every bit pattern up to the longest code walked
// through the tables as the decoders walk them, and the code it lands on compared with the
// canonical code of RFC 1951.
#include <stdint.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode/inflate.h"

namespace {

// A code set: the length of each symbol (0: none).
using Lengths = std::vector<uint32_t>;

// The first code of each length, as RFC 1951 assigns them (section 3.2.2).
std::vector<uint32_t> FirstCodes(const Lengths& lengths) {
    uint32_t count[kMaxCodeBits + 1] = {};
    for (uint32_t l : lengths) ++count[l];
    count[0] = 0;
    std::vector<uint32_t> first(kMaxCodeBits + 2, 0);
    uint32_t code = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        code = (code + count[bits - 1]) << 1;
        first[bits] = code;
    }
    return first;
}

uint32_t Reverse(uint32_t code, uint32_t length) {
    uint32_t out = 0;
    for (uint32_t i = 0; i < length; ++i) out |= ((code >> i) & 1) << (length - 1 - i);
    return out;
}

// A random complete code of about n symbols (at least 2^shortest) with no code shorter than
// shortest nor longer than maxLength, made by splitting leaves of a full binary tree of
// shortest levels: with deep true mostly the leaf split last, so that the code reaches far.
// The lengths are dealt to random symbols of count; the rest get 0.
Lengths RandomComplete(std::mt19937& rng, uint32_t n, uint32_t count, uint32_t maxLength, bool deep,
                       uint32_t shortest = 1) {
    std::vector<uint32_t> leaves(size_t{1} << shortest, shortest);
    while (leaves.size() < n) {
        size_t at = rng() % leaves.size();
        if (deep && rng() % 4 != 0) at = leaves.size() - 1;
        if (leaves[at] >= maxLength) {
            at = 0;
            while (at < leaves.size() && leaves[at] >= maxLength) ++at;
            if (at == leaves.size()) break;  // the tree is full to maxLength
        }
        const uint32_t depth = leaves[at] + 1;
        leaves[at] = depth;
        leaves.push_back(depth);
    }
    Lengths lengths(count, 0);
    std::vector<uint32_t> symbols(count);
    for (uint32_t i = 0; i < count; ++i) symbols[i] = i;
    std::shuffle(symbols.begin(), symbols.end(), rng);
    for (size_t i = 0; i < leaves.size() && i < count; ++i) lengths[symbols[i]] = leaves[i];
    return lengths;
}

// The symbols of the tests carry themselves as their base and a few extra bits, so that an
// entry names its symbol whatever its kind.
struct SymbolValues {
    uint16_t bases[288];
    uint16_t extra[288];
    SymbolValues() {
        for (int i = 0; i < 288; ++i) {
            bases[i] = static_cast<uint16_t>(i);
            extra[i] = static_cast<uint16_t>(i % 14);
        }
    }
};
const SymbolValues kValues;

struct Built {
    int16_t result = -1;
    HuffEntry* table = nullptr;
    int32_t bits = 0;
    std::vector<HuffEntry> room;
    std::vector<uint32_t> wide;  // the wide table, when one was asked for
};

// Builds the set in a room of roomSize entries, behind which a guard of entries that the
// builder must leave alone; with wideBits, also its wide table (guarded the same way).
constexpr uint32_t kGuard = 64;
constexpr uint8_t kGuardOp = 0xEE;
constexpr uint32_t kWideGuard = 0xDEADBEEF;

struct BuildOptions {
    uint32_t roomSize = 1u << 17;
    int32_t wideBits = 0;  // 0: no wide table
    uint32_t simpleCount = 0;
};

Built Build(const Lengths& lengths, int32_t rootBits, BuildOptions options) {
    Built built;
    built.bits = rootBits;
    built.room.assign(options.roomSize + kGuard, HuffEntry{kGuardOp, 0, 0});
    const uint32_t wideSize = options.wideBits != 0 ? 1u << options.wideBits : 0;
    built.wide.assign(wideSize + kGuard, kWideGuard);
    built.result = BuildHuffmanTable(
        lengths.data(), static_cast<uint32_t>(lengths.size()), options.simpleCount, kValues.bases,
        kValues.extra, built.room.data(), options.roomSize,
        wideSize != 0 ? built.wide.data() : nullptr, options.wideBits, &built.table, &built.bits);
    for (uint32_t i = options.roomSize; i < options.roomSize + kGuard; ++i) {
        EXPECT_EQ(built.room[i].op, kGuardOp)
            << "entry " << i - options.roomSize << " past the room written";
    }
    for (uint32_t i = wideSize; i < wideSize + kGuard; ++i) {
        EXPECT_EQ(built.wide[i], kWideGuard)
            << "entry " << i - wideSize << " past the wide table written";
    }
    built.wide.resize(wideSize);
    return built;
}

Built Build(const Lengths& lengths, int32_t rootBits, uint32_t roomSize = 1u << 17) {
    BuildOptions options;
    options.roomSize = roomSize;
    return Build(lengths, rootBits, options);
}

// The entry a decoder ends on for the bits of pattern (first bit in bit 0), and the bits its
// walk takes; entry is null when the walk leaves the room.
struct Landing {
    const HuffEntry* entry;
    uint32_t taken;
};

Landing Walk(const Built& built, uint32_t pattern) {
    const HuffEntry* const begin = built.room.data();
    const HuffEntry* const end = begin + built.room.size() - kGuard;
    const HuffEntry* entry = &built.table[pattern & kBitMasks[built.bits]];
    uint32_t taken = 0;
    while (entry->op > kOpLiteral && entry->op != kOpInvalid) {
        taken += entry->bits;
        const uint32_t sub = entry->op - kOpLiteral;
        if (sub > kMaxCodeBits || taken > kMaxCodeBits) return {nullptr, taken};
        entry = &SubTable(entry)[(pattern >> taken) & kBitMasks[sub]];
        if (entry < begin || entry >= end) return {nullptr, taken};
    }
    return {entry, taken + entry->bits};
}

// Checks that every pattern of the longest code's length lands on the code that is its
// prefix, with that code's length taken; free patterns of an incomplete set land on invalid
// entries.
void ExpectDecodes(const Lengths& lengths, const Built& built, const std::string& name) {
    uint32_t longest = 0;
    for (uint32_t l : lengths) longest = std::max(longest, l);
    ASSERT_NE(built.table, nullptr) << name;
    std::vector<int32_t> expected(size_t{1} << longest, -1);  // symbol of each pattern
    std::vector<uint32_t> next = FirstCodes(lengths);
    for (uint32_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const uint32_t length = lengths[symbol];
        if (length == 0) continue;
        const uint32_t reversed = Reverse(next[length]++, length);
        for (uint32_t high = 0; high < (1u << (longest - length)); ++high) {
            expected[reversed | high << length] = static_cast<int32_t>(symbol);
        }
    }
    int failures = 0;
    for (uint32_t pattern = 0; pattern < expected.size() && failures < 5; ++pattern) {
        const Landing landing = Walk(built, pattern);
        const int32_t symbol = expected[pattern];
        if (landing.entry == nullptr) {
            ADD_FAILURE() << name << ": pattern " << pattern << " leads out of the room";
            ++failures;
        } else if (symbol < 0) {
            if (landing.entry->op != kOpInvalid) {
                ADD_FAILURE() << name << ": free pattern " << pattern << " lands on op "
                              << int(landing.entry->op);
                ++failures;
            }
        } else if (landing.entry->op != kValues.extra[symbol] ||
                   landing.entry->value != kValues.bases[symbol] ||
                   landing.taken != lengths[symbol]) {
            ADD_FAILURE() << name << ": pattern " << pattern << " should give symbol " << symbol
                          << " in " << lengths[symbol] << " bits, lands on op "
                          << int(landing.entry->op) << " value " << landing.entry->value
                          << " after " << landing.taken << " bits";
            ++failures;
        }
    }
}

std::string Describe(const Lengths& lengths, int32_t rootBits) {
    uint32_t shortest = 99, longest = 0, coded = 0;
    for (uint32_t l : lengths) {
        if (l == 0) continue;
        ++coded;
        shortest = std::min(shortest, l);
        longest = std::max(longest, l);
    }
    return std::to_string(coded) + " codes of " + std::to_string(shortest) + ".." +
           std::to_string(longest) + " bits, root " + std::to_string(rootBits);
}

TEST(HuffmanTable, RandomCompleteCodesDecodeAtEveryRootWidth) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 400; ++round) {
        const uint32_t count = 2 + rng() % 287;
        const uint32_t n = 2 + rng() % (count - 1);
        const uint32_t maxLength = 1 + rng() % kMaxCodeBits;
        const Lengths lengths = RandomComplete(rng, n, count, maxLength, round % 2 == 1);
        const int32_t rootBits = 1 + static_cast<int32_t>(rng() % kMaxCodeBits);
        const std::string name =
            "round " + std::to_string(round) + ": " + Describe(lengths, rootBits);
        const Built built = Build(lengths, rootBits);
        EXPECT_EQ(built.result, kTableComplete) << name;
        if (built.result == kTableComplete) ExpectDecodes(lengths, built, name);
    }
}

// The set that showed the fault: 274 symbols of 3..13 bits under a root of 6, so that codes
// of 13 bits start new sub-tables two levels down.
TEST(HuffmanTable, ThreeLevelsUnderANarrowRoot) {
    std::mt19937 rng(7);
    int found = 0;
    for (int attempt = 0; attempt < 2000 && found < 20; ++attempt) {
        const Lengths lengths = RandomComplete(rng, 274, 274, 13, true, 3);
        const auto [low, high] = std::minmax_element(lengths.begin(), lengths.end());
        if (*low != 3 || *high != 13) continue;
        ++found;
        const std::string name = "attempt " + std::to_string(attempt) + ": " + Describe(lengths, 6);
        const Built built = Build(lengths, 6);
        EXPECT_EQ(built.result, kTableComplete) << name;
        if (built.result == kTableComplete) ExpectDecodes(lengths, built, name);
    }
    EXPECT_EQ(found, 20);
}

}  // namespace

namespace {

// Entries of the room that a build wrote (the builder writes every entry of every table it
// makes, and nothing else).
uint32_t EntriesUsed(const Built& built) {
    uint32_t used = 0;
    for (size_t i = 0; i + kGuard < built.room.size(); ++i) used += built.room[i].op != kGuardOp;
    return used;
}

TEST(HuffmanTable, IncompleteAndOversubscribedSets) {
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round) {
        const uint32_t count = 3 + rng() % 286;
        const uint32_t maxLength = 2 + rng() % (kMaxCodeBits - 1);
        Lengths lengths =
            RandomComplete(rng, 3 + rng() % (count - 2), count, maxLength, round % 2 == 0);
        const int32_t rootBits = 1 + static_cast<int32_t>(rng() % kMaxCodeBits);

        // One code fewer: incomplete. Built, with the free codes invalid, only when its longest
        // code fits the root; else no table at all.
        Lengths fewer = lengths;
        std::vector<uint32_t> coded;
        for (uint32_t s = 0; s < count; ++s) {
            if (fewer[s] != 0) coded.push_back(s);
        }
        fewer[coded[rng() % coded.size()]] = 0;
        uint32_t longest = 0, shortest = kMaxCodeBits;
        for (uint32_t l : fewer) {
            longest = std::max(longest, l);
            if (l != 0) shortest = std::min(shortest, l);
        }
        std::string name =
            "round " + std::to_string(round) + ", one code fewer: " + Describe(fewer, rootBits);
        Built built = Build(fewer, rootBits);
        EXPECT_EQ(built.result, kTableIncomplete) << name;
        // (The root is raised to the shortest code and lowered to the longest.)
        if (longest <= std::max(static_cast<uint32_t>(rootBits), shortest)) {
            ExpectDecodes(fewer, built, name);
        } else {
            EXPECT_EQ(built.table, nullptr) << name;
            EXPECT_EQ(EntriesUsed(built), 0u) << name;
        }

        // One code more: over-subscribed, nothing built.
        Lengths more = lengths;
        for (uint32_t s = 0; s < count; ++s) {
            if (more[s] == 0) {
                more[s] = 1 + rng() % maxLength;
                break;
            }
        }
        if (more == lengths) {  // every symbol coded: the longest code one bit shorter
            const auto longest = std::max_element(more.begin(), more.end());
            *longest -= 1;
        }
        name = "round " + std::to_string(round) + ", one code more: " + Describe(more, rootBits);
        built = Build(more, rootBits);
        EXPECT_EQ(built.result, kTableOversubscribed) << name;
        EXPECT_EQ(built.table, nullptr) << name;
        EXPECT_EQ(EntriesUsed(built), 0u) << name;
    }
}

TEST(HuffmanTable, OddSets) {
    struct Row {
        const char* name;
        Lengths lengths;
        int32_t rootBits;
        int16_t result;
        int32_t bitsOut;  // the width to decode with
    };
    const Row rows[] = {
        {"a single code of length 1 counts as complete", {0, 1}, 9, kTableComplete, 1},
        {"a single code of length 4 is incomplete, in a root raised to 4",
         {0, 0, 4},
         2,
         kTableIncomplete,
         4},
        {"every length 0: no table, width 0", Lengths(30, 0), 6, kTableComplete, 0},
        {"a root narrower than the shortest code is raised",
         {3, 3, 3, 3, 3, 3, 3, 3},
         1,
         kTableComplete,
         3},
        {"a root wider than the longest code is lowered", {1, 2, 2}, 9, kTableComplete, 2},
        {"a length of 17", {1, 17}, 9, kTableOversubscribed, 9},
        {"289 symbols", Lengths(289, 9), 9, kTableOversubscribed, 9},
        {"16-bit codes under a 1-bit root",
         [] {
             Lengths l;
             for (uint32_t i = 1; i <= 16; ++i) l.push_back(i);
             l.push_back(16);
             return l;
         }(),
         1, kTableComplete, 1},
    };
    for (const Row& row : rows) {
        const Built built = Build(row.lengths, row.rootBits);
        EXPECT_EQ(built.result, row.result) << row.name;
        EXPECT_EQ(built.bits, row.bitsOut) << row.name;
        const bool anyCode =
            std::any_of(row.lengths.begin(), row.lengths.end(), [](uint32_t l) { return l != 0; });
        if (built.result <= kTableIncomplete && anyCode)
            ExpectDecodes(row.lengths, built, row.name);
        if (!anyCode || built.result == kTableOversubscribed) {
            EXPECT_EQ(built.table, nullptr) << row.name;
        }
    }
}

TEST(HuffmanTable, ARoomTooSmallIsRefusedWithoutWritingPastIt) {
    std::mt19937 rng(5);
    for (int round = 0; round < 50; ++round) {
        const Lengths lengths = RandomComplete(rng, 2 + rng() % 286, 288, 15, round % 2 == 0);
        const int32_t rootBits = 1 + static_cast<int32_t>(rng() % 15);
        const std::string name =
            "round " + std::to_string(round) + ": " + Describe(lengths, rootBits);
        const uint32_t needed = EntriesUsed(Build(lengths, rootBits));
        const Built exact = Build(lengths, rootBits, needed);
        EXPECT_EQ(exact.result, kTableComplete) << name << " in " << needed << " entries";
        ExpectDecodes(lengths, exact, name + " in exactly its room");
        const Built tight = Build(lengths, rootBits, needed - 1);  // Build checks the guard
        EXPECT_EQ(tight.result, kTableNoRoom) << name << " in " << needed - 1 << " entries";
        EXPECT_EQ(tight.table, nullptr) << name;
    }
}

// The most entries BuildHuffmanTable takes for a complete code of at most `symbols` codes of
// at most maxLength bits under a root of rootBits bits, over every such code. The codes are
// placed length by length, as the canonical order places them: at length d, `left` slots of
// that length are free (the next at 2^d - left) and r symbols unused. A table of a level
// below the root ends where the slot of its prefix fills up; its size is 2 to the depth of
// that last code below the prefix, at most 2^rootBits. The root is 2^rootBits, or 2^g for a
// code whose longest length g is shorter. The root must be at least as wide as the shortest
// code can be (2^rootBits >= symbols), so that it is never raised.
class WorstCase {
public:
    WorstCase(int symbols, int rootBits, int maxLength)
        : symbols_(symbols),
          root_(rootBits),
          maxLength_(maxLength),
          memo_(static_cast<size_t>(maxLength + 1) * (symbols + 1) * (symbols + 1), kUnknown) {
        EXPECT_GE(1 << rootBits, symbols);
    }
    int64_t Entries() { return Best(1, symbols_, 2); }

private:
    static constexpr int64_t kUnknown = -2;
    static constexpr int64_t kImpossible = -1;

    int64_t Best(int d, int r, int left) {
        if (left > r) return kImpossible;  // each free slot wants a code of its own at least
        int64_t& memo =
            memo_[(static_cast<size_t>(d) * (symbols_ + 1) + r) * (symbols_ + 1) + left];
        if (memo != kUnknown) return memo;
        const int64_t pos = (int64_t{1} << d) - left;
        int64_t best = kImpossible;
        for (int c = 0; c <= left; ++c) {
            int64_t ended = 0;  // entries of the sub-tables whose prefixes these codes fill up
            for (int w = root_; w < d; w += root_) {
                const int64_t slots = int64_t{1} << (d - w);  // a prefix's slots at length d
                ended += ((pos + c) / slots - pos / slots) << std::min(d - w, root_);
            }
            int64_t rest;
            if (c == left) {
                rest = int64_t{1} << std::min(d, root_);
            } else if (d < maxLength_) {
                rest = Best(d + 1, r - c, 2 * (left - c));
            } else {
                rest = kImpossible;
            }
            if (rest != kImpossible) best = std::max(best, ended + rest);
        }
        memo = best;
        return best;
    }

    int symbols_, root_, maxLength_;
    std::vector<int64_t> memo_;
};

// Every complete code of at most `symbols` codes of up to maxLength bits, by its counts per
// length, the lengths dealt to the first symbols.
void EachCompleteCode(int symbols, int maxLength,
                      const std::function<void(const Lengths&)>& visit) {
    std::vector<uint32_t> counts(static_cast<size_t>(maxLength) + 1, 0);
    std::function<void(int, int, int)> place = [&](int d, int r, int left) {
        if (left > r) return;  // too few symbols left to fill the free slots
        for (int c = 0; c <= std::min(r, left); ++c) {
            counts[static_cast<size_t>(d)] = static_cast<uint32_t>(c);
            if (c == left) {
                Lengths lengths;
                for (int l = 1; l <= d; ++l)
                    lengths.insert(lengths.end(), counts[static_cast<size_t>(l)], l);
                if (lengths.size() >= 2) visit(lengths);
            } else if (d < maxLength) {
                place(d + 1, r - c, 2 * (left - c));
            }
        }
        counts[static_cast<size_t>(d)] = 0;
    };
    place(1, symbols, 2);
}

TEST(HuffmanTable, WorstCaseAgreesWithTheBuilderOnSmallCodes) {
    struct Row {
        int symbols, rootBits, maxLength;
    };
    // Narrow roots, so that codes go three and four levels deep.
    for (const Row row : {Row{8, 3, 10}, Row{11, 4, 12}, Row{16, 4, 15}}) {
        const std::string name = std::to_string(row.symbols) + " symbols, root " +
                                 std::to_string(row.rootBits) + ", up to " +
                                 std::to_string(row.maxLength) + " bits";
        uint32_t most = 0;
        int codes = 0;
        EachCompleteCode(row.symbols, row.maxLength, [&](const Lengths& lengths) {
            const Built built = Build(lengths, row.rootBits, 1024);
            ASSERT_EQ(built.result, kTableComplete) << name;
            most = std::max(most, EntriesUsed(built));
            ++codes;
        });
        EXPECT_GT(codes, 3) << name;
        EXPECT_EQ(WorstCase(row.symbols, row.rootBits, row.maxLength).Entries(), most) << name;
    }
}

TEST(HuffmanTable, RoomsHoldTheLargestTablesOfEveryCode) {
    // A block's codes: at most 286 literal/length and 30 distance symbols of up to 15 bits,
    // and 19 code-length symbols of up to 7 bits (built in the literal/length room).
    EXPECT_EQ(WorstCase(286, kDynamicLiteralBits, 15).Entries(), kLiteralRoom);
    EXPECT_EQ(WorstCase(30, kDynamicDistanceBits, 15).Entries(), kDistanceRoom);
    EXPECT_LE(WorstCase(19, kCodeLengthBits, 7).Entries(), kLiteralRoom);
}

}  // namespace

namespace {

// The symbol whose code each pattern of `bits` bits begins with (-1: a free pattern, or one
// that begins a longer code), and that code's length.
struct Prefixed {
    std::vector<int32_t> symbol;
    std::vector<uint32_t> length;
};

Prefixed CodesByPattern(const Lengths& lengths, uint32_t bits) {
    Prefixed out{std::vector<int32_t>(size_t{1} << bits, -1),
                 std::vector<uint32_t>(size_t{1} << bits, 0)};
    std::vector<uint32_t> next = FirstCodes(lengths);
    for (uint32_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const uint32_t length = lengths[symbol];
        if (length == 0) continue;
        const uint32_t reversed = Reverse(next[length]++, length);
        if (length > bits) continue;
        for (uint32_t high = 0; high < (1u << (bits - length)); ++high) {
            out.symbol[reversed | high << length] = static_cast<int32_t>(symbol);
            out.length[reversed | high << length] = length;
        }
    }
    return out;
}

// How far the byte-wise decoder's needs reach on its way to the code that pattern begins
// with: its root width, or the bits of the links it takes and the width of its last table.
uint32_t Need(const Built& built, uint32_t pattern) {
    const HuffEntry* entry = &built.table[pattern & kBitMasks[built.bits]];
    uint32_t need = static_cast<uint32_t>(built.bits);
    uint32_t taken = 0;
    while (entry->op > kOpLiteral && entry->op != kOpInvalid) {
        taken += entry->bits;
        const uint32_t sub = entry->op - kOpLiteral;
        need = taken + sub;
        entry = &SubTable(entry)[(pattern >> taken) & kBitMasks[sub]];
    }
    return need;
}

// Checks every entry of the wide table against the code its index begins with, as the
// FastCodeTable layout describes it.
void ExpectWide(const Lengths& lengths, const Built& built, int32_t wideBits, uint32_t simpleCount,
                const std::string& name) {
    ASSERT_EQ(built.wide.size(), size_t{1} << wideBits) << name;
    const Prefixed codes = CodesByPattern(lengths, static_cast<uint32_t>(wideBits));
    int failures = 0;
    for (uint32_t index = 0; index < built.wide.size() && failures < 5; ++index) {
        uint32_t expected = kFastSlow;
        const int32_t symbol = codes.symbol[index];
        if (symbol >= 0 && built.bits <= wideBits) {
            const uint32_t length = codes.length[index];
            const uint32_t need = Need(built, index);
            const uint32_t s = static_cast<uint32_t>(symbol);
            uint32_t kind = 0, value = kValues.bases[s], step = length, own = length;
            if (s < simpleCount) {
                kind = s < 256 ? kFastLiteral : kFastEnd;
                value = s;
            } else {
                const uint32_t extra = kValues.extra[s - simpleCount];
                step += extra;
                value = kValues.bases[s - simpleCount];
                // A length (a base symbol beside plain ones) with extra bits: with them in the
                // entry where they fit the wide table, else marked to take them.
                if (simpleCount != 0 && extra != 0) {
                    if (step <= static_cast<uint32_t>(wideBits)) {
                        value += (index >> length) & ((1u << extra) - 1);
                        own = step;
                    } else {
                        kind = kFastExtra;
                    }
                }
            }
            const uint32_t reach = need > step ? need - step : 0;
            if (need - length <= 15) expected = kind | value << 16 | reach << 12 | own << 8 | step;
        }
        if (built.wide[index] != expected) {
            ADD_FAILURE() << name << ": wide entry " << index << " is " << std::hex
                          << built.wide[index] << ", should be " << expected << std::dec
                          << " (symbol " << symbol << ")";
            ++failures;
        }
    }
}

TEST(HuffmanTable, WideTableMatchesTheCodes) {
    struct Widths {
        int32_t rootBits, wideBits;
        uint32_t count, simpleCount;
    };
    // The engine's pairs (dynamic and fixed literal/length and distance codes), then others:
    // codes three levels deep within the wide table, and a root wider than the wide table.
    const Widths widths[] = {{9, kFastLiteralBits, 286, 257},
                             {6, kFastDistanceBits, 30, 0},
                             {7, kFastLiteralBits, 288, 257},
                             {5, kFastDistanceBits, 30, 0},
                             {3, 11, 288, 257},
                             {4, 13, 60, 0},
                             {10, 8, 200, 0}};
    std::mt19937 rng(1234);
    for (int round = 0; round < 280; ++round) {
        const Widths& wd = widths[round % 7];
        const uint32_t n = 2 + rng() % (wd.count - 1);
        const Lengths lengths = RandomComplete(rng, n, wd.count, 1 + rng() % 15, round % 2 == 0);
        const std::string name = "round " + std::to_string(round) + ", wide " +
                                 std::to_string(wd.wideBits) + ": " +
                                 Describe(lengths, wd.rootBits);
        BuildOptions options;
        options.wideBits = wd.wideBits;
        options.simpleCount = wd.simpleCount;
        const Built built = Build(lengths, wd.rootBits, options);
        ASSERT_EQ(built.result, kTableComplete) << name;
        ExpectWide(lengths, built, wd.wideBits, wd.simpleCount, name);
    }
    // No code at all: every wide entry slow. An incomplete set in the root: its free codes slow.
    BuildOptions options;
    options.wideBits = 8;
    const Lengths none(30, 0);
    ExpectWide(none, Build(none, 6, options), 8, 0, "all lengths 0");
    const Lengths fixedDistance(30, 5);
    const Built fixed = Build(fixedDistance, 5, options);
    EXPECT_EQ(fixed.result, kTableIncomplete);
    ExpectWide(fixedDistance, fixed, 8, 0, "the fixed distance code");
}

}  // namespace
