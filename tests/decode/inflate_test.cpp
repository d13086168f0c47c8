// The inflate engine: output against zlib for many streams, the fast way against the byte-wise
// way (input taken, flush points), hand-built bitstreams for every kind of bad data, and
// truncation at every offset.
#include "decode/inflate.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inflate_harness.h"

namespace {

using namespace inflatetest;

class InflateTest : public MemberFixture {
protected:
    // The results of the blocks of stream, run with InflateBlock one by one, up to the first
    // that fails or the last block.
    std::vector<int16_t> BlockResults(const Bytes& stream) {
        Put("ARCHIVE.BIN", stream);
        if (archiveHandle >= 0) _close(archiveHandle);
        archiveHandle = static_cast<int16_t>(_open("C:\\ARCHIVE.BIN", _O_RDONLY | _O_BINARY));
        inputConsumed = 0;
        inputRemaining = static_cast<int32_t>(stream.size());
        inputCount = inputIndex = 0;
        memberEncrypted = 0;
        outputHandle = static_cast<int16_t>(_lcreat("C:\\OUT.BIN", 0));
        outputFailed = 0;
        totalBytes = 0;
        InflateState state{};
        state.window = TakeWindow();
        const auto tables = std::make_unique<InflateTables>();
        std::vector<int16_t> results;
        for (;;) {
            int32_t last = 0;
            const int16_t result = InflateBlock(&state, tables.get(), &last);
            results.push_back(result);
            if (result != kInflateOk || last) break;
        }
        GiveBackWindow(state.window);
        _lclose(outputHandle);
        return results;
    }

