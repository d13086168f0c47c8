// Decoding tables for the Huffman codes of Deflate.
//
// A code is decoded by looking up the low bits of the bit buffer in its root table; codes
// longer than the root's width go through sub-tables indexed by further bits, linked from the
// root (or from a sub-table, for a third level and more). Codes are kept bit-reversed, in the
// order in which their bits arrive. All tables of one code lie in the room the caller gives,
// the root first and every sub-table after the table that links to it.
#include "decode/inflate.h"

#include <string.h>

namespace {

constexpr int kMaxLevels = kMaxCodeBits + 1;  // table levels, at one code bit each at worst

}  // namespace

/* Format notes: RFC 1951 gives each symbol a code of its length, the codes of one length in
   the order of their symbols, shorter codes before longer ones (canonical codes). A set is
   over-subscribed when its lengths claim more codes than there are, incomplete when codes are
   left over.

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
                          uint32_t roomSize, HuffEntry** table, int32_t* lookupBits) {
    *table = nullptr;
    if (count > kMaxSymbols) return kTableOversubscribed;

    uint32_t c[kMaxCodeBits + 1] = {};  // number of codes of each length
    for (uint32_t i = 0; i < count; ++i) {
        if (lengths[i] > kMaxCodeBits) return kTableOversubscribed;
        ++c[lengths[i]];
    }
    if (c[0] == count) {
        *lookupBits = 0;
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

    int32_t free = 1;  // free codes at the length reached, at most 2^16
    for (int j = 1; j <= g; ++j) {
        free = 2 * free - static_cast<int32_t>(c[j]);
        if (free < 0) return kTableOversubscribed;
    }
    const int16_t result = (free != 0 && g != 1) ? kTableIncomplete : kTableComplete;
    if (free != 0 && g > l) return result;  // free codes behind sub-tables: nothing built
    c[g] += static_cast<uint32_t>(free);   // the free codes, entered as invalid

    uint32_t x[kMaxCodeBits + 2];  // first slot in v of each length
    x[1] = 0;
    for (int j = 1; j < g; ++j) x[j + 1] = x[j] + c[j];
    uint16_t v[kMaxSymbols];  // coded symbols by length, by value within a length
    const uint32_t coded = count - c[0];  // symbols with a nonzero length
    for (uint32_t symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] != 0) v[x[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }

    // The root first: the codes of each length up to its width are entered once each, at
    // their bit-reversed code, into the part of the root that indexes that many bits; the
    // part is then doubled for the next length, so that a shorter code stands at every index
    // it prefixes. Indexes left to longer codes (prefixes, or links later) are all written
    // over at a later length.
    const uint32_t rootSize = 1u << l;
    if (rootSize > roomSize) return kTableNoRoom;
    uint32_t code = 0;  // current code, bit-reversed
    uint32_t p = 0;     // next symbol of v
    HuffEntry entry{};  // the entry being made
    auto makeEntry = [&](int bits) {
        entry.bits = static_cast<uint8_t>(bits);
        if (p >= coded) {
            entry.op = kOpInvalid;  // a free code of an incomplete set
            return;
        }
        const uint32_t symbol = v[p++];
        if (symbol < simpleCount) {
            entry.op = symbol < 256 ? kOpLiteral : kOpEndOfBlock;
            entry.value = static_cast<uint16_t>(symbol);
        } else {
            entry.op = static_cast<uint8_t>(extraBits[symbol - simpleCount]);
            entry.value = bases[symbol - simpleCount];
        }
    };
    auto nextCode = [&](int length) {  // counting in bit-reversed order
        uint32_t bit = 1u << (length - 1);
        while (code & bit) {
            code ^= bit;
            bit >>= 1;
        }
        code ^= bit;
    };
    for (uint32_t filled = 1u << k;; filled <<= 1) {
        for (uint32_t r = c[k]; r > 0; --r) {
            makeEntry(k);
            room[code] = entry;
            nextCode(k);
        }
        if (k == l) break;
        memcpy(room + filled, room, filled * sizeof(HuffEntry));
        ++k;
    }
    ++k;

    // The longer codes, in sub-tables under the root.
    int h = 0;                    // level of the current table
    int w = 0;                    // code bits resolved by the tables above the current one
    uint32_t used = rootSize;     // entries of room taken
    HuffEntry* u[kMaxLevels];     // table of each level
    uint32_t size[kMaxLevels];    // entries of each level's table
    uint32_t prefix[kMaxLevels];  // code prefix each level's table was made at
    u[0] = room;
    size[0] = rootSize;
    prefix[0] = 0;

    for (; k <= g; ++k) {
        for (uint32_t r = c[k]; r > 0; --r) {  // r: codes of length k left, this one included
            while (k > w + l) {
                ++h;
                w += l;
                int j = k - w;  // index bits of the new table
                if (j > l) {
                    j = l;  // its first code lies deeper still: a table of links
                } else {
                    const int m = (g - w < l) ? g - w : l;  // the most index bits it may have
                    uint32_t f = 1u << j;                    // its slots at length w + j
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

            makeEntry(k - w);
            HuffEntry* const current = u[h];
            const uint32_t step = 1u << (k - w);
            for (uint32_t i = code >> w; i < size[h]; i += step) current[i] = entry;
            nextCode(k);
            while ((code & ((1u << w) - 1)) != prefix[h]) {  // leave the tables that are full
                --h;
                w -= l;
            }
        }
    }
    *table = room;
    return result;
}
