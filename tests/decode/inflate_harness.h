// Test harness for the inflate engine: streams made with zlib or written bit by bit, and one
// member run through the real path (a stream file read through ReadArchive on a mapped drive,
// the output written with _lwrite), with the flushes recorded as the wizard window sees them.
#pragma once

#include <io.h>
#include <stdint.h>
#include <string.h>
#include <windows.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode/inflate.h"
#include "decode/traditional_crypto.h"
#include "platform/files/dos_environment.h"
#include "common/globals.h"
#include "support/scratch.h"
#include "support/volume_files.h"
#include "common/window_messages.h"

namespace inflatetest {

using Bytes = std::vector<uint8_t>;

// Raw deflate data (no zlib header) of data.
inline Bytes Deflate(const Bytes& data, int level, int strategy = Z_DEFAULT_STRATEGY,
                     int windowBits = 15, int memLevel = 8) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -windowBits, memLevel, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()) + 64);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// zlib's view of a raw deflate stream: the output, and whether it ended properly.
inline Bytes ZlibInflate(const Bytes& stream, bool* ok) {
    z_stream z{};
    inflateInit2(&z, -15);
    Bytes out;
    uint8_t piece[32768];
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = piece;
        z.avail_out = sizeof piece;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), piece, piece + (sizeof piece - z.avail_out));
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;
        if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;
    }
    *ok = status == Z_STREAM_END;
    inflateEnd(&z);
    return out;
}

// Text of English-like words from a fixed vocabulary.
inline Bytes TextBytes(size_t count, uint32_t seed) {
    static const char* const words[] = {"the",      "window",  "archive", "member", "of", "and",
                                        "deflate",  "Huffman", "code",    "to",     "a",  "length",
                                        "distance", "block",   "stored",  "volume", "is", "in"};
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < count) {
        const char* w = words[rng() % (sizeof words / sizeof words[0])];
        out.insert(out.end(), w, w + strlen(w));
        out.push_back(rng() % 11 == 0 ? '\n' : ' ');
    }
    out.resize(count);
    return out;
}

inline Bytes RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(count);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

// Bits in the order Deflate packs them: values LSB first, Huffman codes first bit first.
class BitWriter {
public:
    // n bits of value, its bit 0 first (header fields, extra bits).
    BitWriter& Bits(uint32_t value, int n) {
        for (int i = 0; i < n; ++i) Put((value >> i) & 1);
        return *this;
    }
    // A Huffman code of n bits, its most significant bit first.
    BitWriter& Code(uint32_t code, int n) {
        for (int i = n - 1; i >= 0; --i) Put((code >> i) & 1);
        return *this;
    }
    // Pads to the byte boundary with zero bits.
    BitWriter& Align() {
        while (bitCount_ != 0) Put(0);
        return *this;
    }
    BitWriter& Byte(uint8_t b) { return Bits(b, 8); }

