// The fast path of InflateCodes.
//
// The byte-wise decoder takes one input byte whenever its bit buffer holds fewer bits than the
// next step needs. Here the bit buffer is 64 bits wide and refilled eight bytes at a time
// straight from inputBuffer, so a run of literals, or a match, is decoded after one refill (a
// match takes a second one for its distance), and matches are copied in wide pieces while the
// window has room for them, their sources in one piece in the window or in its history.
//
// Nothing of this shows outside. The fast path runs only while the input buffer holds enough
// bytes well before the member's limit (it never reads, never reaches the ten zero bytes); the
// bytes of an encrypted member are plain there already, decrypted as the buffer was read.
// Whenever it hands over, and before every flush of the window,
// it puts back the bytes that it took ahead: the byte-wise reader would by then have taken
// exactly the bytes that its needs so far reached into. So inputIndex, inputConsumed and the
// bit state come out as the byte-wise decoder leaves them, the window is flushed at the same
// output positions, and the stop test follows every flush, the one place (besides a read) at
// which the flag can change. The window bytes past the window position, which the word copies
// change, are put back from the history on the way out.
//
// Bookkeeping of the byte-wise reader's position. A need of n bits, made while the wide
// buffer holds `count` bits and the next unread byte is `in`, makes the byte-wise reader take
// the bytes up to in - (count - n) / 8. The farthest such point of the needs made so far is
// `fetched`. Within one step the pointer `in` does not move, so the step keeps the smallest
// count - n of its needs (`slack`) and folds it into `fetched` before anything can look; the
// need of extra bits reaches just as far as they go, so a match counts them with what is
// left after them.
// Folding can wait for the points where the state is handed over (the end of the block, the
// hand-back to the byte-wise way, a flush), which fold the current step: every earlier need
// is overtaken by a later step's literal/length need, which has the root width and comes
// later in the stream. That holds for a sub-table's need too (at most 6 bits behind a 9-bit
// root, 2 behind the fixed code's 7), and for a match's distance needs whenever the distance
// root is at most one bit wider than the literal/length root, as in every block an encoder
// makes; blocks with a wider one fold each match.
//
// Most codes are taken by a lean loop (RunFastCodes) that keeps no such account at all: it
// runs only where nothing can look (no flush, no hand-over, no failure inside it) and stops
// at the start of the first code it cannot take whole, which the general round then takes
// and folds; that code's need overtakes every need of the codes before it.
#include <string.h>

#include <bit>

#include "decode/inflate.h"
#include "common/globals.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SFX_INFLATE_BMI2 1
#endif

