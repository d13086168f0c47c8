// Arbitrary bytes as the deflate data of one member, through the real path: the bytes lie in a
// file on a mapped drive, are read through ReadArchive and NextInputByte, and the output is
// written with _lwrite. Nothing may crash or hang; when zlib inflates the bytes to a proper
// end, the member must decode to the same output, and when the member decodes, its output
// must be zlib's wherever zlib decodes too.
//
//   fuzz/inflate_fuzz fuzz/corpus/inflate -max_total_time=300
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>
#include <windows.h>
#include <zlib.h>
#include <io.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "decode/inflate.h"
#include "platform/files/dos_environment.h"
#include "startup/globals.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() /
                                  ("sfx-inflate-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        platform::files::ResetForTests();
        platform::files::MapDrive('F', p.string());
        return p;
    }();
    return folder;
}

// zlib's output, and whether it reached the end of the last block.
Bytes ZlibInflate(const uint8_t* data, size_t size, bool* ok) {
    z_stream z{};
    inflateInit2(&z, -15);
    Bytes out;
    uint8_t piece[32768];
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = piece;
        z.avail_out = sizeof piece;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), piece, piece + (sizeof piece - z.avail_out));
        if (z.avail_out != 0 && status == Z_OK) break;  // wants more input than there is
    }
    *ok = status == Z_STREAM_END;
    inflateEnd(&z);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = Folder();
    {
        std::ofstream file(folder / "MEMBER.BIN", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ResetGlobalState();
    archiveHandle = static_cast<int16_t>(_open("F:\\MEMBER.BIN", _O_RDONLY | _O_BINARY));
    if (archiveHandle < 0) abort();
    inputConsumed = 0;
    inputRemaining = static_cast<int32_t>(size);
    inputCount = inputIndex = 0;
    outputHandle = static_cast<int16_t>(_lcreat("F:\\OUT.BIN", 0));
    if (outputHandle < 0) abort();
    const int16_t ok = InflateMember();
    _lclose(outputHandle);
    _close(archiveHandle);
    archiveHandle = -1;

    std::ifstream file(folder / "OUT.BIN", std::ios::binary);
    const Bytes ours((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    bool zlibOk = false;
    const Bytes theirs = ZlibInflate(data, size, &zlibOk);
    if (zlibOk && !ok) {
        fprintf(stderr, "zlib decodes the stream, the engine does not\n");
        abort();
    }
    if (zlibOk && ok && ours != theirs) {
        fprintf(stderr, "outputs differ: %zu bytes against zlib's %zu\n", ours.size(), theirs.size());
        abort();
    }
    if (ok && outputCrc != crc32(0, ours.data(), static_cast<uInt>(ours.size()))) {
        fprintf(stderr, "output CRC-32 is not the CRC-32 of the output\n");
        abort();
    }
    return 0;
}
