// Chunks compressed on their own must join into one Deflate stream that zlib inflates to the
// input, for both engines, for every way a chunk's last byte can end, and for the sizes at the
// chunk boundaries.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "mksfx/format/crc32.h"
#include "mksfx/packing/chunk_deflate.h"
#include "test_util.h"

using namespace mksfx_test;
using mksfx::ByteView;
using mksfx::DeflateEngine;

namespace {

// Compresses `data` in chunks of the given lengths (the last one ends the stream) and joins them.
std::vector<uint8_t> Joined(const std::vector<uint8_t>& data, const std::vector<size_t>& lengths,
                            int level, DeflateEngine engine) {
    // One deflater handles the chunks in stream order, so state it may carry from one call to the
    // next is exercised as well.
    mksfx::ChunkDeflater deflater(level, engine);
    std::vector<uint8_t> joined;
    size_t at = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        mksfx::Bytes out;
        std::string error;
        const ByteView all(data);
        // The first view is everything before the chunk, its history; the second is the chunk
        // itself. Only the last index passes true and ends the stream: lengths {5, 3} give
        // first(0) with subspan(0, 5) and false, then first(5) with subspan(5, 3) and true. An
        // empty list would make no call and leave the stream without an end, so callers pass at
        // least one length.
        EXPECT_TRUE(deflater.Deflate(all.first(at), all.subspan(at, lengths[i]),
                                     i + 1 == lengths.size(), &out, &error))
            << error;
        // The pieces are joined with nothing between them, so each chunk except the last must end
        // where the next can start on a byte.
        joined.insert(joined.end(), out.begin(), out.end());
        at += lengths[i];
    }
    return joined;
}

struct Engine {
    const char* name;
    DeflateEngine engine;
};

class ChunkJoinTest : public ::testing::TestWithParam<Engine> {};

TEST_P(ChunkJoinTest, ChunksOfEveryLengthJoinIntoOneStream) {
    const Engine engine = GetParam();
    // Many short chunks of irregular lengths: their streams end at every bit position of a byte.
    std::mt19937 random(7);
    // 300000 bytes leave room for the longest round: the loop below stops at 199999 + 20000 =
    // 219999 at most, so the slice taken from each kind stays inside it.
    const std::vector<uint8_t> kinds[] = {TextBytes(300000, 1), NoiseBytes(300000, 2),
                                          std::vector<uint8_t>(300000, 0)};
    for (size_t kind = 0; kind < 3; ++kind) {
        for (int round = 0; round < 20; ++round) {
            std::vector<size_t> lengths;
            size_t total = 0;
            while (total < 200000) {
                // Adding 1 keeps each length between 1 and 20000, so the loop always advances.
                lengths.push_back(1 + random() % 20000);
                total += lengths.back();
            }
            // The data is cut to exactly the sum of the lengths, so the last chunk ends where the
            // data ends.
            const std::vector<uint8_t> data(kinds[kind].begin(),
                                            kinds[kind].begin() + static_cast<long>(total));
            // Rounds 0 to 8 use levels 1 to 9, then it starts over: round 9 is level 1 again and
            // round 19 is level 2.
            const int level = 1 + round % 9;
            int result = 0;
            const std::vector<uint8_t> back =
                InflateRaw(Joined(data, lengths, level, engine.engine), total, &result);
            // Checked apart from the bytes: output can be complete even though the final block is
            // missing, and only Z_STREAM_END shows that the stream was closed.
            EXPECT_EQ(result, Z_STREAM_END)
                << engine.name << " kind " << kind << " round " << round;
            EXPECT_EQ(back, data) << engine.name << " kind " << kind << " round " << round;
        }
    }
}

TEST_P(ChunkJoinTest, SizesAtTheChunkBoundaries) {
    const Engine engine = GetParam();
    constexpr size_t C = mksfx::kChunkSize;
    for (const size_t size : {size_t{0}, size_t{1}, C - 1, C, C + 1, 3 * C + 17}) {
        const std::vector<uint8_t> data = TextBytes(size, static_cast<uint32_t>(size));
        std::vector<size_t> lengths;
        // The lengths.empty() condition gives size 0 one chunk of length 0, so that a final call
        // still closes the stream. Size C gives one chunk, C + 1 gives C and 1, and 3 * C + 17
        // gives three full chunks and one of 17.
        for (size_t at = 0; at < size || lengths.empty(); at += C)
            lengths.push_back(std::min(C, size - at));
        int result = 0;
        EXPECT_EQ(InflateRaw(Joined(data, lengths, 6, engine.engine), size, &result), data)
            << engine.name << " " << size;
        EXPECT_EQ(result, Z_STREAM_END) << engine.name << " " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ChunkJoinTest,
                         ::testing::Values(Engine{"zlib", DeflateEngine::kZlib},
                                           Engine{"libdeflate", DeflateEngine::kLibdeflate}),
                         [](const auto& info) { return std::string(info.param.name); });

// Noise does not shrink by itself, so a small result proves matches into the history. The distance
// of 30000 lies within the 32768-byte window, and a match covers up to 258 bytes: about 117
// matches of a few bytes each stay well below the limit of 1000.
TEST(ChunkJoinTest, ZlibChunksArePrimedWithTheBytesBeforeThem) {
    // A chunk that repeats the 32 KiB before it compresses to almost nothing with its dictionary.
    const std::vector<uint8_t> block = NoiseBytes(30000, 3);
    std::vector<uint8_t> data = block;
    data.insert(data.end(), block.begin(), block.end());
    mksfx::ChunkDeflater deflater(6, DeflateEngine::kZlib);
    mksfx::Bytes out;
    std::string error;
    ASSERT_TRUE(deflater.Deflate(ByteView(data).first(30000), ByteView(data).subspan(30000), true,
                                 &out, &error));
    EXPECT_LT(out.size(), 1000u) << "30000 bytes of noise again";
}

TEST(Crc32Test, CombinedPiecesGiveTheCrcOfTheWhole) {
    const std::vector<uint8_t> data = TextBytes(100000, 4);
    // Cuts at 0 and 100000 leave one piece empty; its CRC is 0, and combining must then return the
    // CRC of the other piece.
    for (const size_t cut : {size_t{0}, size_t{1}, size_t{4096}, size_t{99999}, size_t{100000}}) {
        const ByteView all(data);
        const uint32_t first = mksfx::Crc32Continue(0, all.first(cut));
        // The second piece starts from 0 too, as if computed without knowing the first. Combining
        // therefore needs its length: for the cut at 4096 that is 95904.
        const uint32_t second = mksfx::Crc32Continue(0, all.subspan(cut));
        EXPECT_EQ(mksfx::Crc32Combine(first, second, data.size() - cut),
                  static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))))
            << "cut at " << cut;
    }
}

}  // namespace
