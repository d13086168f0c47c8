// Archive input: the one owner of the archive's volumes. It opens them, seeks and reads in
// them, takes a continuation volume's values when it is opened, runs a read on from one volume
// into the next, and scans for local headers in spanned archives. Finding the next volume (the
// search and the prompts) is archive/volumes.cpp's.
#include "common/archive_input.h"

#include <io.h>

#include "archive/volumes.h"
#include "common/globals.h"
#include "common/zip_records.h"

namespace {

/* Closes the open volume and opens the next one; archivePos is 0 when there is none. */
void ChangeVolume() {
    CloseArchive();
    OpenNextVolume();
}

/* Scans the open volume from archivePos for a local header signature. Returns 1 with
   archivePos at the signature, or 0 when the volume holds no further one (archivePos is then
   somewhere behind the last position tested).

   Windows of 1000 bytes step by 996, so that they overlap by the signature's length less one:
   a signature that starts in the last four bytes of one window lies whole in the next. The
   last four bytes of the file are never a signature start, since a header is longer than that.
   A seek that does not land where asked (archivePos beyond what a seek can reach, after a
   member size that ran past the volume) ends the scan, rather than reading from wherever the
   file position happens to be. */
int16_t ScanVolume() {
    uint8_t window[kScanWindowSize];  // one step of the scan
    for (;;) {
        const int32_t n = ReadVolumeAt(archivePos, window, kScanWindowSize);
        if (n <= 0) return 0;
        for (int32_t i = 0; i + kSignatureSize < n; ++i) {
            if (IsSignature(window + i, kLocalSignature)) {
                archivePos += i;
                return 1;
            }
        }
        if (n <= kSignatureSize) return 0;
        archivePos += n - kSignatureSize;
    }
}

}  // namespace

int16_t OpenArchive() {
    archiveHandle = static_cast<int16_t>(_open(archivePath, _O_RDONLY | _O_BINARY));
    return archiveHandle >= 0 ? 1 : 0;
}

void CloseArchive() {
    if (archiveHandle >= 0) _close(archiveHandle);
    archiveHandle = -1;
}

/* Format notes: a volume too short for its more-volumes byte has no successor, and one too
   short for its carried size carries 0. The file position is left at 8756, where ReadArchive
   goes on. */
int16_t OpenVolume(const char* path) {
    const int16_t handle = static_cast<int16_t>(_open(path, _O_RDONLY | _O_BINARY));
    if (handle < 0) return 0;
    archiveHandle = handle;

    uint8_t more = 0;
    SeekArchive(kMoreVolumesOffset);
    if (ReadVolume(&more, 1) != 1) more = 0;
    moreVolumes = more;

    volumeSize = SeekArchiveEnd();

    uint8_t carried[4] = {0, 0, 0, 0};
    SeekArchive(kCarriedSizeOffset);
    if (ReadVolume(carried, 4) != 4) carried[0] = carried[1] = carried[2] = carried[3] = 0;
    spanCarry = static_cast<int32_t>(Get32(carried));
    SeekArchive(kVolumeDataOffset);

    archivePos = kVolumeDataOffset;
    volumeIndex = static_cast<int16_t>(volumeIndex + 1);
    return 1;
}

int16_t ReadVolumeNumber(const char* path, uint16_t* number) {
    const int handle = _open(path, _O_RDONLY | _O_BINARY);
    if (handle < 0) return 0;
    uint8_t bytes[2] = {0, 0};
    int got = -1;
    if (_lseek(handle, kVolumeNumberOffset, SEEK_SET_) == kVolumeNumberOffset) {
        got = _read(handle, bytes, 2);
    }
    _close(handle);
    if (got != 2) return 0;
    *number = Get16(bytes);
    return 1;
}

int32_t SeekArchive(int32_t position) {
    return _lseek(archiveHandle, position, SEEK_SET_);
}

int32_t SeekArchiveEnd() {
    return _lseek(archiveHandle, 0, SEEK_END_);
}

int32_t ReadVolume(void* buffer, int32_t count) {
    if (count < 0) return -1;
    if (count == 0) return 0;
    return _read(archiveHandle, buffer, static_cast<unsigned>(count));
}

/* A position that is negative, or that a seek does not land on (beyond what a seek can reach),
   reads nothing, rather than reading from wherever the file position happens to be. */
int32_t ReadVolumeAt(int32_t position, void* buffer, int32_t count) {
    if (position < 0 || SeekArchive(position) != position) return -1;
    return ReadVolume(buffer, count);
}

/* Format notes: a continuation volume's data starts at 8756, just behind the carried size, and
   OpenVolume leaves the file position there, so the read after a change needs no seek. The
   carried size itself is left in spanCarry for the input side to take. */
int16_t ReadArchive(void* buffer, int16_t count) {
    if (cancelRequested) return -1;
    if (count <= 0) return -1;

    int32_t got = ReadVolume(buffer, count);
    if (got > 0) return static_cast<int16_t>(got);
    if (!spanned) return -1;

    ChangeVolume();
    if (archivePos == 0) return -1;
    got = ReadVolume(buffer, count);
    return got > 0 ? static_cast<int16_t>(got) : -1;
}

/* Only the volume open at the call is held to volumeSize; a volume opened here is scanned from
   its offset 8756 whatever its size. A volume with no header behind 8756 ends the walk. */
void SeekNextLocalHeader() {
    if (archivePos < volumeSize && ScanVolume()) return;
    if (!spanned) {
        archivePos = 0;
        return;
    }
    ChangeVolume();
    if (archivePos == 0) return;
    if (!ScanVolume()) archivePos = 0;
}
