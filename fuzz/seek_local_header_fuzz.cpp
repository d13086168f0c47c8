// Fuzzes the scan for local headers: arbitrary bytes as the first volume of an archive and,
// when spanned, as its second volume, scanned with SeekNextLocalHeader until it reports no
// further header. Every position it reports must hold a signature inside the open volume.
//
// Input: byte 0 flags (bit 0 spanned, bit 1 advance past each header as the extraction does
// rather than by one byte, bit 2 keep the second volume's number as given instead of 2),
// bytes 1-2 the length of the first volume (little-endian, cut to what there is), then the
// bytes of the first volume followed by those of the second.
#include <direct.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_input.h"
#include "platform/files/dos_environment.h"
#include "startup/globals.h"
#include "support/prompt_script.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("seek_local_header_fuzz." + std::to_string(getpid()));
    return folder;
}

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t flags = data[0];
    size_t split = Le(data + 1, 2);
    data += 3;
    size -= 3;
    if (split > size) split = size;

    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    std::filesystem::create_directories(Folder());
    WriteFile(Folder() / "SETUP.EXE", data, split);
    std::vector<uint8_t> second(data + split, data + size);
    if (!(flags & 4) && second.size() >= 0x1E2) {
        second[0x1E0] = 2;
        second[0x1E1] = 0;
    }
    WriteFile(Folder() / "SETUP2.EXE", second.data(), second.size());

    ResetGlobalState();
    platform::files::ResetForTests();
    platform::files::MapDrive('C', Folder().string());
    _chdrive(3);
    _chdir("C:\\");
    testsupport::PromptScript prompts;
    prompts.CancelUnscripted();

    strcpy(archivePath, "C:\\SETUP.EXE");
    archiveHandle = static_cast<int16_t>(_open(archivePath, _O_RDONLY | _O_BINARY));
    if (archiveHandle < 0) Fault("the first volume does not open");
    spanned = flags & 1;
    moreVolumes = spanned;
    volumeSize = static_cast<int32_t>(split);
    archivePos = 0;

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
        if ((flags & 2) && got == 30) {
            step = 30 + int64_t{Le(header + 26, 2)} + Le(header + 28, 2) + Le(header + 18, 4);
        }
        if (archivePos + step > INT32_MAX) break;
        archivePos = static_cast<int32_t>(archivePos + step);
    }
    if (archiveHandle >= 0) _close(archiveHandle);
    archiveHandle = -1;
    return 0;
}
