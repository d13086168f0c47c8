// The inflate engine: member and block level, stored blocks, the fixed and dynamic codes, and
// the byte-wise decoding of literals and matches.
//
// Format notes (RFC 1951):
//   - bits are taken from bit 0 of each byte upwards; Huffman codes arrive first bit first,
//     so the tables are indexed with the code bit-reversed, as it lies in the bit buffer;
//   - a stored block starts at the next byte boundary with LEN and its one's complement NLEN;
//   - distances reach back into earlier blocks of the same member, at most 32768 bytes.
#include "decode/inflate.h"

#include <stdlib.h>
#include <string.h>

#include "decode/traditional_crypto.h"
#include "common/globals.h"

namespace {

constexpr uint32_t kFixedLiteralCount = 288;  // literal/length symbols of the fixed code
constexpr uint32_t kFixedDistanceCount = 30;
constexpr uint32_t kPlainLiteralSymbols = 257;  // literals 0..255 and the end of block
constexpr uint32_t kMaxLiteralCount = 286;
constexpr uint32_t kMaxDistanceCount = 30;
constexpr uint32_t kCodeLengthCount = 19;

// The order in which the code lengths of the code-length code arrive.
constexpr uint8_t kCodeLengthOrder[kCodeLengthCount] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

// Length symbols 257..287: bases and extra bits; 286 and 287 carry the invalid mark.
constexpr uint16_t kLengthBases[31] = {3,  4,   5,   6,   7,   8,   9,   10, 11, 13, 15,
                                       17, 19,  23,  27,  31,  35,  43,  51, 59, 67, 83,
                                       99, 115, 131, 163, 195, 227, 258, 0,  0};
constexpr uint16_t kLengthExtra[31] = {0, 0, 0, 0, 0, 0, 0, 0,          1,         1, 1,
                                       1, 2, 2, 2, 2, 3, 3, 3,          3,         4, 4,
                                       4, 4, 5, 5, 5, 5, 0, kOpInvalid, kOpInvalid};
// Distance symbols 0..29.
constexpr uint16_t kDistanceBases[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint16_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

/* Makes sure bitCount >= n (n <= 16), one input byte at a time, then tests whether the engine
   is to stop. Returns 0, kInflateBadData when the input gives no further byte, or
   kInflateStopped. A byte that lies in inputBuffer within the member's limit is taken here as
   NextInputByte would deliver it, without the call; NextInputByte is asked for everything
   else (a refill, the zero bytes past the limit, the end). */
inline int16_t NeedBits(InflateState* state, uint32_t& bitBuffer, uint32_t& bitCount, uint32_t n) {
    while (bitCount < n) {
        if (inputIndex < inputCount && inputConsumed < inputRemaining) {
            bitBuffer |= static_cast<uint32_t>(inputBuffer[inputIndex]) << bitCount;
            ++inputIndex;
            ++inputConsumed;
        } else {
            if (NextInputByte(&state->inByte) == 0) return kInflateBadData;
            bitBuffer |= static_cast<uint32_t>(state->inByte) << bitCount;
        }
        bitCount += 8;
    }
    return StopRequested() ? kInflateStopped : kInflateOk;
}

void DropBits(uint32_t& bitBuffer, uint32_t& bitCount, uint32_t n) {
    bitBuffer >>= n;
    bitCount -= n;
}

/* Copies one piece of a match inside the window, piece bytes from from to to, neither running
   past the window's end. Apart ranges move as one block; a source just behind the destination
   is copied byte by byte in increasing order, so that bytes written early in the piece are read
   again later in it (a distance shorter than the length repeats a pattern). */
void CopyMatchPiece(uint8_t* window, uint32_t to, uint32_t from, uint32_t piece) {
    if (to - from >= piece) {
        memmove(window + to, window + from, piece);
    } else {
        for (uint32_t i = 0; i < piece; ++i) window[to + i] = window[from + i];
    }
}

/* Puts one byte into the window, writing the window out when it is full. */
void PutByte(InflateState* state, uint32_t& windowPos, uint8_t byte) {
    state->window[windowPos++] = byte;
    if (windowPos == kWindowSize) {
        FlushWindow(state, kWindowSize);
        windowPos = 0;
    }
}

/* The two codes of a block, as InflateCodes takes them. */
struct BlockCodes {
    HuffEntry* literalTable;
    HuffEntry* distanceTable;
    int32_t literalBits;
    int32_t distanceBits;
};

}  // namespace

int16_t inflateFastPath = 1;

int64_t InputLeft() {
    return static_cast<int64_t>(inputRemaining) - inputConsumed;
}

int16_t StopRequested() {
    return (cancelRequested || outputFailed) ? 1 : 0;
}

namespace {

/* The member's state with the tables of its dynamic blocks, taken as one heap block. */
struct MemberState {
    InflateState state;
    InflateTables tables;
};

}  // namespace

/* The window and the bit buffer carry over from block to block; nothing is kept from one
   member to the next. The bytes still in the window when a block fails are dropped, so a
   failed member's file holds whole windows only. */
int16_t InflateMember() {
    MemberState* member = static_cast<MemberState*>(malloc(sizeof(MemberState)));
    if (member == nullptr) return 0;
    InflateState* state = &member->state;
    state->window = TakeWindow();
    if (state->window == nullptr) {
        free(member);
        return 0;
    }
    state->windowPos = 0;
    state->bitBuffer = 0;
    state->bitCount = 0;
    state->inByte = 0;
    state->outPos = 0;
    state->historyValid = 0;
    state->lastBlock = 0;
    member->tables.shortBlocks = 0;
    member->tables.fast.fixedCodes = 0;

    int16_t ok = 0;  // the member's result
    for (;;) {
        int32_t last = 0;  // this block is the member's last
        if (InflateBlock(state, &member->tables, &last) != kInflateOk || StopRequested()) break;
        if (last) {
            FlushWindow(state, state->windowPos);
            ok = outputFailed ? 0 : 1;
            break;
        }
    }
    GiveBackWindow(state->window);
    free(member);
    return ok;
}

/* Block header: BFINAL (1 bit), then BTYPE (2 bits): 0 stored, 1 fixed codes, 2 dynamic
   codes, 3 reserved. */
int16_t InflateBlock(InflateState* state, InflateTables* tables, int32_t* last) {
    uint32_t bitBuffer = state->bitBuffer;  // bits not yet used
    uint32_t bitCount = state->bitCount;    // number of them
    int16_t result = NeedBits(state, bitBuffer, bitCount, 1);
    if (result != kInflateOk) return result;
    *last = static_cast<int32_t>(bitBuffer & 1);
    state->lastBlock = static_cast<uint16_t>(*last);
    DropBits(bitBuffer, bitCount, 1);
    result = NeedBits(state, bitBuffer, bitCount, 2);
    if (result != kInflateOk) return result;
    const uint32_t type = bitBuffer & 3;
    DropBits(bitBuffer, bitCount, 2);
    state->bitBuffer = bitBuffer;
    state->bitCount = bitCount;
    switch (type) {
        case 0:
            return InflateStored(state);
        case 1:
            return InflateFixed(state);
        case 2:
            return InflateDynamic(state, tables);
        default:
            return kInflateBadKind;
    }
}

/* Format notes: LEN and NLEN are little-endian 16-bit values at a byte boundary. After them
   the bit buffer is always empty (it never holds more than 23 bits, so after dropping to the
   boundary and taking 32 bits nothing is left), and each data byte passes through it alone.
   While that holds, the bytes are moved straight from the input buffer to the window in
   runs, with exactly the reads, limit, decryption and window flushes of the byte-wise way. */
int16_t InflateStored(InflateState* state) {
    uint32_t bitBuffer = state->bitBuffer;
    uint32_t bitCount = state->bitCount;
    uint32_t windowPos = state->windowPos;

    DropBits(bitBuffer, bitCount, bitCount & 7);
    int16_t result = NeedBits(state, bitBuffer, bitCount, 16);
    if (result != kInflateOk) return result;
    uint32_t length = bitBuffer & 0xFFFF;  // bytes still to copy
    DropBits(bitBuffer, bitCount, 16);
    result = NeedBits(state, bitBuffer, bitCount, 16);
    if (result != kInflateOk) return result;
    if (length != (~bitBuffer & 0xFFFF)) return kInflateBadData;
    DropBits(bitBuffer, bitCount, 16);

    while (length > 0) {
        int32_t run = inputCount - inputIndex;  // bytes to move in one piece
        if (InputLeft() < run) run = static_cast<int32_t>(InputLeft());
        if (static_cast<int32_t>(kWindowSize - windowPos) < run) run = kWindowSize - windowPos;
        if (static_cast<int32_t>(length) < run) run = static_cast<int32_t>(length);
        if (inflateFastPath && bitCount == 0 && run > 0) {
            uint8_t* out = state->window + windowPos;
            const uint8_t* in = inputBuffer + inputIndex;
            memcpy(out, in, static_cast<size_t>(run));  // plain: the input side decrypts
            inputIndex = static_cast<int16_t>(inputIndex + run);
            inputConsumed += run;
            windowPos += static_cast<uint32_t>(run);
            length -= static_cast<uint32_t>(run);
            if (windowPos == kWindowSize) {
                FlushWindow(state, kWindowSize);
                windowPos = 0;
                if (StopRequested()) return kInflateStopped;
            }
            continue;
        }
        // One byte the byte-wise way: a refill, the zero bytes past the limit, or a read error.
        result = NeedBits(state, bitBuffer, bitCount, 8);
        if (result != kInflateOk) return result;
        PutByte(state, windowPos, static_cast<uint8_t>(bitBuffer));
        DropBits(bitBuffer, bitCount, 8);
        --length;
    }

    state->bitBuffer = bitBuffer;
    state->bitCount = bitCount;
    state->windowPos = windowPos;
    return kInflateOk;
}

namespace {

/* The fixed codes' tables, made at the first fixed block of the run and kept for all: every
   fixed block has the same codes. */
InflateTables fixedTables;
int32_t fixedLiteralBits;  // root widths of the fixed tables
int32_t fixedDistanceBits;
int16_t fixedTablesMade;  // 1 once fixedTables hold the fixed codes

}  // namespace

/* The fixed distance code is incomplete (30 of the 32 five-bit codes); the two free codes,
   like literal/length symbols 286 and 287, are invalid and fail the block when they appear. */
int16_t InflateFixed(InflateState* state) {
    if (!fixedTablesMade) {
        uint32_t lengths[kFixedLiteralCount];  // code lengths of one code
        for (uint32_t i = 0; i < kFixedLiteralCount; ++i) {
            lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        }
        HuffEntry* table;
        fixedLiteralBits = kFixedLiteralBits;
        int16_t result = BuildHuffmanTable(lengths, kFixedLiteralCount, kPlainLiteralSymbols,
                                           kLengthBases, kLengthExtra, fixedTables.literals,
                                           kLiteralRoom, fixedTables.fast.entries, kFastLiteralBits,
                                           &table, &fixedLiteralBits);
        if (result != kTableComplete) return result;
        for (uint32_t i = 0; i < kFixedDistanceCount; ++i) lengths[i] = 5;
        fixedDistanceBits = kFixedDistanceBits;
        result = BuildHuffmanTable(lengths, kFixedDistanceCount, 0, kDistanceBases, kDistanceExtra,
                                   fixedTables.distances, kDistanceRoom,
                                   fixedTables.fast.entries + kFastDistanceOffset,
                                   kFastDistanceBits, &table, &fixedDistanceBits);
        if (result > kTableIncomplete) return result;
        fixedTables.fast.fixedCodes = 1;
        fixedTablesMade = 1;
    }
    const int16_t result = InflateCodes(state, fixedTables.literals, fixedTables.distances,
                                        fixedLiteralBits, fixedDistanceBits, &fixedTables.fast);
    return result != kInflateOk ? kInflateBadData : kInflateOk;
}

namespace {

/* The literal/length code of a dynamic block from the first literalCount lengths, its
   distance code from the distanceCount lengths behind them, and with wide 1 their wide table. */
int16_t BuildBlockCodes(const uint32_t* lengths, uint32_t literalCount, uint32_t distanceCount,
                        InflateTables* tables, int16_t wide, BlockCodes* codes) {
    codes->literalBits = kDynamicLiteralBits;
    int16_t result =
        BuildHuffmanTable(lengths, literalCount, kPlainLiteralSymbols, kLengthBases, kLengthExtra,
                          tables->literals, kLiteralRoom, wide ? tables->fast.entries : nullptr,
                          kFastLiteralBits, &codes->literalTable, &codes->literalBits);
    if (result != kTableComplete) return result;
    codes->distanceBits = kDynamicDistanceBits;
    return BuildHuffmanTable(lengths + literalCount, distanceCount, 0, kDistanceBases,
                             kDistanceExtra, tables->distances, kDistanceRoom,
                             wide ? tables->fast.entries + kFastDistanceOffset : nullptr,
                             kFastDistanceBits, &codes->distanceTable, &codes->distanceBits);
}

}  // namespace

/* Format notes: HLIT (5 bits) + 257 literal/length codes, HDIST (5) + 1 distance codes, HCLEN
   (4) + 4 code-length code lengths of 3 bits in kCodeLengthOrder; then the literal/length and
   distance code lengths as one sequence in the code-length code, where 16 repeats the previous
   length 3..6 times (2 extra bits; before any length it repeats 0), 17 gives 3..10 zeros (3
   bits) and 18 gives 11..138 zeros (7 bits). Every code must be complete except one of a
   single code of length 1; a code whose lengths are all 0 has no table, and a lookup in it is
   bad data (a block of literals only may well have no distance code). */
int16_t InflateDynamic(InflateState* state, InflateTables* tables) {
    uint32_t bitBuffer = state->bitBuffer;
    uint32_t bitCount = state->bitCount;

    int16_t result = NeedBits(state, bitBuffer, bitCount, 5);
    if (result != kInflateOk) return result;
    const uint32_t literalCount = 257 + (bitBuffer & 0x1F);
    DropBits(bitBuffer, bitCount, 5);
    result = NeedBits(state, bitBuffer, bitCount, 5);
    if (result != kInflateOk) return result;
    const uint32_t distanceCount = 1 + (bitBuffer & 0x1F);
    DropBits(bitBuffer, bitCount, 5);
    result = NeedBits(state, bitBuffer, bitCount, 4);
    if (result != kInflateOk) return result;
    const uint32_t lengthCodeCount = 4 + (bitBuffer & 0xF);
    DropBits(bitBuffer, bitCount, 4);
    if (literalCount > kMaxLiteralCount || distanceCount > kMaxDistanceCount)
        return kInflateBadData;

    uint32_t
        lengths[kMaxLiteralCount + kMaxDistanceCount + 3];  // code lengths, then the two codes'
    for (uint32_t i = 0; i < kCodeLengthCount; ++i) lengths[i] = 0;
    for (uint32_t i = 0; i < lengthCodeCount; ++i) {
        result = NeedBits(state, bitBuffer, bitCount, 3);
        if (result != kInflateOk) return result;
        lengths[kCodeLengthOrder[i]] = bitBuffer & 7;
        DropBits(bitBuffer, bitCount, 3);
    }
    HuffEntry* lengthTable;  // the code-length code, in the literal/length room for now
    int32_t lengthBits = kCodeLengthBits;
    result =
        BuildHuffmanTable(lengths, kCodeLengthCount, kCodeLengthCount, nullptr, nullptr,
                          tables->literals, kLiteralRoom, nullptr, 0, &lengthTable, &lengthBits);
    if (result != kTableComplete) return result;

    const uint32_t total = literalCount + distanceCount;  // lengths to read
    uint32_t stored = 0;                                  // lengths read so far
    uint32_t previous = 0;                                // the length a 16 repeats
    while (stored < total) {
        result = NeedBits(state, bitBuffer, bitCount, static_cast<uint32_t>(lengthBits));
        if (result == kInflateOk && lengthTable == nullptr) result = kInflateBadData;
        if (result != kInflateOk) return result;
        const HuffEntry& entry = lengthTable[bitBuffer & kBitMasks[lengthBits]];
        DropBits(bitBuffer, bitCount, entry.bits);
        const uint32_t symbol = entry.value;
        if (symbol < 16) {
            lengths[stored++] = symbol;
            previous = symbol;
            continue;
        }
        uint32_t repeat;    // lengths the code stands for
        uint32_t repeated;  // the length repeated
        uint32_t extra;     // its extra bits
        uint32_t minimum;   // the repeat with extra bits 0
        if (symbol == 16) {
            extra = 2, minimum = 3, repeated = previous;
        } else if (symbol == 17) {
            extra = 3, minimum = 3, repeated = 0;
        } else {
            extra = 7, minimum = 11, repeated = 0;
        }
        result = NeedBits(state, bitBuffer, bitCount, extra);
        if (result != kInflateOk) return result;
        repeat = minimum + (bitBuffer & kBitMasks[extra]);
        DropBits(bitBuffer, bitCount, extra);
        if (stored + repeat > total) return kInflateBadData;
        // In fours: the lengths array has room for three beyond the last, and what lands
        // past the repeat is written over by the lengths that follow.
        uint32_t* const out = lengths + stored;
        for (uint32_t i = 0; i < repeat; i += 4) {
            out[i] = out[i + 1] = out[i + 2] = out[i + 3] = repeated;
        }
        stored += repeat;
        previous = repeated;
    }
    state->bitBuffer = bitBuffer;
    state->bitCount = bitCount;

    // After a block of few codes, the next starts without the wide table, whose making would
    // cost more than a short block gains from it; a block that then goes on past a few codes
    // has its codes made again with it, and goes on the fast way (unless it is switched off).
    const int16_t fastWay = inflateFastPath ? 1 : 0;
    int16_t wide = (fastWay && !tables->shortBlocks) ? 1 : 0;  // make the wide table now
    BlockCodes codes;
    result = BuildBlockCodes(lengths, literalCount, distanceCount, tables, wide, &codes);
    if (result != kTableComplete) return result;
    const uint32_t start = state->outPos + state->windowPos;  // output before the block
    result = InflateCodes(state, codes.literalTable, codes.distanceTable, codes.literalBits,
                          codes.distanceBits, wide ? &tables->fast : nullptr);
    if (result == kInflateMore) {
        wide = 1;
        result = BuildBlockCodes(lengths, literalCount, distanceCount, tables, wide, &codes);
        if (result != kTableComplete) return result;
        result = InflateCodes(state, codes.literalTable, codes.distanceTable, codes.literalBits,
                              codes.distanceBits, &tables->fast);
        tables->shortBlocks = 0;
    } else if (fastWay) {
        // Fewer output bytes than kShortBlockCodes are fewer codes too.
        tables->shortBlocks =
            (!wide || state->outPos + state->windowPos - start < kShortBlockCodes) ? 1 : 0;
    }
    return result != kInflateOk ? kInflateBadData : kInflateOk;
}

namespace {

/* Follows link entries from a root entry to the entry of the code. Returns the entry, or null
   for an invalid code; result is set when the input ended or the engine is to stop. */
const HuffEntry* WalkTable(InflateState* state, const HuffEntry* entry, uint32_t& bitBuffer,
                           uint32_t& bitCount, int16_t& result) {
    uint32_t op = entry->op;
    while (op > kOpLiteral) {
        if (op == kOpInvalid) {
            result = kInflateBadData;
            return nullptr;
        }
        DropBits(bitBuffer, bitCount, entry->bits);
        op -= kOpLiteral;
        result = NeedBits(state, bitBuffer, bitCount, op);
        if (result != kInflateOk) return nullptr;
        entry = &SubTable(entry)[bitBuffer & kBitMasks[op]];
        op = entry->op;
    }
    DropBits(bitBuffer, bitCount, entry->bits);
    return entry;
}

}  // namespace

/* Matches copy from the window in pieces that end at the window's end on either side: a
   source before the window's start wraps to its end, and a destination that reaches the end
   flushes the window first. A piece whose source lies at least its length behind the
   destination (or anywhere after it) is moved at once; a closer source is copied byte by byte
   in increasing order, so that a distance shorter than the length repeats a pattern. */
int16_t InflateCodes(InflateState* state, const HuffEntry* literalTable,
                     const HuffEntry* distanceTable, int32_t literalBits, int32_t distanceBits,
                     FastCodeTable* fastTable) {
    uint32_t bitBuffer = state->bitBuffer;
    uint32_t bitCount = state->bitCount;
    uint32_t windowPos = state->windowPos;
    uint8_t* const window = state->window;
    int32_t plainCodes = kShortBlockCodes;  // codes to take here before asking for the wide table

    for (;;) {
        if (fastTable == nullptr) {
            if (plainCodes-- == 0 && inflateFastPath) {
                state->bitBuffer = bitBuffer;
                state->bitCount = bitCount;
                state->windowPos = windowPos;
                return kInflateMore;
            }
        } else if (inflateFastPath && literalTable != nullptr &&
                   inputCount - inputIndex >= kFastInputMinimum &&
                   InputLeft() >= kFastInputMinimum) {
            const int16_t fast =
                InflateCodesFast(state, literalTable, distanceTable, literalBits, distanceBits,
                                 &bitBuffer, &bitCount, &windowPos, fastTable);
            if (fast == kInflateOk) break;
            if (fast != kInflateMore) return fast;
        }

        int16_t result = NeedBits(state, bitBuffer, bitCount, static_cast<uint32_t>(literalBits));
        if (result != kInflateOk) return result;
        if (literalTable == nullptr) return kInflateBadData;
        const HuffEntry* entry = WalkTable(state, &literalTable[bitBuffer & kBitMasks[literalBits]],
                                           bitBuffer, bitCount, result);
        if (entry == nullptr) return result;
        uint32_t op = entry->op;
        if (op == kOpLiteral) {
            PutByte(state, windowPos, static_cast<uint8_t>(entry->value));
            continue;
        }
        if (op == kOpEndOfBlock) break;
        result = NeedBits(state, bitBuffer, bitCount, op);
        if (result != kInflateOk) return result;
        uint32_t length = entry->value + (bitBuffer & kBitMasks[op]);  // bytes still to copy
        DropBits(bitBuffer, bitCount, op);

        result = NeedBits(state, bitBuffer, bitCount, static_cast<uint32_t>(distanceBits));
        if (result != kInflateOk) return result;
        if (distanceTable == nullptr) return kInflateBadData;
        entry = WalkTable(state, &distanceTable[bitBuffer & kBitMasks[distanceBits]], bitBuffer,
                          bitCount, result);
        if (entry == nullptr) return result;
        op = entry->op;
        result = NeedBits(state, bitBuffer, bitCount, op);
        if (result != kInflateOk) return result;
        const uint32_t distance = entry->value + (bitBuffer & kBitMasks[op]);
        DropBits(bitBuffer, bitCount, op);
        if (distance > state->outPos + windowPos) return kInflateBadData;  // before the first byte

        uint32_t from = windowPos - distance;  // source of the next piece
        while (length > 0) {
            from &= kWindowSize - 1;
            uint32_t piece = kWindowSize - (from > windowPos ? from : windowPos);
            if (piece > length) piece = length;
            CopyMatchPiece(window, windowPos, from, piece);
            windowPos += piece;
            from += piece;
            length -= piece;
            if (windowPos == kWindowSize) {
                FlushWindow(state, kWindowSize);
                windowPos = 0;
            }
        }
    }
    state->bitBuffer = bitBuffer;  // the end of the block
    state->bitCount = bitCount;
    state->windowPos = windowPos;
    return kInflateOk;
}
