// Member output: creating the member's file and filling it from the archive.
#include "decode/extract_member.h"

#include <string.h>
#include <windows.h>

#include "decode/inflate.h"
#include "decode/inflate_io.h"
#include "common/member_fault.h"
#include "decode/traditional_crypto.h"
#include "fs/folders.h"
#include "common/archive_input.h"
#include "common/globals.h"

namespace {

/* Reads the next piece of a stored member into inputBuffer. A member of known size reads
   through ReadArchive, which runs on into the next volume of a spanned archive; a member of
   unknown size reads the open volume only, so that its copy ends at the end of that volume
   instead of taking the volumes behind it into the file. Returns the count read, or <= 0. */
int32_t ReadStoredPiece(int16_t piece, int16_t acrossVolumes) {
    if (acrossVolumes) return ReadArchive(inputBuffer, piece);
    if (cancelRequested) return -1;
    return ReadVolume(inputBuffer, piece);
}

/* Copies a stored member from the archive's current position to outputHandle, at most
   inputRemaining bytes, in pieces of up to 5000 bytes through inputBuffer.

   Format notes: in a spanned archive the data of a member may run on over several volumes.
   ReadArchive moves to the next volume when the open one is used up and leaves that volume's
   carried size in spanCarry; TakeCarriedSize checks it against the member and gives the
   member's data size, from which follow the bytes still to copy, and sets spanRemainder for
   the driver.

   Returns 1 when the copy ended at the member's size (or, size unknown, at the end of the
   volume), 0 when the data ended early, a write fell short, the carried size contradicts the
   member, or cancelRequested is set. */
int16_t CopyStored() {
    const int16_t limitKnown = sizeKnown;  // the copy must reach inputRemaining to succeed
    int32_t copied = 0;                    // bytes written so far, and so the next output offset
    while (inputRemaining > 0) {
        const int16_t piece = inputRemaining >= kStoredPieceSize
                                  ? kStoredPieceSize
                                  : static_cast<int16_t>(inputRemaining);
        const int16_t volume = volumeIndex;  // a change shows in the volume number
        int32_t got = ReadStoredPiece(piece, limitKnown);
        if (got <= 0) {
            if (cancelRequested) return 0;
            if (!limitKnown) return 1;
            NoteFault(kFaultTruncated);
            return 0;
        }

        if (spanCarry != 0 || volumeIndex != volume) {
            int32_t dataSize = copied + inputRemaining;  // the member's data size
            if (!TakeCarriedSize(dataSize, copied, &dataSize)) return 0;
        }

        if (memberEncrypted) DecryptBlock(inputBuffer, got);
        const int32_t written = WriteOutput(inputBuffer, copied, got);
        if (written != got || outputFailed) {
            NoteFault(kFaultWrite);
            return 0;
        }
        copied += got;
        inputRemaining -= got;
    }
    return 1;
}

}  // namespace

/* Format notes: an encrypted member's data starts behind its 12-byte encryption header, and the
   header is counted in the compressed size its headers record. */
int16_t ExtractMember(const Member* member) {
    memberEncrypted = member->encrypted;
    memberFault = kFaultNone;
    outputCrc = 0;
    outputFailed = 0;
    outputSize = -1;

    /* A path that does not end within its buffer is refused rather than cut: a cut path would
       name another file. */
    if (memchr(member->outPath, '\0', kPathSize) == nullptr ||
        memchr(member->outPathAnsi, '\0', kPathSize) == nullptr) {
        NoteFault(kFaultNameLength);
        return 0;
    }
    /* A size the signed output offsets cannot reach fails before the file is made. */
    if (member->sizeRecorded) {
        if (member->size > static_cast<uint32_t>(kLargestOutput)) {
            NoteFault(kFaultTooLarge);
            return 0;
        }
        outputSize = static_cast<int32_t>(member->size);
    }
    char path[kPathSize];  // outPath, which CreatePathDirs writes to while it runs
    strcpy(path, member->outPath);
    CreatePathDirs(path);
    outputHandle = static_cast<int16_t>(_lcreat(member->outPathAnsi, 0));
    if (outputHandle < 0) {
        NoteFault(FileAlongPath(member->outPath) ? kFaultPathBlocked : kFaultWrite);
        return 0;
    }

    /* An offset that a seek cannot reach would leave the reads wherever the file position
       happens to be; such a member is damaged, and so is one whose size does not cover its
       encryption header. */
    const int32_t header = member->encrypted ? kEncryptionHeaderSize : 0;
    const int64_t dataOffset = static_cast<int64_t>(member->dataStart) + header;
    const int64_t compressedSize =
        sizeKnown ? static_cast<int64_t>(member->compressedSize) - header : 0;
    if (dataOffset < 0 || dataOffset > 0x7FFFFFFF || compressedSize < 0 ||
        compressedSize > 0x7FFFFFFF ||
        SeekArchive(static_cast<int32_t>(dataOffset)) != static_cast<int32_t>(dataOffset)) {
        NoteFault(kFaultTruncated);
        _lclose(outputHandle);
        return 0;
    }
    inputConsumed = 0;
    inputRemaining = sizeKnown ? static_cast<int32_t>(compressedSize) : kUnknownSizeLimit;

    int16_t result = 0;
    if (member->method == 0) {
        result = CopyStored();
    } else {
        inputCount = 0;
        inputIndex = 0;
        if (cancelRequested) {
            _lclose(outputHandle);
            return 0;
        }
        result = static_cast<int16_t>(InflateMember());
        if (!result) {
            if (outputFailed) {
                NoteFault(kFaultWrite);
            } else if (inputCount < 0) {
                NoteFault(kFaultTruncated);  // the last read found no more bytes
            } else {
                NoteFault(kFaultData);
            }
        }
    }
    /* A system that writes behind the program's back (a disk cache) may learn only now that
       the disk could not take the data: the member is not written then either. */
    if (_lclose(outputHandle) == HFILE_ERROR) outputFailed = 1;

    if (cancelRequested) return 0;
    if (outputFailed) {
        NoteFault(kFaultWrite);
        return 0;
    }
    if (memberFault != kFaultNone) return 0;
    if (result && member->crcKnown && outputCrc != member->crc) {
        NoteFault(kFaultCrc);
        return 0;
    }
    return result;
}
