// Start-up reading of the executable: the settings block and the central directory survey. The
// layout is in common/zip_records.h.
#include "startup/load_settings.h"

#include <stdint.h>

#include "common/archive_input.h"
#include "common/globals.h"
#include "common/zip_records.h"

namespace {

constexpr unsigned kWindowSize = 1000;  // bytes per backward search window
constexpr int32_t kWindowStep = 990;    // windows overlap by 10 bytes

/* Takes the next text of the settings bytes[0..count) from *at into member (size bytes).
   The copy stops at a zero byte or at the end of the bytes read; a text longer than the member
   is cut to size - 1 characters. Returns the text's full length plus its terminator, which is
   what it occupies in the file, so that archivePos still lands on the first local header. */
int32_t TakeText(const uint8_t* bytes, int count, int* at, char* member, int size) {
    int length = 0;  // characters of the text in the file
    while (*at < count && bytes[*at] != 0) {
        if (length < size - 1) member[length] = static_cast<char>(bytes[*at]);
        ++length;
        ++*at;
    }
    member[length < size - 1 ? length : size - 1] = '\0';
    if (*at < count) ++*at;  // the terminator
    return length + 1;
}

}  // namespace

void LoadSettings() {
    archivePos = kSettingsOffset;
    runAfter[0] = '\0';
    introText[0] = '\0';
    title[0] = '\0';

    if (!OpenArchive()) return;

    SeekArchive(kMoreVolumesOffset);
    ReadVolume(&moreVolumes, 1);

    SeekArchive(kSettingsOffset);
    ReadVolume(&confirmOverwrite, 1);
    ReadVolume(&spanned, 1);
    archivePos += 2;

    uint8_t settings[kSettingsReadSize];  // the texts as read
    int count = ReadVolume(settings, kSettingsReadSize);
    if (count < 0) count = 0;
    int at = 0;  // next unread byte of settings
    archivePos += TakeText(settings, count, &at, defaultFolder, kDefaultFolderSize);
    archivePos += TakeText(settings, count, &at, runAfter, kRunAfterSize);
    archivePos += TakeText(settings, count, &at, title, kTitleSize);
    archivePos += TakeText(settings, count, &at, introText, kIntroTextSize);

    entryCount = 0;
    totalBytes = 0;
    if (spanned == 0) {
        SurveyCentralDirectory();
    } else {
        volumeSize = SeekArchiveEnd();
    }
}

/* The end record is searched backward from the end of the file in windows of 1000 bytes that
   overlap by 10, so that a signature across a window's start is whole in the earlier window.
   In a window of n bytes the positions n - 5 down to 0 are compared; the highest match wins,
   so a comment that holds the signature behind the real record is taken for it. */
void SurveyCentralDirectory() {
    endRecordMissing = 1;
    const int32_t length = SeekArchiveEnd();
    volumeSize = length;
    if (length == -1) return;

    uint8_t window[kWindowSize];  // the bytes of the current search window
    int32_t p = length - static_cast<int32_t>(kWindowSize);
    if (p < 0) p = 0;
    for (;;) {
        SeekArchive(p);
        const int n = ReadVolume(window, kWindowSize);
        int found = -1;  // position of the signature in the window
        for (int i = n - 5; i >= 0 && found < 0; --i) {
            if (IsSignature(window + i, kEndSignature)) found = i;
        }
        if (found >= 0) {
            eocdOffset = p + found;
            break;
        }
        if (p == 0) return;
        p -= kWindowStep;
        if (p < 0) p = 0;
    }

    uint8_t record[kEndRecordSize] = {};  // the end-of-central-directory record
    SeekArchive(eocdOffset);
    if (ReadVolume(record, kEndRecordSize) == kEndRecordSize) endRecordMissing = 0;
    centralDirOffset = 0;
    const uint16_t entries = Get16(record + kEndTotalEntries);
    if (entries == 0) return;

    entryCount = entries;
    centralDirOffset = static_cast<int32_t>(Get32(record + kEndDirOffset));
    SeekArchive(centralDirOffset);
    int32_t q = centralDirOffset;  // start of the current central directory header

    /* Short reads are not detected: a header that could not be read leaves the buffer as the
       previous one left it. Sums and offsets wrap modulo 2^32 as 32-bit registers would. */
    uint8_t header[kDirHeaderSize] = {};  // one central directory file header
    for (uint16_t entry = 0; entry < entries; ++entry) {
        ReadVolume(header, kDirHeaderSize);
        totalBytes = static_cast<int32_t>(static_cast<uint32_t>(totalBytes) +
                                          Get32(header + kDirUncompressedSize));
        q = static_cast<int32_t>(static_cast<uint32_t>(q) + kDirHeaderSize +
                                 Get16(header + kDirNameLength) + Get16(header + kDirExtraLength) +
                                 Get16(header + kDirCommentLength));
        SeekArchive(q);
    }
}
