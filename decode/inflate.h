// The inflate engine: Deflate data (RFC 1951) of one archive member, taken byte by byte from
// NextInputByte and written through the 32768-byte window to the member's output file.
//
// Result codes of the block decoders (InflateBlock, InflateStored, InflateFixed,
// InflateDynamic); InflateMember only asks whether a block gave 0:
//
//   0  kInflateOk        the block ended normally
//   1  kInflateBadData   invalid code, stored length check failed, header counts out of range,
//                        repeat beyond the code-length count, incomplete code set where none
//                        is allowed, distance before the member's first byte, input ended;
//                        also any nonzero result of InflateCodes in a fixed or dynamic block,
//                        a cancel seen there included
//   2  kInflateBadKind   block type 3, or an over-subscribed code set
//   3  kInflateStopped   cancelRequested (or a failed write) seen while reading a block
//                        header, a stored block or the code lengths; a code whose tables do
//                        not fit their room (no code of a valid block: see kLiteralRoom)
#pragma once

#include <stdint.h>

#include <array>

#include "decode/inflate_io.h"

constexpr int16_t kInflateOk = 0;
constexpr int16_t kInflateBadData = 1;
constexpr int16_t kInflateBadKind = 2;
constexpr int16_t kInflateStopped = 3;
// Not a block result: InflateCodes and its fast path hand the decoding back to their caller.
constexpr int16_t kInflateMore = -1;

// Results of BuildHuffmanTable.
constexpr int16_t kTableComplete = 0;
constexpr int16_t kTableIncomplete = 1;
constexpr int16_t kTableOversubscribed = 2;
constexpr int16_t kTableNoRoom = 3;  // the tables would not fit the room given for them

// Values of HuffEntry::op besides 0..13 (a base with that many extra bits).
constexpr uint8_t kOpEndOfBlock = 15;
constexpr uint8_t kOpLiteral = 16;  // also a plain symbol of the code-length code
constexpr uint8_t kOpInvalid = 99;  // above 16 otherwise: link to a sub-table of op - 16 bits

constexpr int kMaxCodeBits = 16;       // longest code length a table is built for
constexpr uint32_t kMaxSymbols = 288;  // symbols of the largest code (fixed literal/length)

// Lookup widths of the root tables.
constexpr int32_t kDynamicLiteralBits = 9;
constexpr int32_t kDynamicDistanceBits = 6;
constexpr int32_t kFixedLiteralBits = 7;
constexpr int32_t kFixedDistanceBits = 5;
constexpr int32_t kCodeLengthBits = 7;

// Entry i is 2^i - 1.
constexpr std::array<uint32_t, kMaxCodeBits + 1> kBitMasks = [] {
    std::array<uint32_t, kMaxCodeBits + 1> masks{};
    for (int i = 0; i <= kMaxCodeBits; ++i) masks[i] = (1u << i) - 1;
    return masks;
}();

// One entry of a decoding table. The tables of one code lie in one array, the root first;
// each sub-table lies after the entry that links to it, which holds the distance to it.
struct HuffEntry {
    uint8_t op;      // 0..13 extra bits, 15 end of block, 16 literal, 99 invalid, else a link
    uint8_t bits;    // code bits this entry takes at its table level
    uint16_t value;  // literal byte, symbol, length base or distance base; for a link, the
                     // number of entries from this one to its sub-table
};

// The sub-table a link entry leads to.
inline const HuffEntry* SubTable(const HuffEntry* link) {
    return link + link->value;
}

// Room for the tables of the codes a block declares, at the engine's root widths: the most
// that any code of up to 15 bits needs (286 literal/length symbols under a 9-bit root, 30
// distance symbols under a 6-bit root; tests/decode/huffman_table_test.cpp works these out
// over every possible code). The code-length code (19 symbols of up to 7 bits under a 7-bit
// root: 128 entries at most) is built in the literal/length room, before that code is.
constexpr uint32_t kLiteralRoom = 852;
constexpr uint32_t kDistanceRoom = 154;

// The fast path's own view of a block's codes: one 32-bit entry per index of a wider root,
// made with the HuffEntry tables, so that codes up to that width take one lookup, and a
// length or distance takes its extra bits in the same step. An entry holds the bits the step
// takes (kFastTaken: the code, with the extra bits of a length or distance), the code's own
// bits (8..11), how many bits past the step the byte-wise decoder's needs reach (12..15), the
// literal byte, length base or distance base (16..30), and what the code stands for: a
// literal (kFastLiteral), the end of the block (kFastEnd), anything else through the
// HuffEntry tables (kFastSlow: a code longer than the wide root, or an invalid one), else a
// length or a distance.
// A length whose code and extra bits fit the wide root together stands at each index with
// the length itself (the base with those extra bits) as its value, and its own bits given as
// all the bits of the step, so that no extra bits are left to take; one whose extra bits do
// not fit is marked kFastExtra (in the value's bits: a length needs 9 of them) and takes them.
constexpr int32_t kFastLiteralBits = 11;
constexpr int32_t kFastDistanceBits = 9;
constexpr uint32_t kFastTaken = 0x3F;
constexpr uint32_t kFastSlow = 1u << 6;
constexpr uint32_t kFastEnd = 1u << 7;
constexpr uint32_t kFastExtra = 1u << 30;
constexpr uint32_t kFastLengthMask = kFastExtra / 0x10000 - 1;  // a length's value bits
constexpr uint32_t kFastLiteral = 1u << 31;
constexpr uint32_t kFastDistanceOffset = 1u << kFastLiteralBits;  // where the distances start
struct FastCodeTable {
    // The literal/length entries, then the distance entries (one array, one base pointer).
    uint32_t entries[kFastDistanceOffset + (1u << kFastDistanceBits)];
    int16_t
        fixedCodes;  // 1 for the fixed codes, whose blocks the fast path takes one after another
};

