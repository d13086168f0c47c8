// The inflate engine's input and output sides: the ten zero bytes past a member's end, reads
// and their failures, the carried size of a continuation volume, where the window is written,
// the progress accounting, short writes, the output CRC-32 and a cancel in a long member.
#include "decode/inflate_io.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/member_fault.h"
#include "decode/extract_member.h"
#include "inflate_harness.h"
#include "support/full_disk.h"

namespace {

using namespace inflatetest;

// The engine keeps its input state in globals, so these tests set them by hand and call
// NextInputByte directly, with no stream to decode. It returns 8 for a delivered byte and 0 for a
// failure, which leaves the slot as it was.
class InflateInputTest : public MemberFixture {
protected:
    // Opens bytes as the archive, positioned at its start, for a member of limit bytes.
    void OpenMember(const Bytes& bytes, int32_t limit) {
        Put("ARCHIVE.BIN", bytes);
        archiveHandle = static_cast<int16_t>(_open("C:\\ARCHIVE.BIN", _O_RDONLY | _O_BINARY));
        ASSERT_GE(archiveHandle, 0);
        inputConsumed = 0;
        inputRemaining = limit;
        // Count and index equal means the buffer is used up, so the first request has to read the
        // file.
        inputCount = inputIndex = 0;
        memberEncrypted = 0;
    }
};

TEST_F(InflateInputTest, TenZeroBytesPastTheEndAndNoRead) {
    // The file holds three bytes more than the limit, so an engine that ran past it would deliver
    // 4, 5, 6 instead of zeros.
    OpenMember({1, 2, 3, 4, 5, 6}, 3);
    uint16_t slot = 0xAAAA;
    for (uint16_t want : {1, 2, 3}) {
        ASSERT_EQ(NextInputByte(&slot), 8);
        EXPECT_EQ(slot, want);
    }
    const int32_t position = _lseek(archiveHandle, 0, SEEK_CUR_);
    for (int i = 0; i < kZeroTail; ++i) {
        // Set anew each time, so that a call returning 8 without storing its zero is noticed.
        slot = 0xAAAA;
        ASSERT_EQ(NextInputByte(&slot), 8) << "zero byte " << i + 1;
        EXPECT_EQ(slot, 0) << "zero byte " << i + 1;
    }
    // The zero bytes count as consumed like real ones: 3 + 10 = 13, well past the limit of 3.
    EXPECT_EQ(inputConsumed, 13);
    slot = 0xAAAA;
    EXPECT_EQ(NextInputByte(&slot), 0) << "the eleventh request past the end";
    EXPECT_EQ(slot, 0xAAAA) << "nothing stored";
    EXPECT_EQ(inputConsumed, 13);
    EXPECT_EQ(_lseek(archiveHandle, 0, SEEK_CUR_), position) << "no read past the limit";
}

TEST_F(InflateInputTest, NoReadOnceTheLimitIsReached) {
    // The limit reached with the buffer used up: the zero bytes come without a read (a read
    // would fail here, there being no archive open).
    inputConsumed = 5000;
    // inputRemaining is the member's whole size and is not counted down: the limit is reached when
    // inputConsumed equals it.
    inputRemaining = 5000;
    inputCount = inputIndex = 5000;
    archiveHandle = -1;
    uint16_t slot = 1;
    EXPECT_EQ(NextInputByte(&slot), 8);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(inputCount, 5000) << "no refill";
}

TEST_F(InflateInputTest, FailedReadKeepsTheCount) {
    // One byte in the file against a limit of 100: the second request is still inside the member,
    // so it must read and fail, not fall back on the zero bytes.
    OpenMember({7}, 100);
    uint16_t slot = 0;
    ASSERT_EQ(NextInputByte(&slot), 8);
    EXPECT_EQ(slot, 7);
    slot = 0xAAAA;
    EXPECT_EQ(NextInputByte(&slot), 0) << "end of the (single-volume) archive";
    EXPECT_EQ(slot, 0xAAAA);
    EXPECT_EQ(inputCount, -1) << "the negative count stays";
    EXPECT_EQ(inputConsumed, 1);
    // The next call reads again: append a byte to the file and it is delivered.
    Put("ARCHIVE.BIN", {7, 9});
    // The handle still stands at offset 1, so the new read delivers the 9 and not the 7 again.
    EXPECT_EQ(NextInputByte(&slot), 8);
    EXPECT_EQ(slot, 9);
}

TEST_F(InflateInputTest, RefillsInPiecesOf5000) {
    const Bytes bytes = RandomBytes(12000, 1);
    OpenMember(bytes, 12000);
    uint16_t slot = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(NextInputByte(&slot), 8);
        ASSERT_EQ(slot, bytes[i]) << "byte " << i;
        // The fully used buffer keeps its count after its last byte; the refill waits for the next
        // request.
        if (i == 4999) {
            EXPECT_EQ(inputCount, 5000);
        }
    }
    // The last piece is what two full ones leave: 12000 - 2 * 5000 = 2000, all of it taken.
    EXPECT_EQ(inputCount, 2000);
    EXPECT_EQ(inputIndex, 2000);
}