    // Symbols of the fixed code.
    BitWriter& FixedLiteral(uint32_t symbol) {  // 0..287
        if (symbol < 144) return Code(0x30 + symbol, 8);
        if (symbol < 256) return Code(0x190 + symbol - 144, 9);
        if (symbol < 280) return Code(symbol - 256, 7);
        return Code(0xC0 + symbol - 280, 8);
    }
    BitWriter& FixedEnd() { return FixedLiteral(256); }
    // A match of the fixed code: length 3..258, distance 1..32768.
    BitWriter& FixedMatch(uint32_t length, uint32_t distance) {
        static const uint16_t lbase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const uint8_t lextra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const uint16_t dbase[30] = {
            1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const uint8_t dextra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        int l = length == 258 ? 28 : 27;
        while (lbase[l] > length) --l;
        FixedLiteral(257 + l);
        Bits(length - lbase[l], lextra[l]);
        int d = 29;
        while (dbase[d] > distance) --d;
        Code(d, 5);
        Bits(distance - dbase[d], dextra[d]);
        return *this;
    }

    Bytes Finish() {
        Align();
        return bytes_;
    }

private:
    void Put(uint32_t bit) {
        if (bitCount_ == 0) bytes_.push_back(0);
        bytes_.back() |= static_cast<uint8_t>(bit << bitCount_);
        bitCount_ = (bitCount_ + 1) & 7;
    }
    Bytes bytes_;
    int bitCount_ = 0;
};

// One progress report, as the wizard window receives it before each write.
struct Flush {
    int32_t bytesWritten;   // output so far, this write included
    int32_t inputConsumed;  // input bytes delivered when the write was made
    int16_t inputIndex;
    bool operator==(const Flush&) const = default;
};

// How a member is run.
struct MemberSetup {
    Bytes prefix;            // bytes in front of the member's data in the archive file
    Bytes suffix;            // bytes behind it
    bool sizeKnown = true;   // inputRemaining is the stream's size, else 1000000000
    bool fast = true;        // inflateFastPath
    bool encrypted = false;  // encrypt the stream with keys from "pass" first
};

// What a member run leaves behind.
struct MemberRun {
    int16_t result = -1;
    Bytes output;
    int32_t inputConsumed = 0;
    int16_t inputIndex = 0;
    uint32_t outputCrc = 0;
    int16_t outputFailed = 0;
    std::vector<Flush> flushes;
};

inline std::vector<Flush>* recordedFlushes = nullptr;
inline int32_t cancelAtReport = 0;  // sets cancelRequested at this progress report (1 = first)

inline LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_EXTRACT_PROGRESS && recordedFlushes != nullptr) {
        recordedFlushes->push_back({bytesWritten, inputConsumed, inputIndex});
        if (cancelAtReport != 0 &&
            static_cast<int32_t>(recordedFlushes->size()) == cancelAtReport) {
            cancelRequested = 1;
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A window that records the progress reports it is sent.
inline HWND RecorderWindow() {
    static HWND window = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = RecorderProc;
        wc.lpszClassName = "InflateRecorder";
        RegisterClass(&wc);
        return CreateWindow("InflateRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr);
    }();
    return window;
}

// Encrypts bytes with the traditional cipher, keys started from password.
inline Bytes Encrypt(const Bytes& plain, const char* password) {
    keys[0] = 0x12345678, keys[1] = 0x23456789, keys[2] = 0x34567890;
    for (const char* p = password; *p; ++p) UpdateKeys(static_cast<uint8_t>(*p));
    Bytes out(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        out[i] = plain[i] ^ DecryptByte();
        UpdateKeys(plain[i]);
    }
    return out;
}

// A scratch folder as drive C:, the member's data in C:\ARCHIVE.BIN, its output C:\OUT.BIN.
class MemberFixture : public testsupport::DriveFixture {
protected:
    void TearDown() override {
        inflateFastPath = 1;
        recordedFlushes = nullptr;
        cancelAtReport = 0;
        DriveFixture::TearDown();
    }

    // Prepares the member as ExtractMember does and runs InflateMember.
    MemberRun Run(const Bytes& stream, const MemberSetup& setup = {}) {
        MemberRun run;
        Bytes file = setup.prefix;
        const Bytes data = setup.encrypted ? Encrypt(stream, "pass") : stream;
        file.insert(file.end(), data.begin(), data.end());
        file.insert(file.end(), setup.suffix.begin(), setup.suffix.end());
        Put("ARCHIVE.BIN", file);

        if (archiveHandle >= 0) _close(archiveHandle);
        archiveHandle = static_cast<int16_t>(_open("C:\\ARCHIVE.BIN", _O_RDONLY | _O_BINARY));
        EXPECT_GE(archiveHandle, 0);
        _lseek(archiveHandle, static_cast<int32_t>(setup.prefix.size()), SEEK_SET_);
        if (setup.encrypted) {  // keys where the member's data starts
            Encrypt({}, "pass");
        }
        memberEncrypted = setup.encrypted ? 1 : 0;
        inputConsumed = 0;
        inputRemaining = setup.sizeKnown ? static_cast<int32_t>(stream.size()) : 1000000000;
        inputCount = 0;
        inputIndex = 0;
        outputHandle = static_cast<int16_t>(_lcreat("C:\\OUT.BIN", 0));
        EXPECT_GE(outputHandle, 0);
        outputCrc = 0;
        outputFailed = 0;
        bytesWritten = 0;
        totalBytes = 2000000000;
        hwndMain = RecorderWindow();
        recordedFlushes = &run.flushes;
        inflateFastPath = setup.fast ? 1 : 0;

        run.result = InflateMember();

        recordedFlushes = nullptr;
        inflateFastPath = 1;
        _lclose(outputHandle);
        run.output = testsupport::ReadFileBytes(Host("OUT.BIN"));
        run.inputConsumed = inputConsumed;
        run.inputIndex = inputIndex;
        run.outputCrc = outputCrc;
        run.outputFailed = outputFailed;
        return run;
    }

    // Runs the member the fast way and the byte-wise way and checks that they agree in
    // everything that shows: result, output, input taken, and where the flushes fell.
    MemberRun RunBoth(const Bytes& stream, const std::string& name, MemberSetup setup = {}) {
        setup.fast = false;
        const MemberRun slow = Run(stream, setup);
        setup.fast = true;
        const MemberRun fast = Run(stream, setup);
        EXPECT_EQ(fast.result, slow.result) << name;
        EXPECT_TRUE(fast.output == slow.output) << name << ": outputs differ";
        EXPECT_EQ(fast.inputConsumed, slow.inputConsumed) << name;
        EXPECT_EQ(fast.inputIndex, slow.inputIndex) << name;
        EXPECT_EQ(fast.outputCrc, slow.outputCrc) << name;
        EXPECT_TRUE(fast.flushes == slow.flushes) << name << ": flushes differ";
        return fast;
    }
};

}  // namespace inflatetest

namespace inflatetest {

// Canonical Huffman codes of RFC 1951 for the given lengths (0: no code).
inline std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
    int count[17] = {};
    for (int l : lengths) ++count[l];
    count[0] = 0;
    uint32_t next[17] = {};
    uint32_t code = 0;
    for (int bits = 1; bits <= 16; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] != 0) codes[s] = next[lengths[s]]++;
    }
    return codes;
}

