// The two sides through which the inflate engine meets the outside: the member's input,
// delivered byte by byte from inputBuffer, and its output, the 32768-byte sliding window
// written to the member's file with progress reports.
#pragma once

#include <stdint.h>

constexpr uint32_t kWindowSize = 32768;    // bytes in the sliding window; also a full flush
constexpr int32_t kZeroTail = 10;          // zero bytes delivered past the member's end
constexpr int32_t kPumpThreshold = 10000;  // output bytes between letting messages through

// One member being inflated; taken from the heap by InflateMember with its window.
struct InflateState {
    uint32_t windowPos;     // window bytes not yet written; also the next write index (0..32768)
    uint32_t bitBuffer;     // input bits not yet used, the next one in bit 0
    uint32_t bitCount;      // valid bits in bitBuffer
    uint16_t inByte;        // the slot NextInputByte stores the next input byte in
    uint8_t* window;        // the 32768-byte sliding window, not cleared when taken (TakeWindow)
    uint32_t outPos;        // output-file position of the next flush; 0 when the member starts
    uint16_t historyValid;  // 1 while the window's history is kept (see TakeWindow)
    uint16_t lastBlock;     // 1 while the block being decoded is the member's last
};

// The window is taken with room before it for its history: a copy of the window as it was
// last written out in full, from the window position on. A source that reaches back past the
// window's start then lies in one piece before the window, so that the fast path copies
// matches without wrapping. Only the fast path keeps and reads it: a full flush marks it
// stale, and the fast path copies what it needs when it starts.
constexpr uint32_t kWindowHistory = kWindowSize;
// A window with its history room; null when there is no memory.
uint8_t* TakeWindow();
void GiveBackWindow(uint8_t* window);

// Delivers the member's next input byte into *slot: from inputBuffer, refilled through
// ReadArchive when used up (when memberEncrypted, the member's bytes of each buffer decrypted
// in place as it is read), and 0 for the ten bytes past the
// member's end (inputRemaining). Returns 8 when a byte was stored, 0 when none was: the ten
// zero bytes are used up, or the read failed.
int16_t NextInputByte(uint16_t* slot);

// Takes spanCarry, the carried size of the volume just opened, for the member being read:
// knownSize is the member's data size as its header records it (-1 when unknown), consumed the
// data bytes already taken. Returns 1 with the member's data size in *dataSize (knownSize when
// the volume carries 0) and spanRemainder set to what of it lies in the new volume; 0 when the
// carried size contradicts the member (memberFault kFaultCarry). spanCarry is 0 afterwards.
int16_t TakeCarriedSize(int32_t knownSize, int32_t consumed, int32_t* dataSize);

// Writes the first count bytes of the window at outPos and advances outPos; a full window
// makes its history stale.
void FlushWindow(InflateState* state, uint32_t count);

// Reports the bytes to the progress accounting, then writes them to outputHandle at offset.
// Keeps the member's CRC-32 (outputCrc) over the bytes written and sets outputFailed when the
// file takes fewer bytes than asked. Returns the count the write reports (-1 for a failed
// write).
int32_t WriteOutput(const uint8_t* buffer, int32_t offset, int32_t count);

// Adds count to bytesWritten, tells the wizard window the progress in per mille (when the
// total is known) and lets pending messages through every 10000 or more bytes.
void ReportProgress(int32_t count);