    // Checks that the member decodes to what zlib makes of it, the same both ways.
    void ExpectGood(const Bytes& stream, const std::string& name, MemberSetup setup = {}) {
        bool zlibOk = false;
        const Bytes expected = ZlibInflate(stream, &zlibOk);
        ASSERT_TRUE(zlibOk) << name << ": zlib rejects the stream";
        const MemberRun run = RunBoth(stream, name, setup);
        EXPECT_EQ(run.result, 1) << name;
        EXPECT_EQ(run.output.size(), expected.size()) << name;
        EXPECT_TRUE(run.output == expected) << name << ": output differs from zlib's";
        EXPECT_EQ(run.outputCrc, crc32(0, expected.data(), static_cast<uInt>(expected.size())))
            << name;
    }
};

// --- Streams from zlib ---------------------------------------------------------------------

// Binary with moderate redundancy: records with counters, small integers and repeated tags.
Bytes RecordBytes(size_t count, uint32_t seed) {
    std::mt19937 engine(seed);
    auto rng = [&] { return static_cast<uint32_t>(engine()); };
    Bytes out;
    uint32_t counter = 0;
    while (out.size() < count) {
        const uint32_t record[4] = {counter++, rng() % 1000, 0xC0DE0000u | (rng() % 4), rng()};
        for (uint32_t v : record) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    out.resize(count);
    return out;
}

TEST_F(InflateTest, ZlibLevelsAndStrategies) {
    struct Input {
        const char* name;
        Bytes data;
    };
    const std::vector<Input> inputs = {
        {"text", TextBytes(150000, 1)},
        {"records", RecordBytes(120000, 2)},
        {"random", RandomBytes(70000, 3)},
        {"zeros", Bytes(100000, 0)},
    };
    for (const auto& input : inputs) {
        for (int level = 0; level <= 9; ++level) {
            ExpectGood(Deflate(input.data, level),
                       std::string(input.name) + " level " + std::to_string(level));
        }
        const std::pair<int, const char*> strategies[] = {{Z_FIXED, "Z_FIXED"},
                                                          {Z_HUFFMAN_ONLY, "Z_HUFFMAN_ONLY"},
                                                          {Z_RLE, "Z_RLE"},
                                                          {Z_FILTERED, "Z_FILTERED"}};
        for (const auto& [strategy, name] : strategies) {
            ExpectGood(Deflate(input.data, 6, strategy), std::string(input.name) + " " + name);
        }
        ExpectGood(Deflate(input.data, 9, Z_DEFAULT_STRATEGY, 9, 1),
                   std::string(input.name) + " window 512, memLevel 1");
        // A fixed block every 128 symbols: the fast way takes them one after another.
        ExpectGood(Deflate(input.data, 6, Z_FIXED, 15, 1),
                   std::string(input.name) + " Z_FIXED, memLevel 1");
    }
}

TEST_F(InflateTest, SmallInputs) {
    const Bytes cases[] = {
        {}, {'x'}, {0, 0}, TextBytes(3, 4), TextBytes(300, 5), RandomBytes(5000, 6)};
    for (const auto& data : cases) {
        for (int level : {0, 1, 9}) {
            ExpectGood(Deflate(data, level),
                       std::to_string(data.size()) + " bytes, level " + std::to_string(level));
        }
    }
}

TEST_F(InflateTest, SizeUnknownAndBytesBehindTheMember) {
    // Encrypted too: the bytes behind an encrypted member's limit are never decrypted nor
    // delivered, and with the size unknown the whole buffer is decrypted as the stream runs on.
    const Bytes stream = Deflate(TextBytes(80000, 7), 6);
    for (const bool encrypted : {false, true}) {
        const std::string kind = encrypted ? "encrypted, " : "";
        MemberSetup setup;
        setup.encrypted = encrypted;
        setup.prefix = RandomBytes(1234, 8);
        setup.suffix = RandomBytes(7000, 9);
        ExpectGood(stream, kind + "known size, data behind", setup);
        setup.sizeKnown = false;
        ExpectGood(stream, kind + "size unknown, data behind", setup);
        setup.suffix.clear();
        ExpectGood(stream, kind + "size unknown, ends with the file", setup);
    }
}

TEST_F(InflateTest, EncryptedMember) {
    // Encrypted members take the fast way too, over bytes decrypted as each buffer is read:
    // output, input counts and bit state must agree with the byte-wise way.
    const Bytes text = TextBytes(90000, 10);
    for (int level : {0, 6}) {
        MemberSetup setup;
        setup.encrypted = true;
        ExpectGood(Deflate(text, level), "encrypted, level " + std::to_string(level), setup);
    }
}

// --- Streams from other encoders -----------------------------------------------------------

// The members of a ZIP file: raw deflate data with the CRC-32 and size the archive records.
struct ZipMember {
    std::string name;
    Bytes data;
    uint32_t crc;
    uint32_t size;
};

std::vector<ZipMember> ReadZip(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const Bytes zip((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(zip[at] | (zip[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    std::vector<ZipMember> members;
    size_t at = 0;
    while (at + 30 <= zip.size() && u32(at) == 0x04034B50) {
        const uint32_t method = u16(at + 8);
        const uint32_t packed = u32(at + 18);
        const size_t nameLength = u16(at + 26);
        const size_t extraLength = u16(at + 28);
        const size_t data = at + 30 + nameLength + extraLength;
        if (method == 8) {
            members.push_back({std::string(zip.begin() + static_cast<long>(at) + 30,
                                           zip.begin() + static_cast<long>(at + 30 + nameLength)),
                               Bytes(zip.begin() + static_cast<long>(data),
                                     zip.begin() + static_cast<long>(data + packed)),
                               u32(at + 14), u32(at + 22)});
        }
        at = data + packed;
    }
    return members;
}

TEST_F(InflateTest, InfoZipAnd7ZipStreams) {
    const std::filesystem::path folder =
        std::filesystem::path(SFX_SOURCE_DIR) / "tests/decode/data/inflate";
    int seen = 0;
    for (const char* zip : {"infozip-1.zip", "infozip-9.zip", "7zip-9.zip", "7zip-1.zip"}) {
        const auto members = ReadZip(folder / zip);
        EXPECT_FALSE(members.empty()) << zip;
        for (const auto& member : members) {
            const std::string name = std::string(zip) + " " + member.name;
            ExpectGood(member.data, name);
            const MemberRun run = Run(member.data);
            EXPECT_EQ(run.output.size(), member.size) << name;
            EXPECT_EQ(run.outputCrc, member.crc) << name << ": CRC-32 the archive records";
            ++seen;
        }
    }
    EXPECT_GE(seen, 8);
}

// --- Hand-built streams --------------------------------------------------------------------

// Decodes a list of literals and matches the plain way, as the reference.
struct Piece {
    uint32_t length;    // 0: a literal
    uint32_t distance;  // or the literal byte
};

Bytes Expand(const std::vector<Piece>& pieces, Bytes out = {}) {
    for (const auto& p : pieces) {
        if (p.length == 0) {
            out.push_back(static_cast<uint8_t>(p.distance));
        } else {
            for (uint32_t i = 0; i < p.length; ++i) out.push_back(out[out.size() - p.distance]);
        }
    }
    return out;
}

// Writes the pieces as the final block, with the fixed codes.
void PutFixedBlock(BitWriter& w, const std::vector<Piece>& pieces) {
    w.Bits(1, 1).Bits(1, 2);
    for (const auto& p : pieces) {
        if (p.length == 0)
            w.FixedLiteral(p.distance);
        else
            w.FixedMatch(p.length, p.distance);
    }
    w.FixedEnd();
}

Bytes FixedStream(const std::vector<Piece>& pieces) {
    BitWriter w;
    PutFixedBlock(w, pieces);
    return w.Finish();
}

TEST_F(InflateTest, FarAndOverlappingDistances) {
    // zlib never emits distances above 32506; these reach 32768 (the 16 bytes ahead of the
    // window position are the oldest ones), mixed with short overlapping ones, so that a copy
    // writing past a match's end spoils bytes a later match still needs.
    std::mt19937 engine(11);
    auto rng = [&] { return static_cast<uint32_t>(engine()); };
    for (int round = 0; round < 4; ++round) {
        std::vector<Piece> pieces;
        for (int i = 0; i < 32768 + 500 * round; ++i) pieces.push_back({0, rng() & 0xFF});
        uint32_t produced = static_cast<uint32_t>(pieces.size());
        for (int i = 0; i < 3000; ++i) {
            const uint32_t kind = rng() % 8;
            Piece p;
            if (kind == 0)
                p = {0, rng() & 0xFF};
            else if (kind <= 2)
                p = {3 + rng() % 256, 32768 - rng() % 20};
            else if (kind == 3)
                p = {3 + rng() % 256, 1 + rng() % 8};
            else if (kind == 4)
                p = {258, 32768};
            else
                p = {3 + rng() % 20, 1 + rng() % 32768};
            if (p.length != 0 && p.distance > produced) p.distance = produced;
            produced += p.length == 0 ? 1 : p.length;
            pieces.push_back(p);
        }
        const Bytes stream = FixedStream(pieces);
        const Bytes expected = Expand(pieces);
        const std::string name = "far distances, round " + std::to_string(round);
        ExpectGood(stream, name);
        EXPECT_TRUE(Run(stream).output == expected) << name << ": differs from the reference";
    }
}

TEST_F(InflateTest, MatchesAcrossTheWindowEnd) {
    for (uint32_t lead : {32767u, 32766u, 32760u, 32700u, 32511u, 32510u}) {
        std::vector<Piece> pieces;
        for (uint32_t i = 0; i < lead; ++i) pieces.push_back({0, (i * 7) & 0xFF});
        pieces.push_back({258, 1});
        pieces.push_back({258, 300});
        pieces.push_back({100, 32768});
        pieces.push_back({258, 3});
        const std::string name = "window end after " + std::to_string(lead) + " literals";
        ExpectGood(FixedStream(pieces), name);
        EXPECT_TRUE(Run(FixedStream(pieces)).output == Expand(pieces)) << name;
    }
}

TEST_F(InflateTest, FarDistancesAfterAWindowWrittenByAStoredBlock) {
    // The stored block writes the first window out, then fixed codes reach back into it from
    // various window positions: the fast path must find the bytes of that window.
    for (uint32_t stored : {32768u, 32769u, 40000u, 65535u}) {
        const Bytes data = RandomBytes(stored, stored);
        BitWriter w;
        w.Bits(0, 1).Bits(0, 2).Align().Bits(stored, 16).Bits(~stored & 0xFFFF, 16);
        for (uint8_t byte : data) w.Byte(byte);
        std::vector<Piece> pieces;
        for (uint32_t i = 0; i < 2000; ++i) {
            pieces.push_back({3 + i % 250, 32768 - i % 37});
            pieces.push_back({0, i & 0xFF});
        }
        PutFixedBlock(w, pieces);
        const Bytes stream = w.Finish();
        const std::string name = "far distances after " + std::to_string(stored) + " stored bytes";
        ExpectGood(stream, name);
        EXPECT_TRUE(Run(stream).output == Expand(pieces, data)) << name;
    }
}

// A dynamic block of pieces in one of two sets of codes. Set 0: literals of 9 bits, the end
// of the block of 2, lengths 3..10 (symbols 257..264) of 5. Set 1: literals 0..63 of 8 bits
// and the others of 10, the end of 2, lengths 3..14 (257..266, the last two unused) of 5.
// Distances 1..4 (symbols 0..3) of 3 bits, the next 16 of 5.
void PutDynamicBlock(BitWriter& w, bool last, int set, const std::vector<Piece>& pieces) {
    std::vector<int> literal(set == 0 ? 265 : 267, 9), distance(20, 5);
    if (set == 1) {
        for (int s = 0; s < 256; ++s) literal[static_cast<size_t>(s)] = s < 64 ? 8 : 10;
    }
    literal[256] = 2;
    for (size_t s = 257; s < literal.size(); ++s) literal[s] = 5;
    for (int s = 0; s < 4; ++s) distance[static_cast<size_t>(s)] = 3;
    PlainDynamicHeader(w, last, literal, distance);
    const auto literalCodes = CanonicalCodes(literal);
    const auto distanceCodes = CanonicalCodes(distance);
    for (const auto& p : pieces) {
        if (p.length == 0) {
            w.Code(literalCodes[p.distance], literal[p.distance]);
        } else {
            w.Code(literalCodes[257 + p.length - 3], 5).Code(distanceCodes[p.distance - 1], 3);
        }
    }
    w.Code(literalCodes[256], 2);
}

TEST_F(InflateTest, ShortDynamicBlocksAmongLongOnes) {
    // After a block of few codes the next one starts the byte-wise way and makes the wide
    // table when it runs on past a few codes: blocks of 1..20 codes and of hundreds, in turn.
    std::mt19937 engine(21);
    auto rng = [&] { return static_cast<uint32_t>(engine()); };
    std::vector<Piece> all;
    BitWriter w;
    const uint32_t sizes[] = {8, 1, 15, 16, 17, 400, 3, 2, 20, 900, 16, 5, 700, 1, 0, 30, 9};
    uint32_t produced = 0;
    for (size_t b = 0; b < std::size(sizes); ++b) {
        std::vector<Piece> pieces;
        for (uint32_t i = 0; i < sizes[b]; ++i) {
            Piece p{0, rng() & 0xFF};
            if (produced >= 4 && rng() % 3 == 0) p = {3 + rng() % 8, 1 + rng() % 4};
            produced += p.length == 0 ? 1 : p.length;
            pieces.push_back(p);
        }
        PutDynamicBlock(w, b + 1 == std::size(sizes), static_cast<int>(b % 2), pieces);
        all.insert(all.end(), pieces.begin(), pieces.end());
    }
    const Bytes stream = w.Finish();
    ExpectGood(stream, "short and long dynamic blocks");
    EXPECT_TRUE(Run(stream).output == Expand(all)) << "differs from the reference";
    MemberSetup setup;
    setup.encrypted = true;
    ExpectGood(stream, "short and long dynamic blocks, encrypted", setup);
}

TEST_F(InflateTest, StoredBlocks) {
    const Bytes data = RandomBytes(70000, 12);
    BitWriter w;
    // An empty stored block, then blocks of 65535, 0 and 4465 bytes, the last one final.
    w.Bits(0, 1).Bits(0, 2).Align().Bits(0, 16).Bits(0xFFFF, 16);
    size_t at = 0;
    for (uint32_t length : {65535u, 0u, 4465u}) {
        w.Bits(length == 4465 ? 1 : 0, 1)
            .Bits(0, 2)
            .Align()
            .Bits(length, 16)
            .Bits(~length & 0xFFFF, 16);
        for (uint32_t i = 0; i < length; ++i) w.Byte(data[at++]);
    }
    ExpectGood(w.Finish(), "stored blocks");
    MemberSetup setup;
    setup.encrypted = true;
    ExpectGood(w.Finish(), "stored blocks, encrypted", setup);
}

// --- Bad data, one hand-built stream per row ----------------------------------------------

// Literal/length lengths giving the listed symbols the listed lengths, others 0.
std::vector<int> Lengths(size_t count, std::vector<std::pair<int, int>> given) {
    std::vector<int> lengths(count, 0);
    for (auto [symbol, length] : given) lengths[static_cast<size_t>(symbol)] = length;
    return lengths;
}

struct BadRow {
    const char* name;
    Bytes stream;
    int16_t blockResult;  // of the first block that is not 0
};

std::vector<BadRow> BadRows() {
    std::vector<BadRow> rows;
    auto add = [&](const char* name, BitWriter w, int16_t result) {
        rows.push_back({name, w.Finish(), result});
    };
    auto fixed = [] {
        BitWriter w;
        w.Bits(1, 1).Bits(1, 2);
        return w;
    };

    {  // BFINAL 1, BTYPE 3
        BitWriter w;
        w.Bits(1, 1).Bits(3, 2);
        add("block type 3", w, kInflateBadKind);
    }
    {  // stored: LEN 5, NLEN 0x1234 instead of 0xFFFA
        BitWriter w;
        w.Bits(1, 1).Bits(0, 2).Align().Bits(5, 16).Bits(0x1234, 16).Byte(1);
        add("stored length check", w, kInflateBadData);
    }
    {  // fixed: literal/length symbols 286 and 287 exist in the code but are invalid
        BitWriter w = fixed();
        w.FixedLiteral('a').FixedLiteral(286);
        add("fixed literal/length symbol 286", w, kInflateBadData);
        BitWriter v = fixed();
        v.FixedLiteral('a').FixedLiteral(287);
        add("fixed literal/length symbol 287", v, kInflateBadData);
    }
    {  // fixed: distance symbols 30 and 31 are the free codes of the fixed distance code
        BitWriter w = fixed();
        w.FixedLiteral('a').FixedLiteral(257).Code(30, 5);
        add("fixed distance symbol 30", w, kInflateBadData);
        BitWriter v = fixed();
        v.FixedLiteral('a').FixedLiteral(257).Code(31, 5);
        add("fixed distance symbol 31", v, kInflateBadData);
    }
    {  // one literal, then length 3 at distance 2
        BitWriter w = fixed();
        w.FixedLiteral('a').FixedMatch(3, 2).FixedEnd();
        add("distance before the first byte", w, kInflateBadData);
    }
    {  // HLIT 30: 287 literal/length codes
        BitWriter w;
        w.Bits(1, 1).Bits(2, 2).Bits(30, 5).Bits(0, 5).Bits(0, 4).Bits(0, 12);
        add("287 literal/length codes", w, kInflateBadData);
    }
    {  // HDIST 30: 31 distance codes
        BitWriter w;
        w.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(30, 5).Bits(0, 4).Bits(0, 12);
        add("31 distance codes", w, kInflateBadData);
    }
    {  // code-length code: 16, 17, 18 and 0 all of length 1
        BitWriter w;
        DynamicHeader(w, true, 0, 0, 0, Lengths(19, {{16, 1}, {17, 1}, {18, 1}, {0, 1}}), {});
        add("over-subscribed code-length code", w, kInflateBadKind);
    }
    {  // code-length code: 16 of length 1, 17 of length 2: a quarter of the codes free
        BitWriter w;
        DynamicHeader(w, true, 0, 0, 1, Lengths(19, {{16, 1}, {17, 2}}), {{17, 7}});
        add("incomplete code-length code", w, kInflateBadData);
    }
    {  // code-length code 0 and 18: 138 + 138 zeros for 258 lengths
        BitWriter w;
        DynamicHeader(w, true, 0, 0, 0, Lengths(19, {{0, 1}, {18, 1}}), {{18, 127}, {18, 127}});
        add("repeat past the count", w, kInflateBadData);
    }
    {  // all 258 lengths zero: no literal/length code at all
        BitWriter w;
        DynamicHeader(w, true, 0, 0, 0, Lengths(19, {{0, 1}, {18, 1}}), {{18, 127}, {18, 109}});
        w.Bits(0, 16);
        add("all literal/length lengths zero", w, kInflateBadData);
    }
    {  // three literal/length codes of length 1
        BitWriter w;
        PlainDynamicHeader(w, true, Lengths(257, {{'a', 1}, {'b', 1}, {256, 1}}), {1});
        add("over-subscribed literal/length code", w, kInflateBadKind);
    }
    {  // 'a' of length 1 and end of block of length 2: a quarter of the codes free
        BitWriter w;
        PlainDynamicHeader(w, true, Lengths(257, {{'a', 1}, {256, 2}}), {1});
        add("incomplete literal/length code", w, kInflateBadData);
    }
    {  // two distance codes of length 2
        BitWriter w;
        PlainDynamicHeader(w, true, Lengths(257, {{'a', 1}, {256, 1}}), {2, 2});
        add("incomplete distance code", w, kInflateBadData);
    }
    {  // three distance codes of length 1
        BitWriter w;
        PlainDynamicHeader(w, true, Lengths(257, {{'a', 1}, {256, 1}}), {1, 1, 1});
        add("over-subscribed distance code", w, kInflateBadKind);
    }
    {  // 'a', length symbol 257, no distance code: 'a' = 0, 256 = 10, 257 = 11
        BitWriter w;
        PlainDynamicHeader(w, true, Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), {0});
        w.Code(0, 1).Code(3, 2).Code(2, 2);
        add("length symbol with no distance code", w, kInflateBadData);
    }
    {  // single distance code of length 1 (0); its free code 1 is invalid
        BitWriter w;
        PlainDynamicHeader(w, true, Lengths(258, {{'a', 1}, {256, 2}, {257, 2}}), {1});
        w.Code(0, 1).Code(3, 2).Code(1, 1).Code(2, 2);
        add("free code of a single distance code", w, kInflateBadData);
    }
    return rows;
}

TEST_F(InflateTest, BadData) {
    for (const auto& row : BadRows()) {
        const auto results = BlockResults(row.stream);
        EXPECT_EQ(results.back(), row.blockResult) << row.name;
        const MemberRun run = RunBoth(row.stream, row.name);
        EXPECT_EQ(run.result, 0) << row.name;
        bool zlibOk = false;
        ZlibInflate(row.stream, &zlibOk);
        EXPECT_FALSE(zlibOk) << row.name << ": zlib accepts it";
    }
}

TEST_F(InflateTest, AcceptedOddCodes) {
    struct Row {
        const char* name;
        Bytes stream;
        Bytes output;
    };
    std::vector<Row> rows;
    {  // 'a' = 00, end = 01, 257 = 10, 258 = 11; one distance code of length 1 (code 0)
        BitWriter w;
        PlainDynamicHeader(w, true, Lengths(259, {{'a', 2}, {256, 2}, {257, 2}, {258, 2}}), {1});
        w.Code(0, 2).Code(2, 2).Code(0, 1).Code(1, 2);
        rows.push_back({"single distance code of length 1", w.Finish(), Bytes(4, 'a')});
    }
    {  // literals only, and every distance length 0
        BitWriter w;
        PlainDynamicHeader(w, true, Lengths(257, {{'a', 1}, {256, 1}}), {0});
        w.Code(0, 1).Code(0, 1).Code(1, 1);
        rows.push_back({"no distance code, literals only", w.Finish(), Bytes(2, 'a')});
    }
    {  // code-length code 16, 18, 0 and 1 of length 2 each (16 = 00, 18 = 01, 0 = 10, 1 = 11);
        // the first symbol is 16, which repeats length 0 three times
        BitWriter w;
        DynamicHeader(w, true, 0, 0, 15, Lengths(19, {{16, 2}, {18, 2}, {0, 2}, {1, 2}}),
                      {{16, 0}, {18, 83}, {1}, {18, 127}, {18, 9}, {1}, {0}});
        w.Code(0, 1).Code(0, 1).Code(1, 1);  // 'a' = 0, end = 1
        rows.push_back({"16 as the first code-length symbol", w.Finish(), Bytes(2, 'a')});
    }
    {  // HLIT 29 and HDIST 29: 286 and 30 codes, all complete
        std::vector<int> literal(286, 8), distance(30, 5);
        for (int s = 226; s < 286; ++s) literal[static_cast<size_t>(s)] = 9;
        distance[0] = distance[1] = 4;
        BitWriter w;
        PlainDynamicHeader(w, true, literal, distance);
        const auto codes = CanonicalCodes(literal);
        w.Code(codes['a'], 8).Code(codes[256], 9);
        rows.push_back({"286 literal/length and 30 distance codes", w.Finish(), {'a'}});
    }
    {  // an empty stored block (LEN 0, NLEN 0xFFFF) and then a fixed block
        BitWriter w;
        w.Bits(0, 1).Bits(0, 2).Align().Bits(0, 16).Bits(0xFFFF, 16);
        w.Bits(1, 1).Bits(1, 2).FixedLiteral('z').FixedEnd();
        rows.push_back({"empty stored block", w.Finish(), {'z'}});
    }
    {  // distance 1 repeats the last byte
        BitWriter w;
        w.Bits(1, 1).Bits(1, 2).FixedLiteral('q').FixedMatch(258, 1).FixedEnd();
        rows.push_back({"distance 1", w.Finish(), Bytes(259, 'q')});
    }
    for (const auto& row : rows) {
        const MemberRun run = RunBoth(row.stream, row.name);
        EXPECT_EQ(run.result, 1) << row.name;
        EXPECT_TRUE(run.output == row.output) << row.name;
    }
}

// Regression (found by the fuzzer): bad data met on the fast way left the input counters where
// the fast way had begun. A failed member's counters show nowhere in the program, but both ways
// must still agree on every stream.
TEST_F(InflateTest, BadDataFarIntoAStream) {
    const Bytes good = Deflate(TextBytes(120000, 14), 6);
    std::mt19937 engine(15);
    for (int round = 0; round < 40; ++round) {
        Bytes bad = good;
        const size_t at = 100 + engine() % (bad.size() - 200);
        bad[at] ^= static_cast<uint8_t>(1 + engine() % 255);
        RunBoth(bad, "byte " + std::to_string(at) + " changed");
    }
}

// Regression (found by the fuzzer): the fast way went on from the member's last block, a fixed
// one, into the bytes behind it, where they read as the header of a fixed block. Nothing
// behind the last block is decoded.
TEST_F(InflateTest, NothingBehindTheLastBlockIsDecoded) {
    for (const bool fixedBefore : {false, true}) {
        BitWriter w;
        Bytes expected;
        if (fixedBefore) {  // a fixed block before the last one, so that the fast way goes on
            w.Bits(0, 1).Bits(1, 2);
            for (int i = 0; i < 300; ++i)
                w.FixedLiteral('a' + i % 7), expected.push_back('a' + i % 7);
            w.FixedEnd();
        }
        w.Bits(1, 1).Bits(1, 2);  // the last block, fixed
        for (int i = 0; i < 300; ++i) w.FixedLiteral('k' + i % 5), expected.push_back('k' + i % 5);
        w.FixedEnd();
        w.Bits(0, 1).Bits(1, 2);  // behind it, what reads as a fixed block that is not the last
        for (int i = 0; i < 300; ++i) w.FixedLiteral('!');
        w.FixedEnd();
        const std::string name = fixedBefore ? "a fixed block, then the last" : "one block";
        const MemberRun run = RunBoth(w.Finish(), name);
        EXPECT_EQ(run.result, 1) << name;
        EXPECT_TRUE(run.output == expected) << name << ": output behind the last block";
    }
}

// --- Truncation ----------------------------------------------------------------------------

TEST_F(InflateTest, TruncatedAtEveryOffset) {
    // A dynamic block from zlib (ended by an empty stored block), a fixed block, and a final
    // empty stored block, so that no cut can be made whole by the zero bytes past the end.
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const Bytes text = TextBytes(3000, 13);
    Bytes stream(4096);
    z.next_in = const_cast<Bytef*>(text.data());
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = stream.data();
    z.avail_out = static_cast<uInt>(stream.size());
    deflate(&z, Z_SYNC_FLUSH);
    stream.resize(z.total_out);
    deflateEnd(&z);
    BitWriter w;
    w.Bits(0, 1).Bits(1, 2).FixedLiteral('!').FixedMatch(10, 1).FixedEnd();
    w.Bits(1, 1).Bits(0, 2).Align().Bits(0, 16).Bits(0xFFFF, 16);
    const Bytes tail = w.Finish();
    stream.insert(stream.end(), tail.begin(), tail.end());
    ExpectGood(stream, "whole stream");

    for (size_t cut = 0; cut < stream.size(); ++cut) {
        const Bytes part(stream.begin(), stream.begin() + static_cast<long>(cut));
        const std::string name = "cut at " + std::to_string(cut);
        EXPECT_EQ(RunBoth(part, name).result, 0) << name;
        MemberSetup unknown;
        unknown.sizeKnown = false;
        EXPECT_EQ(Run(part, unknown).result, 0) << name << ", size unknown";
    }
}

}  // namespace
