// Arbitrary bytes as the deflate data of one member, through the real path: the bytes lie in a
// file on a memory drive, are read through ReadArchive and NextInputByte, and the output is
// written with _lwrite. Nothing may crash or hang; the fast way and the byte-wise way must
// agree in result, output and input taken; when zlib inflates the bytes to a proper end, the
// member must decode to the same output; a member that decodes must have kept the CRC-32 of
// its output. The output's drive holds 40 KiB: a member whose output fills it fails as on a full
// disk, after the same output both ways, a beginning of zlib's; so no input costs more than that.
// A quarter of the inputs (by size) also runs encrypted, the fast way: an encrypted member's
// bytes are decrypted as each buffer is read, and the run must be the plain one exactly.
//
//   fuzz/inflate_fuzz fuzz/corpus/inflate -max_total_time=300
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "decode/inflate.h"
#include "decode/traditional_crypto.h"
#include "platform/files/dos_environment.h"
#include "common/globals.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr char kDrive = 'F';       // the output's drive
constexpr char kInputDrive = 'G';  // the member's bytes, on a drive of their own
// The output's room: more than one window, so that full flushes and the window's history are
// reached, and little enough that no input costs much.
constexpr uint64_t kDriveCapacity = uint64_t{40} << 10;
constexpr uint64_t kInputCapacity = uint64_t{1} << 20;

// zlib's output, at most limit bytes and a piece, and whether it reached the end of the last
// block; *capped when it had more to give. The engine's output is bounded by the drive, so
// zlib need not make more than that to be compared with it.
Bytes ZlibInflate(const uint8_t* data, size_t size, size_t limit, bool* ok, bool* capped) {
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
        if (status == Z_OK && out.size() > limit) break;
    }
    *ok = status == Z_STREAM_END;
    *capped = status == Z_OK && out.size() > limit;
    inflateEnd(&z);
    return out;
}

// What one member run leaves behind.
struct Run {
    int16_t ok;
    Bytes output;
    int32_t consumed;
    int16_t index;
    uint32_t crc;
    int16_t diskFull;
};

// Starts keys[] as for the password the encrypted runs use.
void StartKeys() {
    keys[0] = 0x12345678;
    keys[1] = 0x23456789;
    keys[2] = 0x34567890;
    for (const char c : {'f', 'u', 'z', 'z'}) UpdateKeys(static_cast<uint8_t>(c));
}

Bytes Encrypted(const uint8_t* data, size_t size) {
    StartKeys();
    Bytes out(data, data + size);
    for (uint8_t& byte : out) {
        const uint8_t plain = byte;
        byte = static_cast<uint8_t>(plain ^ DecryptByte());
        UpdateKeys(plain);
    }
    return out;
}

Run RunMember(size_t size, int16_t fast, bool encrypted = false) {
    ResetGlobalState();
    inflateFastPath = fast;
    if (encrypted) {
        StartKeys();
        memberEncrypted = 1;
    }
    archiveHandle = static_cast<int16_t>(
        _open(encrypted ? "G:\\SECRET.BIN" : "G:\\MEMBER.BIN", _O_RDONLY | _O_BINARY));
    if (archiveHandle < 0) abort();
    inputConsumed = 0;
    inputRemaining = static_cast<int32_t>(size);
    inputCount = inputIndex = 0;
    outputHandle = static_cast<int16_t>(_lcreat("F:\\OUT.BIN", 0));
    if (outputHandle < 0) abort();
    Run run;
    run.ok = InflateMember();
    _lclose(outputHandle);
    _close(archiveHandle);
    archiveHandle = -1;
    inflateFastPath = 1;
    run.output = platform::files::ReadMemoryFile(kDrive, "OUT.BIN").value_or(Bytes{});
    run.consumed = inputConsumed;
    run.index = inputIndex;
    run.crc = outputCrc;
    run.diskFull = outputFailed;
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::files::ResetForTests();
    platform::files::MapMemoryDrive(kDrive, kDriveCapacity);
    platform::files::MapMemoryDrive(kInputDrive, kInputCapacity);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!platform::files::PutMemoryFile(kInputDrive, "MEMBER.BIN", std::span(data, size))) return 0;
    const Run fast = RunMember(size, 1);
    const Run slow = RunMember(size, 0);
    // A member stopped by the full disk ends with the same output both ways, but the two may
    // have taken a byte more or less of input by then (fuzz/regressions/inflate/ holds such a
    // stream); nothing reads the input count of a failed member.
    const bool sameInput = fast.consumed == slow.consumed && fast.index == slow.index;
    if (fast.ok != slow.ok || fast.diskFull != slow.diskFull || fast.output != slow.output ||
        (!sameInput && !fast.diskFull)) {
        fprintf(
            stderr, "fast and byte-wise ways differ: result %d/%d, output %zu/%zu, input %d/%d\n",
            fast.ok, slow.ok, fast.output.size(), slow.output.size(), fast.consumed, slow.consumed);
        abort();
    }
    if (size % 4 == 1) {
        const Bytes secret = Encrypted(data, size);
        if (!platform::files::PutMemoryFile(kInputDrive, "SECRET.BIN", std::span(secret))) abort();
        platform::files::ClearMemoryDrive(kDrive);
        const Run encrypted = RunMember(size, 1, true);
        if (encrypted.ok != fast.ok || encrypted.diskFull != fast.diskFull ||
            encrypted.output != fast.output || encrypted.consumed != fast.consumed ||
            encrypted.index != fast.index) {
            fprintf(stderr,
                    "the encrypted run differs: result %d/%d, output %zu/%zu, input %d/%d\n",
                    encrypted.ok, fast.ok, encrypted.output.size(), fast.output.size(),
                    encrypted.consumed, fast.consumed);
            abort();
        }
    }
    const Bytes& ours = fast.output;
    const int16_t ok = fast.ok;
    bool zlibOk = false;
    bool zlibCapped = false;
    const Bytes theirs = ZlibInflate(data, size, kDriveCapacity, &zlibOk, &zlibCapped);
    if (zlibCapped && ok) {
        fprintf(stderr, "the engine ended where zlib has more output\n");
        abort();
    }
    if (fast.diskFull) {
        // zlib may have stopped at bad data before; what both have is to agree.
        const size_t both = std::min(ours.size(), theirs.size());
        if (ok || (zlibOk && ours.size() > theirs.size()) ||
            !std::equal(ours.begin(), ours.begin() + both, theirs.begin())) {
            fprintf(stderr, "on a full disk the output is no beginning of zlib's\n");
            abort();
        }
    } else if (zlibOk && !ok && !zlibCapped) {
        fprintf(stderr, "zlib decodes the stream, the engine does not\n");
        abort();
    }
    if (zlibOk && ok && ours != theirs) {
        fprintf(stderr, "outputs differ: %zu bytes against zlib's %zu\n", ours.size(),
                theirs.size());
        abort();
    }
    if (ok && fast.crc != crc32(0, ours.data(), static_cast<uInt>(ours.size()))) {
        fprintf(stderr, "output CRC-32 is not the CRC-32 of the output\n");
        abort();
    }
    // Every run gives back what it took, so that libFuzzer sees no leak to hunt for.
    platform::files::ClearMemoryDrive(kDrive);
    platform::files::ClearMemoryDrive(kInputDrive);
    return 0;
}