TEST_F(InflateInputTest, DecryptsEveryByte) {
    // More than one buffer of 5000 bytes, so the key state must carry over from one read to the
    // next.
    const Bytes plain = TextBytes(7000, 2);
    OpenMember(Encrypt(plain, "secret"), 7000);
    // The result is dropped: the call is made for the keys it leaves, since encrypting the data
    // has moved them on and decryption must start from the password's own state.
    Encrypt({}, "secret");
    // Set after OpenMember, which clears it.
    memberEncrypted = 1;
    uint16_t slot = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(NextInputByte(&slot), 8);
        ASSERT_EQ(slot, plain[i]) << "byte " << i;
    }
}

TEST_F(InflateInputTest, CarriedSizeOfAContinuationVolume) {
    // The carried size is the member's compressed size as its local header records it, with
    // the encryption header of an encrypted member; the input limit counts data bytes only.
    struct Row {
        const char* name;
        int16_t encrypted;
        int32_t carried;
        int32_t remaining;  // inputRemaining afterwards
        int32_t remainder;  // spanRemainder afterwards
    };
    // In the encrypted row the 12 bytes of encryption header come off first: 70012 - 12 = 70000.
    // With 30000 bytes consumed already, both rows leave 70000 - 30000 = 40000.
    const Row rows[] = {
        {"plain member", 0, 70000, 70000, 40000},
        {"encrypted member", 1, 70012, 70000, 40000},
    };
    for (const auto& row : rows) {
        // The huge limit lets the request reach its read; the carried size must then replace it.
        OpenMember({0x55}, 1000000000);
        inputConsumed = 30000;
        memberEncrypted = row.encrypted;
        keys[0] = keys[1] = keys[2] = 0;
        spanCarry = row.carried;  // as OpenNextVolume leaves it during the read
        uint16_t slot = 0;
        ASSERT_EQ(NextInputByte(&slot), 8) << row.name;
        EXPECT_EQ(inputRemaining, row.remaining) << row.name;
        EXPECT_EQ(spanRemainder, row.remainder) << row.name;
        EXPECT_EQ(spanCarry, 0) << row.name;
        // Closed in each round, because OpenMember overwrites the handle without closing the old
        // one.
        _close(archiveHandle);
        archiveHandle = -1;
    }
}

// --- Output --------------------------------------------------------------------------------

class InflateOutputTest : public MemberFixture {};

TEST_F(InflateOutputTest, WindowsAreWrittenAtTheirPositions) {
    const Bytes data = RandomBytes(100000, 3);
    for (bool fast : {false, true}) {
        MemberSetup setup;
        setup.fast = fast;
        const MemberRun run = Run(Deflate(data, 6), setup);
        const std::string name = fast ? "fast" : "byte-wise";
        ASSERT_EQ(run.result, 1) << name;
        EXPECT_TRUE(run.output == data) << name;
        std::vector<int32_t> ends;
        for (const auto& f : run.flushes) ends.push_back(f.bytesWritten);
        // One write for each full window, then the rest: 3 * 32768 = 98304, and 1696 bytes more
        // make 100000.
        EXPECT_EQ(ends, (std::vector<int32_t>{32768, 65536, 98304, 100000})) << name;
    }
}

TEST_F(InflateOutputTest, EmptyMemberWritesNothing) {
    BitWriter w;
    // A final block with the fixed codes that holds nothing but its end-of-block code.
    w.Bits(1, 1).Bits(1, 2).FixedEnd();
    const MemberRun run = Run(w.Finish());
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.output.empty());
    EXPECT_TRUE(run.flushes.empty()) << "a write of 0 bytes reports nothing";
    EXPECT_EQ(bytesWritten, 0);
    EXPECT_TRUE(std::filesystem::exists(Host("OUT.BIN")));
}

TEST_F(InflateOutputTest, OutputCrcIsZlibs) {
    // Over seven windows long, so the CRC has to be carried on across several writes.
    const Bytes data = TextBytes(250000, 4);
    const MemberRun run = Run(Deflate(data, 9));
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(run.outputCrc, crc32(0, data.data(), static_cast<uInt>(data.size())));
}

