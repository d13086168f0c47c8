// Archive input: the reader that runs on from one volume into the next, and the forward scan
// for local headers in spanned archives.
#include "archive/archive_input.h"

#include <io.h>

#include "archive/volumes.h"
#include "common/globals.h"
#include "common/zip_records.h"

namespace {

/* Closes the open volume and opens the next one; archivePos is 0 when there is none. */
void ChangeVolume() {
    if (archiveHandle >= 0) _close(archiveHandle);
    archiveHandle = -1;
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
        if (archivePos < 0 || _lseek(archiveHandle, archivePos, SEEK_SET_) != archivePos) return 0;
        const int n = _read(archiveHandle, window, kScanWindowSize);
        if (n <= 0) return 0;
        for (int i = 0; i + kSignatureSize < n; ++i) {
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

/* Format notes: a continuation volume's data starts at 8756, just behind the carried size, and
   OpenNextVolume leaves the file position there, so the read after a change needs no seek. The
   carried size itself is left in spanCarry for the input side to take. */
int16_t ReadArchive(void* buffer, int16_t count) {
    if (cancelRequested) return -1;
    if (count <= 0) return -1;

    int got = _read(archiveHandle, buffer, static_cast<unsigned>(count));
    if (got > 0) return static_cast<int16_t>(got);
    if (!spanned) return -1;

    ChangeVolume();
    if (archivePos == 0) return -1;
    got = _read(archiveHandle, buffer, static_cast<unsigned>(count));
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
