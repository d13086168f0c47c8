// Member output: creating the member's file and filling it from the archive.
#include "decode/extract_member.h"

#include <io.h>
#include <windows.h>

#include "archive/archive_input.h"
#include "decode/inflate.h"
#include "decode/inflate_io.h"
#include "decode/traditional_crypto.h"
#include "fs/folders.h"
#include "startup/globals.h"

namespace {

constexpr int kOutPathSize = 300;  // the output path, OEM and converted to ANSI

/* Copies a stored member from the archive's current position to outputHandle, at most
   inputRemaining bytes, in pieces of up to 5000 bytes through inputBuffer.

   Format notes: in a spanned archive the data of a member may run on over several volumes.
   ReadArchive moves to the next volume when the open one is used up and leaves that volume's
   carried size in spanCarry: the member's compressed size as its local header records it,
   encryption header included. From it follow the member's data size and so the bytes still to
   copy; spanRemainder tells the driver how far into the new volume the member reaches. A member
   of unknown size (sizeKnown 0) learns its size this way too; otherwise it runs on to the end of
   the archive.

   Returns 1 when the copy ended at the member's size (or, size unknown, at the end of the
   archive), 0 when the data ended early, a write fell short or the carried size contradicts the
   bytes already copied. */
int16_t CopyStored() {
    int16_t limitKnown = sizeKnown;  // the copy must reach inputRemaining to succeed
    int32_t copied = 0;              // bytes written so far, and so the next output offset
    while (inputRemaining > 0) {
        const int16_t piece = inputRemaining >= kStoredPieceSize
                                  ? kStoredPieceSize
                                  : static_cast<int16_t>(inputRemaining);
        int32_t got = ReadArchive(inputBuffer, piece);
        if (got <= 0) return (limitKnown || cancelRequested) ? 0 : 1;

        if (spanCarry != 0) {
            const int32_t dataSize = spanCarry - (memberEncrypted ? kEncryptionHeaderSize : 0);
            inputRemaining = dataSize - copied;
            spanRemainder = inputRemaining;
            spanCarry = 0;
            limitKnown = 1;
            if (inputRemaining < 0) return 0;
            if (got > inputRemaining) got = inputRemaining;
            if (got == 0) break;
        }

        if (memberEncrypted) {
            for (int32_t i = 0; i < got; ++i) {
                const uint8_t plain = static_cast<uint8_t>(inputBuffer[i] ^ DecryptByte());
                UpdateKeys(plain);
                inputBuffer[i] = plain;
            }
        }
        const int32_t written = WriteOutput(inputBuffer, copied, got);
        if (written != got || outputFailed) return 0;
        copied += got;
        inputRemaining -= got;
    }
    return 1;
}

}  // namespace

int16_t ExtractMember(const char* outPath, int16_t archiveHandle, uint32_t dataOffset,
                      int16_t method, int32_t compressedSize, int16_t encrypted) {
    memberEncrypted = encrypted;
    outputCrc = 0;
    outputFailed = 0;

    /* A path that does not fit the buffers is refused rather than cut: a cut path would name
       another file. */
    char oemPath[kOutPathSize];   // outPath, which CreatePathDirs writes to while it runs
    char ansiPath[kOutPathSize];  // outPath in the Windows character set, for _lcreat
    int length = 0;
    while (length < kOutPathSize && outPath[length] != '\0') ++length;
    if (length >= kOutPathSize) return 0;
    for (int i = 0; i <= length; ++i) oemPath[i] = outPath[i];

    CreatePathDirs(oemPath);
    OemToAnsi(oemPath, ansiPath);
    outputHandle = static_cast<int16_t>(_lcreat(ansiPath, 0));
    if (outputHandle < 0) return 0;

    _lseek(archiveHandle, static_cast<int32_t>(dataOffset), SEEK_SET_);
    inputConsumed = 0;
    inputRemaining = sizeKnown ? compressedSize : kUnknownSizeLimit;

    int16_t result = 0;
    if (method == 0) {
        result = CopyStored();
    } else {
        inputCount = 0;
        inputIndex = 0;
        if (cancelRequested) {
            _lclose(outputHandle);
            return 0;
        }
        result = static_cast<int16_t>(InflateMember());
    }
    _lclose(outputHandle);

    if (cancelRequested || outputFailed) return 0;
    if (result && crcKnown && outputCrc != expectedCrc) return 0;
    return result;
}