// The file services gather up to 64 KiB of writes before the disk sees them: a member longer
// than that meets the full disk while it is inflated.
TEST_F(InflateOutputTest, ShortWriteFailsTheMember) {
    const Bytes stream = Deflate(RandomBytes(200000, 5), 6);
    for (bool fast : {false, true}) {
        Put("ARCHIVE.BIN", stream);
        // A full disk: every write stores nothing.
        testsupport::FullDisk disk(0);
        archiveHandle = static_cast<int16_t>(_open("C:\\ARCHIVE.BIN", _O_RDONLY | _O_BINARY));
        inputConsumed = 0;
        inputRemaining = static_cast<int32_t>(stream.size());
        inputCount = inputIndex = 0;
        outputHandle = static_cast<int16_t>(_lcreat("C:\\FULL.BIN", 0));
        ASSERT_GE(outputHandle, 0);
        outputFailed = 0;
        inflateFastPath = fast ? 1 : 0;
        EXPECT_EQ(InflateMember(), 0) << (fast ? "fast" : "byte-wise");
        EXPECT_EQ(outputFailed, 1);
        _lclose(outputHandle);
        _close(archiveHandle);
        archiveHandle = -1;
    }
    // WriteOutput itself: the count the write reports, and the flag, once the writes gathered
    // pass 64 KiB (three windows).
    testsupport::FullDisk disk(0);
    outputHandle = static_cast<int16_t>(_lcreat("C:\\FULL.BIN", 0));
    outputFailed = 0;
    const std::vector<uint8_t> window(32768);
    EXPECT_EQ(WriteOutput(window.data(), 0, 32768), 32768);
    EXPECT_EQ(WriteOutput(window.data(), 32768, 32768), 32768);
    EXPECT_EQ(outputFailed, 0);
    EXPECT_LT(WriteOutput(window.data(), 65536, 32768), 32768);
    EXPECT_EQ(outputFailed, 1);
    _lclose(outputHandle);
}

// The output stops at its bound: the size the member's header gives, or the largest offset of
// the signed counts. A piece that would pass it is not written, and the member fails as
// damaged; a stream that wraps the offsets (past 2^31, or 2^32 onto the file's start) never
// reaches the file.
TEST_F(InflateOutputTest, OutputStopsAtItsBound) {
    const Bytes data = TextBytes(300000, 7);
    const Bytes stream = Deflate(data, 6);
    for (bool fast : {false, true}) {
        const std::string name = fast ? "fast" : "byte-wise";
        memberFault = kFaultNone;
        outputSize = 100000;  // the header claims less than the stream gives
        MemberSetup setup;
        setup.fast = fast;
        const MemberRun run = Run(stream, setup);
        EXPECT_EQ(run.result, 0) << name;
        EXPECT_EQ(memberFault, kFaultOverrun) << name;
        EXPECT_LE(run.output.size(), 100000u) << name;
        EXPECT_TRUE(std::equal(run.output.begin(), run.output.end(), data.begin())) << name;
    }

    // Without a size, the bound is 2^31 - 1 bytes: a write that reaches it lands (in a sparse
    // file), one that would pass it or starts at a wrapped offset does not.
    outputSize = -1;
    memberFault = kFaultNone;
    outputFailed = 0;
    outputHandle = static_cast<int16_t>(_lcreat("C:\\GROSS.BIN", 0));
    ASSERT_GE(outputHandle, 0);
    const uint8_t bytes[64] = {1, 2, 3};
    EXPECT_EQ(WriteOutput(bytes, kLargestOutput - 64, 64), 64);
    EXPECT_EQ(outputFailed, 0);
    EXPECT_EQ(WriteOutput(bytes, kLargestOutput - 10, 11), -1);
    EXPECT_EQ(outputFailed, 1);
    EXPECT_EQ(memberFault, kFaultTooLarge);
    outputFailed = 0;
    EXPECT_EQ(WriteOutput(bytes, static_cast<int32_t>(0x80000000u), 64), -1);
    EXPECT_EQ(outputFailed, 1);
    _lclose(outputHandle);
    EXPECT_EQ(std::filesystem::file_size(Host("GROSS.BIN")), uint64_t{kLargestOutput});
    std::filesystem::remove(Host("GROSS.BIN"));
}

