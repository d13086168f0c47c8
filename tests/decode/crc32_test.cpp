// Crc32Block against zlib's crc32(): known values, every length and alignment of short pieces,
// chaining over pieces of every size, and blocks long enough for the folding path.
#include "decode/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

uint32_t ZlibCrc(uint32_t crc, const uint8_t* data, size_t count) {
    return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(count)));
}

TEST(Crc32Block, KnownValues) {
    // An array rather than a string literal, so that sizeof gives 9 without a terminator.
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32Block(0, digits, sizeof digits), 0xCBF43926u) << "check value of \"123456789\"";
    EXPECT_EQ(Crc32Block(0, nullptr, 0), 0u) << "empty data from 0";
    EXPECT_EQ(Crc32Block(0x12345678, digits, 0), 0x12345678u) << "empty data keeps the CRC";
    const std::vector<uint8_t> zeros(4096, 0);
    EXPECT_EQ(Crc32Block(0, zeros.data(), zeros.size()), ZlibCrc(0, zeros.data(), zeros.size()))
        << "4096 zero bytes";
}

TEST(Crc32Block, EveryLengthAndAlignment) {
    const auto bytes = RandomBytes(600, 1);
    // Sixteen successive offsets cover every address modulo 16, wherever the vector's memory
    // starts.
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t length = 0; offset + length <= 400; ++length) {
            ASSERT_EQ(Crc32Block(0, bytes.data() + offset, length),
                      ZlibCrc(0, bytes.data() + offset, length))
                << "offset " << offset << " length " << length;
            // A start value other than 0 tests the path a continued CRC takes; from 0 alone, a
            // lost start value would not show.
            ASSERT_EQ(Crc32Block(0xDEADBEEF, bytes.data() + offset, length),
                      ZlibCrc(0xDEADBEEF, bytes.data() + offset, length))
                << "continued, offset " << offset << " length " << length;
        }
    }
}

TEST(Crc32Block, ChainsOverPieces) {
    const auto bytes = RandomBytes(300000, 2);
    const uint32_t whole = ZlibCrc(0, bytes.data(), bytes.size());
    // The sizes around 64 test both sides of that boundary, and the odd ones shift the alignment
    // from piece to piece.
    for (size_t piece : {1u, 7u, 63u, 64u, 65u, 1000u, 4096u, 32768u, 100001u}) {
        uint32_t crc = 0;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            // The last piece may be shorter: 300000 bytes in pieces of 7 leave 1 byte, and pieces
            // of 100001 end with 99998.
            crc = Crc32Block(crc, bytes.data() + at, std::min(piece, bytes.size() - at));
        }
        EXPECT_EQ(crc, whole) << "pieces of " << piece << " bytes";
    }
}

TEST(Crc32Block, LongBlocks) {
    // Lengths just below, at and above multiples of 64 leave tails of different sizes; 1000003 is
    // 15625 blocks of 64 and 3 bytes.
    for (size_t length : {64u, 127u, 128u, 129u, 191u, 255u, 256u, 257u, 383u, 384u, 385u, 400u,
                          511u, 4095u, 32768u, 1000003u}) {
        const auto bytes = RandomBytes(length, static_cast<uint32_t>(length));
        EXPECT_EQ(Crc32Block(0, bytes.data(), length), ZlibCrc(0, bytes.data(), length))
            << "random block of " << length << " bytes";
        // Uniform 0xFF bytes set every input bit, a pattern the random block does not give.
        const std::vector<uint8_t> ones(length, 0xFF);
        EXPECT_EQ(Crc32Block(0, ones.data(), length), ZlibCrc(0, ones.data(), length))
            << "0xFF block of " << length << " bytes";
    }
}

}  // namespace
