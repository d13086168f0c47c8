// Compresses and encrypts the members of an archive on a pool of worker threads and hands them
// to the writer in their order, in bounded memory.
//
// Every member is cut into chunks of kChunkSize bytes (chunk_deflate.h); the chunks of all members
// are queued in order and taken by the workers first come, first served. The chunks in flight
// (queued, being compressed, or compressed and not yet written) hold at most `windowBytes` of
// input (one chunk always may be in flight) and are at most `windowChunks` (each member in flight
// has its file open), so memory stays bounded by the window, whatever the sizes of the inputs.
//
// A member of at most `windowBytes` is *buffered*: all its chunks are in the window at once,
// and the worker that finishes its last chunk completes it: the CRC-32 of the chunks
// combined, the choice between deflate and stored, and the encryption, which runs through the
// member's bytes in order (so members are encrypted in parallel, each by one thread). The writer
// takes it whole, with exact sizes for its local header. A larger member is *streamed*: the
// writer takes its chunks one by one as they are done, and does what is left itself.
//
// Small members go to the workers in *batches*: a run of consecutive members of at most
// kBatchMemberSize bytes each, up to kBatchMembers of them or kBatchBytes together, is one job,
// which one worker opens, reads, compresses and completes member by member and hands back with
// one wake-up. Handing over each small member alone costs more (two thread switches) than
// compressing it. A batched member's file is opened by the worker and closed before the next
// member of the batch, so batched members do not count against `windowChunks`.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mksfx/files/byte_source.h"
#include "mksfx/format/bytes.h"
#include "mksfx/packing/chunk_deflate.h"

namespace mksfx {

// What the pipeline needs to know of a member before it reads it.
struct MemberPlan {
    // Opens the member's bytes; called once, when the member's first chunk is queued.
    std::function<bool(std::shared_ptr<const ByteSource>*, std::string*)> open;
    uint64_t size = 0;
    int method =
        -1;  // -1: deflate when it makes the data smaller, else stored; 0 stored; 8 deflate
    bool encrypt = false;
    uint64_t seed = 0;  // the random bytes of its encryption headers come from this
};

struct PipelineSettings {
    int threads = 1;
    int level = 6;
    DeflateEngine engine = DeflateEngine::kLibdeflate;
    std::string password;  // as stored (CP1252); used when a plan says encrypt
    uint64_t windowBytes = uint64_t{24} << 20;
    size_t windowChunks = 256;
};

// A buffered member as the writer gets it.
struct PackedMember {
    uint16_t method = 0;  // 0 stored, 8 deflate
    uint32_t crc32 = 0;
    uint64_t storedSize = 0;  // the bytes of `pieces` together
    std::vector<Bytes>
        pieces;  // the stored data in order, behind the encryption header if encrypted
};

// The chunks of a member in order: the chunk's bytes as read, compressed when `deflate`.
struct ChunkRange {
    uint64_t offset = 0;  // within the member
    size_t length = 0;
    bool deflate = false;
    bool last = false;
};
size_t ChunkCount(const MemberPlan& plan);
ChunkRange ChunkAt(const MemberPlan& plan, size_t index);
bool DeflatesChunks(const MemberPlan& plan);

// A thread's buffers for RunChunk, kept from chunk to chunk: the bytes read and the compressed
// bytes before they are copied out at their own size.
struct ChunkScratch {
    Bytes input, compressed;
};

// Reads one chunk and, for a deflating one, compresses it; *crc32 is the CRC-32 of the bytes
// read.
bool RunChunk(const ByteSource& source, const ChunkRange& chunk, ChunkDeflater& deflater,
              ChunkScratch& scratch, Bytes* output, uint32_t* crc32, std::string* error);

// The 11 random bytes of an encryption header, try by try, from a member's seed.
class HeaderRandom {
public:
    explicit HeaderRandom(uint64_t seed) : state_(seed) {}
    std::array<uint8_t, 11> Next();

private:
    uint64_t state_;
};

// The extractor scans for the next local header from 12 bytes before the end of an encrypted
// member's data, so the last 12 bytes of an encrypted payload must not hold a signature.
bool TailHidesSignature(const std::vector<Bytes>& pieces);

constexpr uint64_t kBatchMemberSize = uint64_t{64} << 10;
constexpr size_t kBatchMembers = 64;
constexpr uint64_t kBatchBytes = uint64_t{256} << 10;

class PackPipeline {
public:
    PackPipeline(PipelineSettings settings, std::vector<MemberPlan> plans);
    ~PackPipeline();
    PackPipeline(const PackPipeline&) = delete;
    PackPipeline& operator=(const PackPipeline&) = delete;

    const MemberPlan& Plan(size_t member) const { return members_[member].plan; }
    bool Buffered(size_t member) const { return members_[member].buffered; }

    // Members are taken in order, each whole (buffered) or chunk by chunk (streamed).
    bool TakeMember(size_t member, PackedMember* packed, std::string* error);
    // The next chunk of a streamed member: its output and the CRC-32 of its bytes.
    bool TakeChunk(size_t member, Bytes* output, uint32_t* crc32, std::string* error);
    // The opened source of a streamed member, for what the writer reads itself.
    bool Source(size_t member, std::shared_ptr<const ByteSource>* source, std::string* error);

private:
    struct Chunk {
        size_t member = 0;
        ChunkRange range;
        Bytes output;
        uint32_t crc32 = 0;
        std::string error;
        bool done = false;
    };
    struct Member {
        MemberPlan plan;
        size_t firstChunk = 0, chunkCount = 0, chunksTaken = 0;
        bool buffered = false;
        bool batched = false;  // packed in a batch with its neighbours (one chunk, opened late)
        std::shared_ptr<const ByteSource> source;
        size_t pending = 0;  // chunks not yet done
        bool finished = false;
        PackedMember packed;
        std::string error;
    };
    struct Worker {
        explicit Worker(const PipelineSettings& settings)
            : deflater(settings.level, settings.engine) {}
        ChunkDeflater deflater;
        ChunkScratch scratch;
    };

    // One worker's job: `count` consecutive chunks from `firstChunk`, which are either one chunk
    // of a member or the chunks of a batch of small members, one each.
    struct Job {
        size_t firstChunk = 0, count = 1;
        bool batch = false;
    };

    void Fill(std::unique_lock<std::mutex>& lock);
    void Queue(Member& member, const ChunkRange& range);
    void Work();
    void RunBatch(const std::vector<Chunk*>& chunks, Worker& worker);
    std::string Finish(Member& member, const std::vector<Chunk*>& chunks, Worker& worker);
    Chunk& ChunkByIndex(size_t index) { return *window_[index - releasedChunks_]; }
    void Release(size_t chunks);

    const PipelineSettings settings_;
    std::vector<Member> members_;
    size_t totalChunks_ = 0;

    std::mutex mutex_;
    std::condition_variable workAvailable_, workDone_;
    std::deque<std::unique_ptr<Chunk>> window_;  // chunks from releasedChunks_ on, as queued
    std::deque<Job> queue_;                      // jobs no worker has taken yet
    size_t releasedChunks_ = 0, queuedChunks_ = 0;
    size_t batchedInFlight_ = 0;  // chunks of batched members in window_
    uint64_t bytesInFlight_ = 0;  // input bytes of the chunks in window_
    size_t nextMember_ = 0;       // the first member whose chunks are not all queued
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace mksfx