// A code-length symbol with its extra-bit value (16: 2 bits, 17: 3, 18: 7).
struct LengthSymbol {
    int symbol;
    int extra = 0;
};

constexpr int kLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A dynamic block header with every field given: HLIT, HDIST, HCLEN, the code-length code's
// lengths (indexed by symbol; the first hclen + 4 of them in transmission order are sent),
// and the sequence of code-length symbols in that code.
inline void DynamicHeader(BitWriter& w, bool last, int hlit, int hdist, int hclen,
                          const std::vector<int>& lengthCodeLengths,
                          const std::vector<LengthSymbol>& sequence) {
    w.Bits(last ? 1 : 0, 1).Bits(2, 2).Bits(hlit, 5).Bits(hdist, 5).Bits(hclen, 4);
    for (int i = 0; i < hclen + 4; ++i) w.Bits(lengthCodeLengths[kLengthOrder[i]], 3);
    const auto codes = CanonicalCodes(lengthCodeLengths);
    for (const auto& s : sequence) {
        w.Code(codes[s.symbol], lengthCodeLengths[s.symbol]);
        if (s.symbol == 16) w.Bits(s.extra, 2);
        if (s.symbol == 17) w.Bits(s.extra, 3);
        if (s.symbol == 18) w.Bits(s.extra, 7);
    }
}

// A dynamic block header that sends the given literal/length and distance lengths one by one,
// in a code-length code that gives each of 0..15 four bits.
inline void PlainDynamicHeader(BitWriter& w, bool last, const std::vector<int>& literalLengths,
                               const std::vector<int>& distanceLengths) {
    std::vector<int> lengthCode(19, 4);
    lengthCode[16] = lengthCode[17] = lengthCode[18] = 0;
    std::vector<LengthSymbol> sequence;
    for (int l : literalLengths) sequence.push_back({l});
    for (int l : distanceLengths) sequence.push_back({l});
    DynamicHeader(w, last, static_cast<int>(literalLengths.size()) - 257,
                  static_cast<int>(distanceLengths.size()) - 1, 15, lengthCode, sequence);
}

}  // namespace inflatetest