// The tables of a dynamic block, taken with the member's state and used again by every
// dynamic block of the member. (The fixed codes' tables are made once per run.)
struct InflateTables {
    HuffEntry literals[kLiteralRoom];    // the literal/length code; first the code-length code
    HuffEntry distances[kDistanceRoom];  // the distance code
    FastCodeTable fast;                  // the wide table of both
    int16_t shortBlocks;  // 1 after a dynamic block of fewer than kShortBlockCodes codes
};
// A dynamic block after one of fewer codes than this starts without the wide table and takes
// this many codes the byte-wise way before it asks for it.
constexpr int32_t kShortBlockCodes = 16;

// Inflates the member that ExtractMember has prepared (archive at its data, input counters
// set). Returns 1 when its last block has ended and the window is written, 0 on bad data, no
// memory, a failed read or write, or cancelRequested.
int16_t InflateMember();

// Reads one block header and decodes the block; *last is 1 for the member's last block.
// A dynamic block builds its codes in tables.
int16_t InflateBlock(InflateState* state, InflateTables* tables, int32_t* last);
int16_t InflateStored(InflateState* state);
int16_t InflateFixed(InflateState* state);
int16_t InflateDynamic(InflateState* state, InflateTables* tables);

// Decodes literals and matches until the end-of-block code; fastTable is the wide table of
// the two codes, for the fast path. Returns 0 at the end of the block, 1 on an invalid
// code (or distance, or end of input), 3 when stopped. Without a wide table (null) it takes
// kShortBlockCodes codes and then, if the fast path may run, returns kInflateMore with its
// state written back, for the caller to make the wide table and call again.
int16_t InflateCodes(InflateState* state, const HuffEntry* literalTable,
                     const HuffEntry* distanceTable, int32_t literalBits, int32_t distanceBits,
                     FastCodeTable* fastTable);

// Builds the decoding tables of count code lengths (0..16 each, count at most 288) in the
// roomSize entries at room, the root table first, and, when wide is not null, the 2^wideBits
// entries of the fast path's wide table of the same code there (all kFastSlow for a code
// whose root is wider). Symbols below simpleCount are plain (below 256 a literal, 256 the end
// of block); the others take their base and extra-bit count from bases/extraBits at symbol -
// simpleCount. *lookupBits is the wanted root width (1..16) in and the width to decode with
// out: raised to the shortest code, lowered to the longest. *table is the root, or null when
// every length is 0 (width 0) and when nothing was built. A code set with free codes is built
// only when its longest code fits the root, with the free codes as invalid entries (a single
// code of length 1 counts as complete); any other incomplete set gets no table, as no block
// may use one.
int16_t BuildHuffmanTable(const uint32_t* lengths, uint32_t count, uint32_t simpleCount,
                          const uint16_t* bases, const uint16_t* extraBits, HuffEntry* room,
                          uint32_t roomSize, uint32_t* wide, int32_t wideBits, HuffEntry** table,
                          int32_t* lookupBits);

// The fast path of InflateCodes, used while the input buffer holds enough bytes well inside
// the member's limit (an encrypted member's bytes are plain there already). It works on
// InflateCodes' bit state and window position and leaves them, with inputIndex and inputConsumed,
// exactly as the byte-wise path would have them. Returns kInflateMore when InflateCodes is to go on
// by itself, else InflateCodes' result.
int16_t InflateCodesFast(InflateState* state, const HuffEntry* literalTable,
                         const HuffEntry* distanceTable, int32_t literalBits, int32_t distanceBits,
                         uint32_t* bitBuffer, uint32_t* bitCount, uint32_t* windowPos,
                         FastCodeTable* fastTable);
// 1 (the default): InflateCodes and InflateStored take their fast ways when they can; 0: the
// byte-wise way only. The two give the same output, input consumption and flushes; the switch
// exists so that tests and benchmarks can compare them.
extern int16_t inflateFastPath;
// Input bytes InflateCodes wants left in the buffer, and before the member's limit, before it
// takes the fast path.
constexpr int32_t kFastInputMinimum = 32;

// Input bytes of the member before its limit (negative past it), without overflow.
int64_t InputLeft();

// 1 when the engine is to stop: the user cancelled, or a write stored fewer bytes than asked.
int16_t StopRequested();
