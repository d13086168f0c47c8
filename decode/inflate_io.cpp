// Input and output sides of the inflate engine.
#include "decode/inflate_io.h"

#include <stdlib.h>
#include <windows.h>

#include "decode/crc32.h"
#include "decode/extract_member.h"
#include "common/member_fault.h"
#include "decode/traditional_crypto.h"
#include "common/archive_input.h"
#include "common/globals.h"
#include "common/progress.h"
#include "common/pump_messages.h"

/* Format notes: a continuation volume carries the compressed size of the member whose data runs
   on into it, as the member's local header records it: with the 12-byte encryption header for
   an encrypted member, whose data (all that the input side counts) is 12 bytes shorter. The
   value comes from the volume file and is checked before it sets any count: it must cover the
   data already taken, fit the signed 32-bit counts, and agree with the size the header gave
   when there was one. A carried size of 0 (no member runs on) leaves the member's limit as it
   was. */
int16_t TakeCarriedSize(int32_t knownSize, int32_t consumed, int32_t* dataSize) {
    const uint32_t carried = static_cast<uint32_t>(spanCarry);
    spanCarry = 0;
    spanRemainder = 0;
    *dataSize = knownSize;
    if (carried == 0) {
        if (knownSize >= 0) spanRemainder = knownSize - consumed;
        return 1;
    }
    const uint32_t header = memberEncrypted ? kEncryptionHeaderSize : 0u;
    const uint32_t limit = static_cast<uint32_t>(kUnknownSizeLimit);
    if (carried < header || carried - header > limit ||
        carried - header < static_cast<uint32_t>(consumed) ||
        (knownSize >= 0 && carried - header != static_cast<uint32_t>(knownSize))) {
        NoteFault(kFaultCarry);
        return 0;
    }
    *dataSize = static_cast<int32_t>(carried - header);
    spanRemainder = *dataSize - consumed;
    return 1;
}

/* Format notes: the bit reader of the decoders asks for bytes as it needs bits, so at the end
   of the last block it may ask for a few bytes beyond the member's data. Up to ten zero bytes
   are delivered there, without reading, so that a member of known size that ends exactly at
   the end of a volume does not make ReadArchive move on to the next volume.

   Once a carried size has contradicted the member, no further byte is read for it.

   An encrypted member's bytes are decrypted as each buffer is read, so that inputBuffer always
   holds plain bytes up to the member's limit: the decoders' fast ways read the buffer directly,
   and a byte they take ahead and give back is the same byte when it is taken again. */
int16_t NextInputByte(uint16_t* slot) {
    const int64_t consumed = inputConsumed;
    if (consumed >= static_cast<int64_t>(inputRemaining) + kZeroTail) return 0;
    if (consumed >= inputRemaining) {
        ++inputConsumed;
        *slot = 0;
        return 8;
    }
    if (inputIndex >= inputCount) {
        if (memberFault != kFaultNone) return 0;
        const int16_t volume = volumeIndex;  // a change shows in the volume number
        inputCount = ReadArchive(inputBuffer, kInputBufferSize);
        if (inputCount <= 0) return 0;  // the count stays, so the next call reads again
        inputIndex = 0;
        if (spanCarry != 0 || volumeIndex != volume) {
            const int32_t known = inputRemaining == kUnknownSizeLimit ? -1 : inputRemaining;
            int32_t dataSize = known;  // the member's data size as the volumes now tell it
            if (!TakeCarriedSize(known, inputConsumed, &dataSize)) {
                inputCount = 0;
                return 0;
            }
            if (dataSize >= 0) inputRemaining = dataSize;
            if (inputConsumed >= inputRemaining) return NextInputByte(slot);
        }
        if (memberEncrypted) {
            // The member's bytes of the new buffer are decrypted at once; bytes behind its
            // limit are never delivered and stay as they are.
            int32_t data = inputRemaining - inputConsumed;  // member bytes still to come
            if (data > inputCount) data = inputCount;
            DecryptBlock(inputBuffer, data);
        }
    }
    *slot = inputBuffer[inputIndex];
    ++inputIndex;
    ++inputConsumed;
    return 8;
}

uint8_t* TakeWindow() {
    uint8_t* block = static_cast<uint8_t*>(malloc(kWindowHistory + kWindowSize));
    return block == nullptr ? nullptr : block + kWindowHistory;
}

void GiveBackWindow(uint8_t* window) {
    if (window != nullptr) free(window - kWindowHistory);
}

void FlushWindow(InflateState* state, uint32_t count) {
    WriteOutput(state->window, static_cast<int32_t>(state->outPos), static_cast<int32_t>(count));
    state->outPos += count;
    if (count == kWindowSize) state->historyValid = 0;
}

/* The one place where member data reaches its file: the stored copy writes through here too,
   so that the CRC-32 of the output, the test for a short write (a full disk) and the bound of
   the output cover every member. The bound is the size the member's header gives, or without
   one the largest offset the signed counts reach: a piece that would pass it is not written,
   and the member fails as damaged (an archive that claims a small size and gives more, a
   stream that would wrap the offsets past 4 GiB onto the file's start). */
int32_t WriteOutput(const uint8_t* buffer, int32_t offset, int32_t count) {
    const int32_t bound = outputSize >= 0 ? outputSize : kLargestOutput;
    if (offset < 0 || count < 0 || count > bound - offset) {
        NoteFault(outputSize >= 0 ? kFaultOverrun : kFaultTooLarge);
        outputFailed = 1;
        return -1;
    }
    ReportProgress(count);
    _llseek(outputHandle, offset, 0);
    const UINT asked = static_cast<UINT>(count);
    const UINT written = _lwrite(outputHandle, buffer, asked);
    if (written == static_cast<UINT>(HFILE_ERROR)) {
        outputFailed = 1;
        return -1;
    }
    if (written != asked) outputFailed = 1;
    outputCrc = Crc32Block(outputCrc, buffer, written < asked ? written : asked);
    return written;
}

/* The progress of the whole extraction, without a status text; none while the total is not
   known. */
void ReportProgress(int32_t count) {
    if (count == 0) return;
    bytesWritten =
        static_cast<int32_t>(static_cast<uint32_t>(bytesWritten) + static_cast<uint32_t>(count));
    if (totalBytes != 0) SendProgress(Permille(bytesWritten, totalBytes), nullptr);
    bytesSincePump =
        static_cast<int32_t>(static_cast<uint32_t>(bytesSincePump) + static_cast<uint32_t>(count));
    if (bytesSincePump > kPumpThreshold) {
        PumpMessages();
        bytesSincePump = 0;
    }
}