TEST_F(InflateOutputTest, CancelKeepsWholeWindows) {
    const Bytes data = TextBytes(400000, 6);
    const Bytes stream = Deflate(data, 6);
    for (bool fast : {false, true}) {
        MemberSetup setup;
        setup.fast = fast;
        cancelAtReport = 3;  // the user cancels while the third window is being written
        const MemberRun run = Run(stream, setup);
        // Both values outlive Run; they are cleared so that the cancel does not carry over into
        // the next round.
        cancelAtReport = 0;
        cancelRequested = 0;
        const std::string name = fast ? "fast" : "byte-wise";
        EXPECT_EQ(run.result, 0) << name;
        // The window being written at the cancel is still stored whole: 3 * 32768 = 98304 of the
        // 400000 bytes.
        ASSERT_EQ(run.output.size(), 3u * kWindowSize) << name;
        EXPECT_TRUE(std::equal(run.output.begin(), run.output.end(), data.begin())) << name;
        EXPECT_EQ(run.flushes.size(), 3u) << name << ": nothing written after the cancel";
    }
}

// --- Progress ------------------------------------------------------------------------------

std::vector<WPARAM>* progressSeen = nullptr;
int dispatched = 0;

// Stands in for the main window's procedure. PerMille looks at the recorded values right after
// ReportProgress, even for counts too small to let waiting messages through, so progress has to be
// sent and not posted.
LRESULT CALLBACK ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_EXTRACT_PROGRESS && progressSeen != nullptr) {
        EXPECT_EQ(lParam, 0) << "the status text is kept";
        progressSeen->push_back(wParam);
        return 0;
    }
    if (message == WM_USER + 7) {
        ++dispatched;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ProgressTest : public testsupport::DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        // Created once for the whole process, as registering the same window class a second time
        // would fail.
        static HWND window = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = ProgressProc;
            wc.lpszClassName = "ProgressProbe";
            RegisterClass(&wc);
            return CreateWindow("ProgressProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
        }();
        hwndMain = window;
        progressSeen = &seen_;
        dispatched = 0;
    }
    void TearDown() override {
        // The window outlives the fixture, so a later message must not reach the destroyed seen_.
        progressSeen = nullptr;
        DriveFixture::TearDown();
    }
    std::vector<WPARAM> seen_;
};

TEST_F(ProgressTest, PerMille) {
    struct Row {
        const char* name;
        int32_t total;
        int32_t before;  // bytesWritten before the report
        int32_t count;
        std::vector<WPARAM> sent;
    };
    // The count is added before the value is worked out. Up to a total of 1000000 the product
    // comes first: 1999 * 1000 / 1000000 = 1. Above it the total is divided first: 1000001 / 1000
    // = 1000, and 500000 / 1000 = 500. In the 32-bit row 4294968 * 1000 = 4294968000 wraps past
    // 4294967296 to 704, which gives 0 where the full product would give 4.
    const std::vector<Row> rows = {
        {"total 1000000: bytesWritten * 1000 / total", 1000000, 0, 500000, {500}},
        {"total 1000001: bytesWritten / (total / 1000)", 1000001, 0, 500000, {500}},
        {"total 1000001, just below a step", 1000001, 0, 1999, {1}},
        {"total 1000000, just below a step", 1000000, 0, 1999, {1}},
        {"product kept to 32 bits", 1000000, 4000000, 294968, {static_cast<WPARAM>(0)}},
        {"not limited to 1000", 10000, 0, 20000, {2000}},
        {"total 0: no message", 0, 0, 5000, {}},
        {"count 0: nothing at all", 1000, 0, 0, {}},
    };
    for (const auto& row : rows) {
        seen_.clear();
        totalBytes = row.total;
        bytesWritten = row.before;
        ReportProgress(row.count);
        EXPECT_EQ(seen_, row.sent) << row.name;
        // The count is added even where no message is sent, as with a total of 0.
        EXPECT_EQ(bytesWritten, row.before + row.count) << row.name;
    }
}

TEST_F(ProgressTest, MessagesGoThroughAbove10000Bytes) {
    // With a total of 0 no progress is sent, yet the waiting messages must still be let through.
    totalBytes = 0;
    bytesSincePump = 0;
    // Posted, so it stays in the queue until ReportProgress itself dispatches messages.
    PostMessage(hwndMain, WM_USER + 7, 0, 0);
    ReportProgress(6000);
    ReportProgress(4000);
    EXPECT_EQ(dispatched, 0) << "10000 bytes are not above the threshold";
    EXPECT_EQ(bytesSincePump, 10000);
    // The sum runs across calls: 6000 + 4000 + 1 = 10001 is the first to exceed 10000, and it then
    // starts again from 0.
    ReportProgress(1);
    EXPECT_EQ(dispatched, 1) << "the waiting message was dispatched";
    EXPECT_EQ(bytesSincePump, 0);
}

}  // namespace
