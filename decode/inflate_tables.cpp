// Decoding tables for the Huffman codes of Deflate.
//
// A code is decoded by looking up the low bits of the bit buffer in its root table; codes
// longer than the root's width go through sub-tables indexed by further bits, linked from the
// root (or from a sub-table, for a third level). Codes are kept bit-reversed, in the order in
// which their bits arrive. Each table is one heap block with a header entry in front that
// chains the blocks of one code, so that the code is given back from its root alone.
#include <stdlib.h>

#include "decode/inflate.h"

namespace {

constexpr int kMaxSymbols = 288;       // symbols of the largest code (fixed literal/length)
constexpr int kMaxLevels = kMaxCodeBits + 1;  // table levels, at one code bit each at worst

}  // namespace

/* Sizing of sub-tables: a table made for codes of length k starts with k - w index bits and
   grows, up to the root width and the longest code, while the codes of the next lengths cannot
   fill it; so a table is only as wide as the codes behind its prefix need. A table that holds
   links is always of the full width l, which is what the links' `bits` say.

   A code set with free codes (incomplete) is built with the free codes as invalid entries,
   so that every index of every table holds an entry. */
int16_t BuildHuffmanTable(InflateState* state, const uint32_t* lengths, uint32_t count,
                          uint32_t simpleCount, const uint16_t* bases, const uint16_t* extraBits,
                          HuffEntry** table, int32_t* lookupBits) {
    (void)state;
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

    int32_t y = 1 << k;  // free codes at the current length
    for (int j = k; j < g; ++j) {
        y -= static_cast<int32_t>(c[j]);
        if (y < 0) return kTableOversubscribed;
        y <<= 1;
    }
    y -= static_cast<int32_t>(c[g]);
    if (y < 0) return kTableOversubscribed;
    c[g] += static_cast<uint32_t>(y);

    uint32_t x[kMaxCodeBits + 2];  // first slot in v of each length
    x[1] = 0;
    for (int j = 1; j < g; ++j) x[j + 1] = x[j] + c[j];
    uint16_t v[kMaxSymbols];  // coded symbols by length, by value within a length
    const uint32_t coded = count - c[0];  // symbols with a nonzero length
    for (uint32_t symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] != 0) v[x[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }

    uint32_t code = 0;              // current code, bit-reversed
    int h = -1;                     // level of the current table
    int w = -l;                     // code bits resolved by the tables above the current one
    uint32_t p = 0;                 // next symbol of v
    uint32_t z = 0;                 // entries of the current table
    HuffEntry* u[kMaxLevels];       // table of each level
    uint32_t size[kMaxLevels];      // entries of each level's table
    uint32_t prefix[kMaxLevels];    // code prefix each level's table was made at
    prefix[0] = 0;
    HuffEntry** holder = table;     // where the next block made is linked in
    HuffEntry entry{};              // the entry being made

    for (; k <= g; ++k) {
        for (uint32_t r = c[k]; r > 0; --r) {  // r: codes of length k left, this one included
            while (k > w + l) {
                ++h;
                w += l;
                const int m = (g - w < l) ? g - w : l;  // the most index bits this table may have
                int j = k - w;
                uint32_t f = 1u << j;
                if (f > r) {
                    f -= r;
                    if (j < m) {
                        while (++j < m) {
                            f <<= 1;
                            if (f <= c[w + j]) break;
                            f -= c[w + j];
                        }
                    }
                }
                z = 1u << j;
                HuffEntry* block = static_cast<HuffEntry*>(malloc((z + 1) * sizeof(HuffEntry)));
                if (block == nullptr) {
                    FreeHuffmanTable(state, *table);
                    *table = nullptr;
                    return kTableNoMemory;
                }
                block[0].op = 0;
                block[0].bits = 0;
                block[0].next = nullptr;
                *holder = block + 1;
                holder = &block[0].next;
                u[h] = block + 1;
                size[h] = z;
                if (h > 0) {
                    // Only a code set no encoder makes could link from outside the table
                    // above; refuse it rather than write there.
                    if ((code >> (w - l)) >= size[h - 1]) {
                        FreeHuffmanTable(state, *table);
                        *table = nullptr;
                        return kTableOversubscribed;
                    }
                    prefix[h] = code;
                    HuffEntry link;
                    link.op = static_cast<uint8_t>(kOpLiteral + j);
                    link.bits = static_cast<uint8_t>(l);
                    link.next = u[h];
                    u[h - 1][code >> (w - l)] = link;
                }
            }

            entry.bits = static_cast<uint8_t>(k - w);
            if (p >= coded) {
                entry.op = kOpInvalid;  // a free code of an incomplete set
            } else {
                const uint32_t symbol = v[p++];
                if (symbol < simpleCount) {
                    entry.op = symbol < 256 ? kOpLiteral : kOpEndOfBlock;
                    entry.value = static_cast<uint16_t>(symbol);
                } else {
                    entry.op = static_cast<uint8_t>(extraBits[symbol - simpleCount]);
                    entry.value = bases[symbol - simpleCount];
                }
            }
            for (uint32_t i = code >> w; i < z; i += 1u << (k - w)) u[h][i] = entry;

            uint32_t bit = 1u << (k - 1);  // next code, counting in bit-reversed order
            while (code & bit) {
                code ^= bit;
                bit >>= 1;
            }
            code ^= bit;

            while ((code & ((1u << w) - 1)) != prefix[h]) {  // leave the tables that are full
                --h;
                w -= l;
            }
        }
    }
    return (y != 0 && g != 1) ? kTableIncomplete : kTableComplete;
}

int16_t FreeHuffmanTable(InflateState* state, HuffEntry* table) {
    (void)state;
    while (table != nullptr) {
        HuffEntry* header = table - 1;
        HuffEntry* next = header->next;
        free(header);
        table = next;
    }
    return 0;
}