namespace {

// The fast path stops this many bytes short of the end of what it may read. A round tests its
// position after its first refill; a refill for a distance may move it 7 bytes on, and the
// next round's refill reads 8 bytes from there before it tests again.
constexpr int32_t kReadReserve = 16;
// A match copy writes at least this many bytes, and room behind the match's end for its last
// words.
constexpr uint32_t kShortMatch = 48;
constexpr uint32_t kWordSlack = kShortMatch;

uint64_t Load64(const uint8_t* p) {
    uint64_t value;
    memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
}

/* The low n bits of bits (n below 64). */
uint64_t LowBits(uint64_t bits, uint32_t n) {
    return bits & ((uint64_t{1} << n) - 1);
}

void Copy8(uint8_t* dst, const uint8_t* src) {
    uint64_t value;
    memcpy(&value, src, sizeof value);
    memcpy(dst, &value, sizeof value);
}

void Copy16(uint8_t* dst, const uint8_t* src) {
    uint8_t value[16];
    memcpy(value, src, sizeof value);
    memcpy(dst, value, sizeof value);
}

/* Copies a match of length bytes to dst from distance bytes behind it, in the window or in
   its history before it (one piece either way). A source at least 8 bytes back goes in 8-byte
   words, never fewer than kShortMatch bytes, so that most matches take no branch on their
   length (a loop whose count the data decides is mispredicted at its end), and the rest of a
   longer one 16 bytes at a time when the source lies that far back. The copies may run up to
   kWordSlack - 1 bytes past the match's end, into window bytes that nothing reads before they
   are written again (see RepairWindow). */
inline __attribute__((always_inline)) void CopyMatch(uint8_t* dst, uint32_t distance,
                                                     uint32_t length) {
    const uint8_t* const src = dst - distance;
    if (distance >= 8) {
        Copy8(dst, src);
        Copy8(dst + 8, src + 8);
        Copy8(dst + 16, src + 16);
        Copy8(dst + 24, src + 24);
        Copy8(dst + 32, src + 32);
        Copy8(dst + 40, src + 40);
        if (length > kShortMatch) {
            if (distance >= 16) {
                for (uint32_t i = kShortMatch; i < length; i += 16) Copy16(dst + i, src + i);
            } else {
                for (uint32_t i = kShortMatch; i < length; i += 8) Copy8(dst + i, src + i);
            }
        }
    } else if (distance == 1) {
        const uint64_t pattern = 0x0101010101010101ull * src[0];
        uint32_t i = 0;
        do {
            memcpy(dst + i, &pattern, sizeof pattern);
            i += 8;
        } while (i < length);
    } else {
        for (uint32_t i = 0; i < length; ++i) dst[i] = src[i];  // a short repeated pattern
    }
}

/* Copies the window from position wp on into its history: the bytes there are still those of
   the window written out last, and a distance (at most 32768) reaches back no further than
   them from here on. */
void KeepHistory(InflateState* state, uint32_t wp) {
    memcpy(state->window - kWindowHistory + wp, state->window + wp, kWindowSize - wp);
    state->historyValid = 1;
}

/* The window as the byte-wise decoder has it: past the window position it holds the bytes of
   the window written out before, which it reads for distances that reach back past the
   window's start. A match copied in words leaves up to kWordSlack other bytes just past the
   position; they are put back from the history, which holds the same bytes (there is none, and
   nothing reads there, before the first full window). */
void RepairWindow(const InflateState* state, uint32_t wp) {
    if (!state->historyValid || wp >= kWindowSize) return;
    uint32_t count = kWordSlack;
    if (count > kWindowSize - wp) count = kWindowSize - wp;
    memcpy(state->window + wp, state->window - kWindowHistory + wp, count);
}

/* A code longer than the wide root, walked through its HuffEntry tables as the byte-wise
   decoder walks it, its bits taken: the code's final entry (null for an invalid code), the
   bit buffer after it, and slack with the needs of the sub-tables. Kept out of line: long
   codes are rare, and the fast path's registers are better spent on the common ones. */
struct LongCode {
    const HuffEntry* entry;
    uint64_t bits;
    uint32_t count;
    uint32_t slack;
};

__attribute__((noinline)) LongCode WalkLongCode(const HuffEntry* code, uint64_t bits,
                                                uint32_t count, uint32_t slack) {
    uint32_t op = code->op;
    while (op > kOpLiteral) {
        if (op == kOpInvalid) return {nullptr, bits, count, slack};
        bits >>= code->bits;
        count -= code->bits;
        op -= kOpLiteral;
        if (count - op < slack) slack = count - op;
        code = &SubTable(code)[LowBits(bits, op)];
        op = code->op;
    }
    return {code, bits >> code->bits, count - code->bits, slack};
}

/* The state the lean loop below works on. */
struct FastRun {
    uint64_t bits;      // the wide bit buffer
    uint32_t count;     // valid bits in it
    const uint8_t* in;  // next byte not in the bit buffer
    uint32_t wp;        // window position
    uint32_t entry;     // the wide-table entry of the next code, looked up
    bool fixedBlocks;   // the codes are the fixed ones, of a block that is not the member's last
};

// Window room the lean loop wants for a round: four literals and the longest match with the
// words a copy may write past it.
constexpr uint32_t kRunRoom = 4 + 258 + kWordSlack;

/* Runs literals and matches that take the wide table only, for as long as the window has room
   for a round, the input lies before stop, and every match's source lies after the member's
   first byte. It stops at the start of a code that asks for anything else (a long or invalid
   code, the end of the block, a distance too far back), before taking any of its bits, with
   that code's entry in run.entry. It keeps no account of the byte-wise reader's position:
   every code it takes is followed by one it leaves to InflateCodesFast, whose need reaches
   beyond them all (blocks in which that is not so do not come here), and no window is
   written out while it runs.
   On entry and on return: at least 11 bits in the buffer and entry looked up; on entry also
   the input at or before stop. Only in the member's first window can a distance reach back before
   its first byte (a distance of the wide table is at most 32768): the loop for it (firstWindow)
   tests every distance, the loop for the later windows none. */
template <bool firstWindow>
inline __attribute__((always_inline)) void LeanLoop(FastRun& run, const FastCodeTable& table,
                                                    uint8_t* window, const uint8_t* stop) {
    uint64_t bits = run.bits;
    uint32_t count = run.count;
    const uint8_t* in = run.in;
    uint32_t wp = run.wp;
    uint32_t entry = run.entry;
    constexpr uint64_t kLiteralMask = (1u << kFastLiteralBits) - 1;
    constexpr uint64_t kDistanceMask = (1u << kFastDistanceBits) - 1;
    const uint32_t* const fast = table.entries;
    // Only the low six bits of count are kept right (the bits above them take whatever the
    // subtractions leave), so that a code's whole entry can be subtracted from it.
    auto refill = [&]() __attribute__((always_inline)) {
        bits |= Load64(in) << (count & 63);
        in += 7 - ((count >> 3) & 7);
        count |= 56;
    };
    // The end of a fixed block that is not the member's last, followed by a fixed block that
    // is not the last either (its header: BFINAL 0, BTYPE 01): that block's codes are the same,
    // so it goes on here. Its header's needs are overtaken by its first code's, as the end
    // code's are. (Behind the member's last block lie bytes that are no block at all.)
    const bool fixedCodes = run.fixedBlocks;
    auto nextFixedBlock = [&]() __attribute__((always_inline)) {
        if (!fixedCodes || (entry & kFastEnd) == 0) return false;
        if (((bits >> (entry & kFastTaken)) & 7) != 2) return false;
        const uint32_t taken = (entry & kFastTaken) + 3;
        bits >>= taken;
        count -= taken;
        refill();
        entry = fast[bits & kLiteralMask];
        return true;
    };
    // Every round starts with a refill, to 56 bits or more, and the test of the position.
    while (wp <= kWindowSize - kRunRoom) {
        refill();
        if (in > stop) break;
        // Up to four literals of at most 11 bits each: at least 12 bits are left after them,
        // enough to look the next code up. Written out one after the other, with no count of
        // them kept.
        const auto takeLiteral = [&]() __attribute__((always_inline)) {
            const uint32_t literal = entry;
            bits >>= literal & kFastTaken;
            count -= literal;
            entry = fast[bits & kLiteralMask];
            window[wp++] = static_cast<uint8_t>(literal >> 16);
        };
        if (entry & kFastLiteral) {
            takeLiteral();
            if (entry & kFastLiteral) {
                takeLiteral();
                if (entry & kFastLiteral) {
                    takeLiteral();
                    if (entry & kFastLiteral) {
                        takeLiteral();
                        if (entry & kFastLiteral) continue;
                    }
                }
            }
            if (entry & (kFastSlow | kFastEnd)) {
                if (nextFixedBlock() && in <= stop) continue;
                break;
            }
            // A match behind literals refills once more; one at the start of a round finds
            // the length, the distance and the next code in the bits already (16 + 22 + 11
            // bits at most).
            refill();
        } else if (entry & (kFastSlow | kFastEnd)) {
            if (nextFixedBlock() && in <= stop) continue;
            break;
        }

        const uint32_t lengthTaken = entry & kFastTaken;
        const uint64_t afterLength = bits >> lengthTaken;
        const uint32_t distanceEntry = fast[kFastDistanceOffset + (afterLength & kDistanceMask)];
        if (distanceEntry & kFastSlow) break;
        // The bits a code takes, with its extra bits, are those of the buffer before it less
        // the buffer after it moved back into place. Most lengths come with their extra bits
        // in the entry already.
        uint32_t length = entry >> 16;
        if (entry & kFastExtra) {
            length =
                (length & kFastLengthMask) +
                static_cast<uint32_t>((bits ^ (afterLength << lengthTaken)) >> ((entry >> 8) & 15));
        }
        const uint32_t distanceTaken = distanceEntry & kFastTaken;
        const uint64_t afterDistance = afterLength >> distanceTaken;
        const uint32_t distance =
            (distanceEntry >> 16) +
            static_cast<uint32_t>((afterLength ^ (afterDistance << distanceTaken)) >>
                                  ((distanceEntry >> 8) & 15));
        if (firstWindow && distance > wp) break;
        bits = afterDistance;
        count -= entry + distanceEntry;
        entry = fast[bits & kLiteralMask];

        CopyMatch(window + wp, distance, length);
        wp += length;
    }
    run = {bits, count & 63, in, wp, entry, run.fixedBlocks};
}

template <bool firstWindow>
__attribute__((noinline)) void RunFastCodesPlain(FastRun& run, const FastCodeTable& table,
                                                 uint8_t* window, const uint8_t* stop) {
    LeanLoop<firstWindow>(run, table, window, stop);
}

#ifdef SFX_INFLATE_BMI2
// The same loop for processors with BMI2, whose shifts take their count from any register
// and leave the flags alone, and whose BZHI masks in one step: shorter chains of dependent
// steps per code.
template <bool firstWindow>
__attribute__((noinline, target("bmi2"))) void RunFastCodesBmi2(FastRun& run,
                                                                const FastCodeTable& table,
                                                                uint8_t* window,
                                                                const uint8_t* stop) {
    LeanLoop<firstWindow>(run, table, window, stop);
}

bool HasBmi2() {
    static const bool has = __builtin_cpu_supports("bmi2");
    return has;
}
#endif

template <bool firstWindow>
void RunFastCodes(FastRun& run, const FastCodeTable& table, uint8_t* window, const uint8_t* stop) {
#ifdef SFX_INFLATE_BMI2
    if (HasBmi2()) {
        RunFastCodesBmi2<firstWindow>(run, table, window, stop);
        return;
    }
#endif
    RunFastCodesPlain<firstWindow>(run, table, window, stop);
}

/* InflateCodesFast but for the window bytes past the window position, which the word copies
   may leave changed. */
int16_t DecodeWide(InflateState* state, const HuffEntry* literalTable,
                   const HuffEntry* distanceTable, int32_t literalBits, int32_t distanceBits,
                   uint32_t* bitBuffer, uint32_t* bitCount, uint32_t* windowPos,
                   FastCodeTable* fastTable) {
    const uint32_t* const fastLiteral = fastTable->entries;
    const uint32_t* const fastDistance = fastTable->entries + kFastDistanceOffset;
    constexpr uint64_t kFastLiteralMask = (1u << kFastLiteralBits) - 1;
    constexpr uint64_t kFastDistanceMask = (1u << kFastDistanceBits) - 1;
    uint8_t* const window = state->window;
    uint32_t wp = *windowPos;                      // window position
    uint64_t bits = *bitBuffer;                    // the wide bit buffer
    uint32_t count = *bitCount;                    // valid bits in it
    const uint8_t* in = inputBuffer + inputIndex;  // next byte not in the bit buffer
    const uint8_t* synced = in;                    // the byte inputIndex stands at
    const uint8_t* fetched = in;  // end of what the byte-wise reader would have taken
    int32_t readable = inputCount - inputIndex;  // bytes before the buffer's end or the limit
    if (InputLeft() < readable) readable = static_cast<int32_t>(InputLeft());
    const uint8_t* const stop = in + readable - kReadReserve;
    const uint32_t literalMask = kBitMasks[literalBits];
    const uint32_t distanceMask = kBitMasks[distanceBits];
    uint32_t flushed = state->outPos;  // output before the window, for the distance check
    if (flushed != 0 && !state->historyValid) KeepHistory(state, wp);
    const bool foldMatches = distanceBits > literalBits + 1;

    // Puts back the bytes taken ahead and writes out the byte-wise decoder's state.
    auto sync = [&]() __attribute__((always_inline)) {
        count -= 8 * static_cast<uint32_t>(in - fetched);
        in = fetched;
        bits &= (uint64_t{1} << count) - 1;
        inputConsumed += static_cast<int32_t>(in - synced);
        inputIndex = static_cast<int16_t>(in - inputBuffer);
        synced = in;
        *bitBuffer = static_cast<uint32_t>(bits);
        *bitCount = count;
        *windowPos = wp;
    };
    auto fold = [&](uint32_t slack) __attribute__((always_inline)) {
        const uint8_t* reached = in - (slack >> 3);
        if (reached > fetched) fetched = reached;
    };
    // Bad data: the member fails; the state is left as the byte-wise decoder leaves it there.
    auto fail = [&](uint32_t slack) __attribute__((always_inline)) {
        fold(slack);
        sync();
        return kInflateBadData;
    };
    // Writes the full window; false when the engine is to stop.
    auto flush = [&]() __attribute__((always_inline)) {
        sync();
        FlushWindow(state, kWindowSize);
        KeepHistory(state, 0);
        flushed = state->outPos;
        wp = 0;
        *windowPos = 0;
        return StopRequested() == 0;
    };

    // Hands the next code over to the byte-wise way, with the state as it has it before the
    // code.
    auto handBack = [&]() __attribute__((always_inline)) {
        fold(count - static_cast<uint32_t>(literalBits));  // the next code's need
        sync();
    };
    // Refills to 56..63 bits, taking whole bytes only; false when the fast path is to hand
    // over, the state written out as the byte-wise decoder has it before its next code.
    auto refill = [&]() __attribute__((always_inline)) {
        bits |= Load64(in) << count;
        in += (63 - count) >> 3;
        count |= 56;
        if (in <= stop) return true;
        handBack();
        return false;
    };
    uint32_t entry;  // the wide-table entry of the next literal/length code
    auto next = [&]() __attribute__((always_inline)) {
        if (!refill()) return false;
        entry = fastLiteral[bits & kFastLiteralMask];
        return true;
    };

    // Each round starts with 56 bits or more and the entry of its first code looked up. The
    // next code is always looked up before the present one's work is done, from bits that
    // hold it whole, so that the lookup does not wait for that work or for the refill.
    if (!next()) return kInflateMore;
    for (;;) {
        if (!foldMatches && wp <= kWindowSize - kRunRoom) {
            FastRun run{bits, count, in,
                        wp,   entry, fastTable->fixedCodes != 0 && state->lastBlock == 0};
            if (flushed == 0) {
                RunFastCodes<true>(run, *fastTable, window, stop);
            } else {
                RunFastCodes<false>(run, *fastTable, window, stop);
            }
            bits = run.bits;
            count = run.count;
            in = run.in;
            wp = run.wp;
            entry = run.entry;
            // The lean loop may stop up to 14 bytes past stop (a match behind literals refills
            // twice), too far for another refill.
            if (in > stop) {
                handBack();
                return kInflateMore;
            }
            if (!refill()) return kInflateMore;
        }
        // Up to three literals: each takes at most 11 bits, so the fourth code still lies
        // whole in the bit buffer. Each literal's need is overtaken by the next code's, so it
        // is folded only where the window is written.
        if (entry & kFastLiteral) {
            int32_t run = 3;
            do {
                const uint32_t literal = entry;
                bits >>= literal & kFastTaken;
                count -= literal & kFastTaken;
                entry = fastLiteral[bits & kFastLiteralMask];
                window[wp++] = static_cast<uint8_t>(literal >> 16);
                if (wp == kWindowSize) {
                    fold(count - ((literal >> 12) & 15));
                    if (!flush()) return kInflateStopped;
                    if (!next()) return kInflateMore;
                    run = 4;
                    continue;
                }
            } while ((entry & kFastLiteral) && --run > 0);
            if (entry & kFastLiteral) {
                if (!refill()) return kInflateMore;
                continue;
            }
        }

        uint32_t length;
        uint32_t slack;  // the smallest count - need of this step's needs
        // Takes a code longer than the wide root out of line; its final entry, null when the
        // code is invalid.
        auto walkLong = [&](const HuffEntry* code) __attribute__((always_inline)) {
            const LongCode walked = WalkLongCode(code, bits, count, slack);
            bits = walked.bits;
            count = walked.count;
            slack = walked.slack;
            return walked.entry;
        };
        if ((entry & (kFastSlow | kFastEnd)) == 0) {
            const uint64_t saved = bits;
            bits >>= entry & kFastTaken;
            count -= entry & kFastTaken;
            length =
                ((entry >> 16) & kFastLengthMask) +
                static_cast<uint32_t>(LowBits(saved, entry & kFastTaken) >> ((entry >> 8) & 15));
            slack = count - ((entry >> 12) & 15);
        } else if (entry & kFastEnd) {
            bits >>= entry & kFastTaken;
            count -= entry & kFastTaken;
            fold(count - ((entry >> 12) & 15));
            sync();
            return kInflateOk;
        } else {
            // A long code through a sub-table, or an invalid one.
            slack = count - static_cast<uint32_t>(literalBits);
            const HuffEntry* code = walkLong(&literalTable[bits & literalMask]);
            if (code == nullptr) return fail(slack);
            const uint32_t op = code->op;
            if (op == kOpLiteral) {
                window[wp++] = static_cast<uint8_t>(code->value);
                if (wp == kWindowSize) {
                    fold(slack);
                    if (!flush()) return kInflateStopped;
                }
                if (!next()) return kInflateMore;
                continue;
            }
            if (op == kOpEndOfBlock) {
                fold(slack);
                sync();
                return kInflateOk;
            }
            length = code->value + static_cast<uint32_t>(LowBits(bits, op));
            bits >>= op;
            count -= op;
            if (count < slack) slack = count;  // the need of the length's extra bits
        }

        {
            // Refill for the distance (whether needed or not: a branch here would be hard to
            // predict); the needs so far stay where they reach.
            const uint32_t before = count;
            bits |= Load64(in) << count;
            in += (63 - count) >> 3;
            count |= 56;
            slack += count - before;
        }
        uint32_t distance;
        entry = fastDistance[bits & kFastDistanceMask];
        if ((entry & kFastSlow) == 0) {
            const uint64_t saved = bits;
            bits >>= entry & kFastTaken;
            count -= entry & kFastTaken;
            distance = (entry >> 16) + static_cast<uint32_t>(LowBits(saved, entry & kFastTaken) >>
                                                             ((entry >> 8) & 15));
            if (count - ((entry >> 12) & 15) < slack) slack = count - ((entry >> 12) & 15);
        } else {
            if (distanceTable == nullptr) return fail(slack);
            if (count - static_cast<uint32_t>(distanceBits) < slack) slack = count - distanceBits;
            const HuffEntry* code = walkLong(&distanceTable[bits & distanceMask]);
            if (code == nullptr) return fail(slack);
            const uint32_t op = code->op;
            distance = code->value + static_cast<uint32_t>(LowBits(bits, op));
            bits >>= op;
            count -= op;
            if (count < slack) slack = count;  // the need of the extra bits reaches this far
        }
        if (foldMatches) fold(slack);
        if (distance > flushed + wp) return fail(slack);  // before the member's first byte

        entry = fastLiteral[bits & kFastLiteralMask];  // the next code, at least 28 bits here

        if (wp + length + kWordSlack <= kWindowSize) {
            CopyMatch(window + wp, distance, length);
            wp += length;
            if (!refill()) return kInflateMore;
            continue;
        }
        // The match reaches the end of the window: copied in pieces up to it, its source
        // moving into the history with every flush.
        fold(slack);
        const uint8_t* from = window + wp - distance;
        while (length > 0) {
            uint32_t piece = kWindowSize - wp;
            if (piece > length) piece = length;
            uint8_t* const to = window + wp;
            if (distance >= piece) {
                memcpy(to, from, piece);
            } else {
                for (uint32_t i = 0; i < piece; ++i) to[i] = from[i];
            }
            wp += piece;
            from += piece;
            length -= piece;
            if (wp == kWindowSize) {
                if (!flush()) return kInflateStopped;
                from -= kWindowSize;
            }
        }
        if (!next()) return kInflateMore;
    }
}

}  // namespace

int16_t InflateCodesFast(InflateState* state, const HuffEntry* literalTable,
                         const HuffEntry* distanceTable, int32_t literalBits, int32_t distanceBits,
                         uint32_t* bitBuffer, uint32_t* bitCount, uint32_t* windowPos,
                         FastCodeTable* fastTable) {
    const int16_t result = DecodeWide(state, literalTable, distanceTable, literalBits, distanceBits,
                                      bitBuffer, bitCount, windowPos, fastTable);
    RepairWindow(state, *windowPos);
    return result;
}
