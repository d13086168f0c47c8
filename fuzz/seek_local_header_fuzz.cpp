// Fuzzes the scan for local headers: the input is cut into one to four volume files on a
// memory drive (fuzz/volume_set.h) and SeekNextLocalHeader scans them, from the first volume's
// settings block on (from 0 in raw volumes), until it reports no further header. Every position
// it reports must hold a signature inside the open volume, outside its last four bytes; the
// scan must end.
//
// Harness flags (bits 3-7 of byte 0): bit 0 spanned, bit 1 advance past each header as the
// extraction does (by its sizes) rather than by one byte.
//
//   fuzz/seek_local_header_fuzz fuzz/corpus/seek_local_header -max_total_time=300
#include <direct.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/archive_input.h"
#include "fuzz/volume_set.h"
#include "platform/files/dos_environment.h"
#include "common/globals.h"
#include "support/program_windows.h"
#include "support/prompt_script.h"

namespace {

constexpr char kDrive = 'C';

[[noreturn]] void Fault(const char* what) {
    fprintf(stderr, "seek_local_header_fuzz: %s (archivePos %d, volume %d, size %d)\n", what,
            archivePos, volumeIndex, volumeSize);
    abort();
}

uint32_t Le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::files::ResetForTests();
    platform::files::MapMemoryDrive(kDrive);
    _chdrive(kDrive - 'A' + 1);
    // The prompts' owner window and the window manager, made once: a window of the owner's
    // size costs more to make than a scan.
    static testsupport::ProgramWindows windows;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::VolumeSet set = fuzzing::CutVolumes(data, size);
    if (set.files.empty()) return 0;
    fuzzing::PutVolumes(kDrive, set);
    const bool raw = data[0] & 4;

    const HWND owner = hwndMain;
    const HINSTANCE instance = hInst;
    ResetGlobalState();
    hwndMain = owner;
    hInst = instance;
    testsupport::PromptScript prompts;
    prompts.CancelUnscripted();
    strcpy(archivePath, "C:\\SETUP.EXE");
    archiveHandle = static_cast<int16_t>(_open(archivePath, _O_RDONLY | _O_BINARY));
    if (archiveHandle < 0) Fault("the first volume does not open");
    spanned = set.flags & 1;
    moreVolumes = spanned;
    volumeSize = static_cast<int32_t>(set.files[0].size());
    archivePos = raw ? 0 : static_cast<int32_t>(fuzzing::kFirstDataAt);

    for (;;) {
        SeekNextLocalHeader();
        if (archivePos == 0) break;
        const int32_t fileSize = archiveHandle >= 0 ? _lseek(archiveHandle, 0, SEEK_END_) : -1;
        // The last four bytes of a volume never start a header.
        if (archivePos < 0 || archivePos + 5 > fileSize) Fault("position outside the volume");
        uint8_t header[30] = {};
        _lseek(archiveHandle, archivePos, SEEK_SET_);
        const int got = _read(archiveHandle, header, sizeof header);
        if (got < 4 || memcmp(header, "PK\3\4", 4) != 0) Fault("no signature at the position");

        int64_t step = 1;
        if ((set.flags & 2) && got == 30) {
            step = 30 + int64_t{Le(header + 26, 2)} + Le(header + 28, 2) + Le(header + 18, 4);
        }
        if (archivePos + step > INT32_MAX) break;
        archivePos = static_cast<int32_t>(archivePos + step);
    }
    if (archiveHandle >= 0) _close(archiveHandle);
    archiveHandle = -1;
    // Every run gives back what it took, so that libFuzzer sees no leak to hunt for.
    platform::files::ClearMemoryDrive(kDrive);
    return 0;
}
