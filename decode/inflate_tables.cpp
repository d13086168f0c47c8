// Decoding tables for the Huffman codes of Deflate.
//
// A code is decoded by looking up the low bits of the bit buffer in its root table; codes
// longer than the root's width go through sub-tables indexed by further bits, linked from the
// root (or from a sub-table, for a third level and more). Codes are kept bit-reversed, in the
// order in which their bits arrive. All tables of one code lie in the room the caller gives,
// the root first and every sub-table after the table that links to it. Beside them the
// builder can make the fast path's wide table of the same code (FastCodeTable).
#include <string.h>

#include <bit>

#include "decode/inflate.h"

namespace {

constexpr int kMaxLevels = kMaxCodeBits + 1;  // table levels, at one code bit each at worst

/* The code after code among the codes of length bits, both bit-reversed: the run of ones at
   the top of the reversed code (the low end of the code as RFC 1951 writes it) turns to
   zeros and the zero below it to a one. After the last code it gives 0. */
inline uint32_t NextCode(uint32_t code, int length) {
    const uint32_t zeros = ~code & ((1u << length) - 1);
    if (zeros == 0) return 0;
    const uint32_t bit = 1u << (std::bit_width(zeros) - 1);  // the highest zero
    return (code & (bit - 1)) | bit;
}

/* Doubles the first filled entries of a table whose index bits are being widened by one:
   every entry made so far then stands at both indexes that its bits decide. */
template <typename Entry>
void Double(Entry* table, uint32_t filled) {
    memcpy(table + filled, table, filled * sizeof(Entry));
}

/* Calls visit(q, symbol) once for every symbol below count, where q (0..3) is the quarter of
   the symbols it lies in, taking the four quarters in turn: a count or a slot kept per quarter
   then makes four chains of updates that do not wait for one another (one chain waits at
   every symbol whose length equals the one before, as a store is read back, and runs of equal
   lengths are common). */
template <typename Visit>
inline __attribute__((always_inline)) void ByQuarters(uint32_t count, Visit visit) {
    const uint32_t start[5] = {0, count / 4, count / 2, count * 3 / 4, count};
    const uint32_t shortest = start[1];  // no quarter holds fewer symbols
    for (uint32_t i = 0; i < shortest; ++i) {
        visit(0, i);
        visit(1, start[1] + i);
        visit(2, start[2] + i);
        visit(3, start[3] + i);
    }
    for (uint32_t q = 0; q < 4; ++q) {
        for (uint32_t symbol = start[q] + shortest; symbol < start[q + 1]; ++symbol)
            visit(q, symbol);
    }
}

/* Sets all size entries (a power of two) of a wide table to kFastSlow. */
void AllSlow(uint32_t* wide, uint32_t size) {
    wide[0] = kFastSlow;
    for (uint32_t filled = 1; filled < size; filled <<= 1) Double(wide, filled);
}

}  // namespace

/* Format notes: RFC 1951 gives each symbol a code of its length, the codes of one length in
   the order of their symbols, shorter codes before longer ones (canonical codes). A set is
   over-subscribed when its lengths claim more codes than there are, incomplete when codes are
   left over.

   The root and the wide table are made length by length: each code is entered once, at its
   bit-reversed code, into the part of the table that indexes that many bits, and the part is
   doubled before the next length, so that a shorter code stands at every index it decides.
   Indexes left to longer codes are all written over at a later length (the wide table's last
   ones, under codes longer than it, with kFastSlow).

   Sizing of sub-tables: a table made for the codes behind one prefix starts with the index
   bits of its first code and grows, up to the root width and the longest code, while the
   codes of the next lengths cannot fill it; so it is as wide as the longest code behind its
   prefix needs, and never wider than the root. A table that holds links is therefore always
   of the root width l, which is what the links' `bits` say. When a new prefix starts with a
   code more than l bits deeper than the table above (possible from the third level on, and
   with a narrow root), the table is of width l at once, and the loop makes the next level.

   Every index of every table holds an entry: the codes of a complete set fill their tables
   exactly, and the free codes of an incomplete set that fits the root are entered as
   invalid entries. */
