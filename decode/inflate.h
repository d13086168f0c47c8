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
//   3  kInflateStopped   no memory for a table, or cancelRequested (or a failed write) seen
//                        while reading a block header, a stored block or the code lengths
#pragma once

#include <stdint.h>

#include <array>

#include "decode/inflate_io.h"

constexpr int16_t kInflateOk = 0;
constexpr int16_t kInflateBadData = 1;
constexpr int16_t kInflateBadKind = 2;
constexpr int16_t kInflateStopped = 3;

// Results of BuildHuffmanTable.
constexpr int16_t kTableComplete = 0;
constexpr int16_t kTableIncomplete = 1;
constexpr int16_t kTableOversubscribed = 2;
constexpr int16_t kTableNoMemory = 3;

// Values of HuffEntry::op besides 0..13 (a base with that many extra bits).
constexpr uint8_t kOpEndOfBlock = 15;
constexpr uint8_t kOpLiteral = 16;   // also a plain symbol of the code-length code
constexpr uint8_t kOpInvalid = 99;   // above 16 otherwise: link to a sub-table of op - 16 bits

constexpr int kMaxCodeBits = 16;  // longest code length a table is built for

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

// One entry of a decoding table. A table of j index bits is one heap block of 2^j + 1
// entries: entry 0 is a header whose `next` links to the next block built for the same code,
// and the table proper starts at entry 1, where callers point.
struct HuffEntry {
    uint8_t op;    // 0..13 extra bits, 15 end of block, 16 literal, 99 invalid, else a link
    uint8_t bits;  // code bits this entry takes at its table level
    union {
        uint16_t value;   // literal byte, symbol, length base or distance base
        HuffEntry* next;  // link entries and headers: the sub-table, or the next block
    };
};

// Inflates the member that ExtractMember has prepared (archive at its data, input counters
// set). Returns 1 when its last block has ended and the window is written, 0 on bad data, no
// memory, a failed read or write, or cancelRequested.
int16_t InflateMember();

// Reads one block header and decodes the block; *last is 1 for the member's last block.
int16_t InflateBlock(InflateState* state, int32_t* last);
int16_t InflateStored(InflateState* state);
int16_t InflateFixed(InflateState* state);
int16_t InflateDynamic(InflateState* state);

// Decodes literals and matches until the end-of-block code. Returns 0 at the end of the
// block, 1 on an invalid code (or distance, or end of input), 3 when stopped.
int16_t InflateCodes(InflateState* state, const HuffEntry* literalTable,
                     const HuffEntry* distanceTable, int32_t literalBits, int32_t distanceBits);

// Builds the decoding table of count code lengths (0..16 each). Symbols below simpleCount are
// plain (below 256 a literal, 256 the end of block); the others take their base and extra-bit
// count from bases/extraBits at symbol - simpleCount. *lookupBits is the wanted root width in
// and the width to decode with out. *table is null when every length is 0.
int16_t BuildHuffmanTable(InflateState* state, const uint32_t* lengths, uint32_t count,
                          uint32_t simpleCount, const uint16_t* bases, const uint16_t* extraBits,
                          HuffEntry** table, int32_t* lookupBits);

// Gives back every block of the code whose root table is given (null: nothing). Returns 0.
int16_t FreeHuffmanTable(InflateState* state, HuffEntry* table);

// The fast path of InflateCodes, used while the input buffer holds enough bytes well inside
// the member's limit and the member is not encrypted. It works on InflateCodes' bit state and
// window position and leaves them, with inputIndex and inputConsumed, exactly as the
// byte-wise path would have them. Returns kInflateMore when InflateCodes is to go on by
// itself, else InflateCodes' result.
constexpr int16_t kInflateMore = -1;

// The fast path's own view of a block's codes: one 32-bit entry per index of a wider root,
// made by walking the HuffEntry tables, so that codes up to that width take one lookup, and a
// length or distance takes its extra bits in the same step. An entry holds the bits the step
// takes (kFastTaken: the code, with the extra bits of a length or distance), the code's own
// bits (8..11), how many bits past the step the byte-wise decoder's needs reach (12..15), the
// literal byte, length base or distance base (16..30), and what the code stands for: a
// literal (kFastLiteral), the end of the block (kFastEnd), anything else through the
// HuffEntry tables (kFastSlow: a code longer than the wide root, or an invalid one), else a
// length or a distance.
constexpr int32_t kFastLiteralBits = 11;
constexpr int32_t kFastDistanceBits = 8;
constexpr uint32_t kFastTaken = 0x3F;
constexpr uint32_t kFastSlow = 1u << 6;
constexpr uint32_t kFastEnd = 1u << 7;
constexpr uint32_t kFastLiteral = 1u << 31;
constexpr uint32_t kFastDistanceOffset = 1u << kFastLiteralBits;  // where the distances start
struct FastCodeTable {
    int16_t built;  // 0 until InflateCodesFast fills the entries for the block
    // The literal/length entries, then the distance entries (one array, one base pointer).
    uint32_t entries[kFastDistanceOffset + (1u << kFastDistanceBits)];
};

int16_t InflateCodesFast(InflateState* state, const HuffEntry* literalTable,
                         const HuffEntry* distanceTable, int32_t literalBits,
                         int32_t distanceBits, uint32_t* bitBuffer, uint32_t* bitCount,
                         uint32_t* windowPos, FastCodeTable* fastTable);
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