int16_t BuildHuffmanTable(const uint32_t* lengths, uint32_t count, uint32_t simpleCount,
                          const uint16_t* bases, const uint16_t* extraBits, HuffEntry* room,
                          uint32_t roomSize, uint32_t* wide, int32_t wideBits, HuffEntry** table,
                          int32_t* lookupBits) {
    *table = nullptr;
    if (count > kMaxSymbols) return kTableOversubscribed;

    // Codes of each length in each quarter of the symbols; a length above kMaxCodeBits is
    // counted in the slot behind them, and refused.
    uint32_t quarterCount[4][kMaxCodeBits + 2] = {};
    ByQuarters(
        count, [&](uint32_t q, uint32_t symbol) __attribute__((always_inline)) {
            const uint32_t length = lengths[symbol];
            ++quarterCount[q][length < kMaxCodeBits + 1 ? length : kMaxCodeBits + 1];
        });
    uint32_t c[kMaxCodeBits + 1];  // number of codes of each length
    for (int j = 0; j <= kMaxCodeBits + 1; ++j) {
        const uint32_t total =
            quarterCount[0][j] + quarterCount[1][j] + quarterCount[2][j] + quarterCount[3][j];
        if (j > kMaxCodeBits) {
            if (total != 0) return kTableOversubscribed;
        } else {
            c[j] = total;
        }
    }
    const uint32_t wideSize = wide != nullptr ? 1u << wideBits : 0;  // entries of the wide table
    if (c[0] == count) {
        *lookupBits = 0;
        if (wide != nullptr) AllSlow(wide, wideSize);
        return kTableComplete;
    }

    int k = 1;  // shortest code length
    while (c[k] == 0) ++k;
    int g = kMaxCodeBits;  // longest code length
    while (c[g] == 0) --g;
    int l = *lookupBits;  // root width
    if (l < k) l = k;
    if (l > g) l = g;
    *lookupBits = l;

    int32_t left = 1;  // free codes at the length reached, at most 2^16
    for (int j = 1; j <= g; ++j) {
        left = 2 * left - static_cast<int32_t>(c[j]);
        if (left < 0) return kTableOversubscribed;
    }
    const int16_t result = (left != 0 && g != 1) ? kTableIncomplete : kTableComplete;
    if (left != 0 && g > l) return result;  // free codes behind sub-tables: nothing built
    c[g] += static_cast<uint32_t>(left);    // the free codes, entered as invalid

    const uint32_t rootSize = 1u << l;
    if (rootSize > roomSize) return kTableNoRoom;
    if (l > wideBits && wide != nullptr) {
        // A root wider than the wide table: every code goes through the HuffEntry tables.
        AllSlow(wide, wideSize);
        wide = nullptr;
    }

    // Every symbol by its length, the uncoded ones (length 0) first, with no branch on the
    // length (which the data decides); the coded ones follow from v[c[0]] on. Within a length
    // the symbols of each quarter follow those of the quarters before it.
    uint32_t x[4][kMaxCodeBits + 1];  // next slot in v of each length, for each quarter
    uint32_t slot = 0;
    for (int j = 0; j <= kMaxCodeBits; ++j) {
        for (int q = 0; q < 4; ++q) {
            x[q][j] = slot;
            slot += quarterCount[q][j];
        }
    }
    uint16_t v[kMaxSymbols];  // symbols by length, by value within a length
    ByQuarters(
        count, [&](uint32_t q, uint32_t symbol) __attribute__((always_inline)) {
            v[x[q][lengths[symbol]]++] = static_cast<uint16_t>(symbol);
        });

    uint32_t code = 0;       // current code, bit-reversed
    uint32_t p = c[0];       // next coded symbol of v
    HuffEntry entry{};       // the entry being made
    uint32_t wideEntry = 0;  // and its wide entry
    // The lengths of a literal/length code (the base symbols of a code that has plain ones
    // too) whose extra bits fit the wide table with their code, to be entered there for every
    // value of the extra bits at the width of both, when the codes of that length are made and
    // before the doubling copies them on (see kFastExtra). Chained by that width.
    struct Folded {
        uint32_t entry;  // the wide entry with the extra bits 0
        uint32_t code;
        uint32_t codeBits;
        int32_t next;  // the next one of the same width, or -1
    };
    Folded folded[kMaxSymbols - 256];    // at most one for each base symbol
    int32_t foldedAt[kMaxCodeBits + 1];  // the first of each width, or -1
    uint32_t foldedCount = 0;
    const bool foldLengths = wide != nullptr && simpleCount != 0;
    if (foldLengths) {
        for (int j = 0; j <= kMaxCodeBits; ++j) foldedAt[j] = -1;
    }
    uint32_t foldExtra = 0;  // extra bits of the entry just made when it is to be folded
    // Makes entry for the next symbol of v, a code of length bits of which bits lie in its
    // table, and its wide entry, where the needs of the byte-wise decoder on its way through
    // the tables reach need bits (at most 15 past the code, or the code is left to the
    // HuffEntry tables).
    auto makeEntry = [&](uint32_t length, uint32_t bits, uint32_t need)
        __attribute__((always_inline)) {
        const uint32_t reach = need - length;
        uint32_t op = kOpInvalid;  // a free code of an incomplete set, unless a symbol is left
        uint32_t value = 0;
        wideEntry = kFastSlow;
        foldExtra = 0;
        if (p < count) {
            const uint32_t symbol = v[p++];
            if (symbol < simpleCount) {
                op = symbol < 256 ? kOpLiteral : kOpEndOfBlock;
                value = symbol;
                if (reach <= 15) {
                    wideEntry = (symbol < 256 ? kFastLiteral : kFastEnd) | symbol << 16 |
                                reach << 12 | length << 8 | length;
                }
            } else {
                op = extraBits[symbol - simpleCount];
                value = bases[symbol - simpleCount];
                const uint32_t step = length + op;  // the extra bits taken with the code
                const uint32_t past = need > step ? need - step : 0;
                if (reach <= 15 && op != kOpInvalid) {
                    wideEntry = value << 16 | past << 12 | length << 8 | step;
                    if (foldLengths && op != 0) {
                        if (step <= static_cast<uint32_t>(wideBits)) {
                            foldExtra = op;
                            wideEntry = value << 16 | past << 12 | step << 8 | step;
                        } else {
                            wideEntry |= kFastExtra;
                        }
                    }
                }
            }
        }
        // Made whole at once: a field at a time would be a byte store each, read back as one.
        entry = HuffEntry{static_cast<uint8_t>(op), static_cast<uint8_t>(bits),
                          static_cast<uint16_t>(value)};
    };
    uint32_t wideFilled = 1u << k;  // entries of the wide table made so far
    // The codes of length len are all made: the parts of the root and the wide table that
    // index len bits are doubled for the next length. Once the wide table's width is reached,
    // its indexes that are left lead to longer codes.
    // Keeps the length just made, a code of codeBits, for its width.
    auto fold = [&](uint32_t codeBits) {
        const uint32_t width = codeBits + foldExtra;
        folded[foldedCount] = {wideEntry, code, codeBits, foldedAt[width]};
        foldedAt[width] = static_cast<int32_t>(foldedCount++);
    };
    // Enters the lengths of a width at every value of their extra bits.
    auto placeFolded = [&](int width) {
        for (int32_t f = foldedAt[width]; f >= 0; f = folded[f].next) {
            const Folded& length = folded[f];
            const uint32_t values = 1u << (width - static_cast<int>(length.codeBits));
            for (uint32_t x = 0; x < values; ++x)
                wide[length.code | x << length.codeBits] = length.entry + (x << 16);
        }
    };
    auto lengthDone = [&](int len) __attribute__((always_inline)) {
        if (len < l) Double(room, 1u << len);
        if (wide == nullptr) return;
        if (foldLengths && len <= wideBits) placeFolded(len);
        if (len < wideBits) {
            Double(wide, wideFilled);
            wideFilled <<= 1;
        } else if (len == wideBits && len < g) {
            uint32_t rest = code;
            do {
                wide[rest] = kFastSlow;
                rest = NextCode(rest, wideBits);
            } while (rest != 0);
        }
    };

    // The root's codes: entered once each at their code, the root doubled under them.
    for (; k <= l; ++k) {
        for (uint32_t r = c[k]; r > 0; --r) {
            makeEntry(static_cast<uint32_t>(k), static_cast<uint32_t>(k), static_cast<uint32_t>(l));
            room[code] = entry;
            if (wide != nullptr) {
                wide[code] = wideEntry;
                if (foldExtra != 0) fold(static_cast<uint32_t>(k));
            }
            code = NextCode(code, k);
        }
        lengthDone(k);
    }

    // The longer codes, in sub-tables under the root.
    int h = 0;                    // level of the current table, 0 for the root
    int w = 0;                    // code bits resolved by the tables above the current one
    uint32_t used = rootSize;     // entries of room taken
    HuffEntry* u[kMaxLevels];     // table of each level
    uint32_t size[kMaxLevels];    // entries of each level's table
    int indexBits[kMaxLevels];    // index bits of each level's table
    uint32_t prefix[kMaxLevels];  // code prefix each level's table was made at
    u[0] = room;
    size[0] = rootSize;
    indexBits[0] = l;
    prefix[0] = 0;
    for (int len = k; len <= g; ++len) {
        for (uint32_t r = c[len]; r > 0; --r) {  // r: codes of length len left, this one included
            while (len > w + l) {
                ++h;
                w += l;
                int j = len - w;  // index bits of the new table
                if (j > l) {
                    j = l;  // its first code lies deeper still: a table of links
                } else {
                    const int m = (g - w < l) ? g - w : l;  // the most index bits it may have
                    uint32_t f = 1u << j;                   // its slots at length w + j
                    if (f > r) {
                        f -= r;
                        while (j < m) {
                            ++j;
                            if (j == m) break;
                            f <<= 1;
                            if (f <= c[w + j]) break;
                            f -= c[w + j];
                        }
                    }
                }
                const uint32_t z = 1u << j;
                if (z > roomSize - used) return kTableNoRoom;
                u[h] = room + used;
                size[h] = z;
                indexBits[h] = j;
                used += z;
                // The first code behind a prefix has only zeros past it, so the link's index
                // lies inside the table above; checked all the same, since a write outside it
                // would land in another table.
                const uint32_t index = code >> (w - l);
                if (index >= size[h - 1]) return kTableNoRoom;
                HuffEntry* link = &u[h - 1][index];
                const uintptr_t distance = static_cast<uintptr_t>(u[h] - link);
                if (distance > 0xFFFF) return kTableNoRoom;
                prefix[h] = code;
                link->op = static_cast<uint8_t>(kOpLiteral + j);
                link->bits = static_cast<uint8_t>(l);
                link->value = static_cast<uint16_t>(distance);
            }

            // The byte-wise decoder's farthest need is its last table's width.
            makeEntry(static_cast<uint32_t>(len), static_cast<uint32_t>(len - w),
                      static_cast<uint32_t>(w + indexBits[h]));
            HuffEntry* const current = u[h];
            const uint32_t step = 1u << (len - w);
            for (uint32_t i = code >> w; i < size[h]; i += step) current[i] = entry;
            if (wide != nullptr && len <= wideBits) {
                wide[code] = wideEntry;
                if (foldExtra != 0) fold(static_cast<uint32_t>(len));
            }

            code = NextCode(code, len);
            while ((code & ((1u << w) - 1)) != prefix[h]) {  // leave the tables that are full
                --h;
                w -= l;
            }
        }
        lengthDone(len);
    }
    if (wide != nullptr) {
        // The widths past the longest code: their folded lengths placed, the table doubled up
        // to its own width.
        for (int width = g + 1; width <= wideBits; ++width) {
            if (foldLengths) placeFolded(width);
            if (wideFilled < wideSize) {
                Double(wide, wideFilled);
                wideFilled <<= 1;
            }
        }
    }
    *table = room;
    return result;
}
