/*
 * Reads and compresses archive members on worker threads while one writer takes the results in
 * order. Fill cuts members into numbered chunks and queues them as jobs within limits on chunks
 * and bytes. Work runs the jobs, and Finish joins the chunks of a buffered member and encrypts
 * them if asked. The writer calls TakeMember for a buffered member and TakeChunk for each chunk of
 * a larger one; both free window space and refill the queue. Members must be taken in order,
 * because the window is released from its front. One mutex guards the shared state, and workers
 * drop it while they read and compress.
 */
#include "mksfx/packing/pack_pipeline.h"

#include <algorithm>

#include "mksfx/format/crc32.h"
#include "mksfx/format/zip_crypto.h"
#include "mksfx/format/zip_records.h"

namespace mksfx {
namespace {

// Batched members in flight at most: enough batches queued for every thread many times over.
constexpr size_t kBatchedInFlight = 64 * kBatchMembers;

}  // namespace

// Method -1 means that deflate is tried first; for a buffered member Finish may still fall back to
// storing. An empty member with -1 has nothing to try and gets no chunks.
bool DeflatesChunks(const MemberPlan& plan) {
    return plan.method == kMethodDeflate || (plan.method == -1 && plan.size > 0);
}

size_t ChunkCount(const MemberPlan& plan) {
    // Rounds up: 1048576 bytes make one chunk, 1048577 make two.
    const size_t chunks = static_cast<size_t>((plan.size + kChunkSize - 1) / kChunkSize);
    // Deflate of nothing is still a stream: one final block.
    return DeflatesChunks(plan) ? std::max<size_t>(chunks, 1) : chunks;
}

// `index` must be below ChunkCount, or the subtraction wraps. For 1048577 bytes, index 1 gives
// offset 1048576, length 1 and `last`. An empty deflated member has one chunk of length 0.
ChunkRange ChunkAt(const MemberPlan& plan, size_t index) {
    ChunkRange range;
    range.offset = uint64_t{index} * kChunkSize;
    range.length = static_cast<size_t>(std::min<uint64_t>(kChunkSize, plan.size - range.offset));
    range.deflate = DeflatesChunks(plan);
    range.last = index + 1 == ChunkCount(plan);
    return range;
}

// The CRC-32 is that of the uncompressed bytes and starts from 0 in every chunk, so chunks can run
// in any order and have their sums combined later.
bool RunChunk(const ByteSource& source, const ChunkRange& chunk, ChunkDeflater& deflater,
              ChunkScratch& scratch, Bytes* output, uint32_t* crc32, std::string* error) {
    if (!chunk.deflate) {
        output->resize(chunk.length);
        if (!source.ReadAt(chunk.offset, *output, error)) return false;
        *crc32 = Crc32Continue(0, *output);
        return true;
    }
    // The bytes in front of the chunk are read again from the source instead of being handed over
    // by the chunk before. With zlib, chunk 1 starts reading at 1048576 - 32768 = 1015808; chunk 0
    // has no dictionary.
    const size_t dictionary =
        deflater.UsesDictionary()
            ? static_cast<size_t>(std::min<uint64_t>(chunk.offset, kDictionarySize))
            : 0;
    scratch.input.resize(dictionary + chunk.length);
    if (!source.ReadAt(chunk.offset - dictionary, scratch.input, error)) return false;
    const ByteView bytes(scratch.input);
    *crc32 = Crc32Continue(0, bytes.subspan(dictionary));
    if (!deflater.Deflate(bytes.first(dictionary), bytes.subspan(dictionary), chunk.last,
                          &scratch.compressed, error)) {
        return false;
    }
    // The chunk is kept until it is written: at its own size, not at the compressor's bound.
    output->assign(scratch.compressed.begin(), scratch.compressed.end());
    return true;
}

std::array<uint8_t, 11> HeaderRandom::Next() {
    // SplitMix64: every output word mixes a counter that moves by the golden ratio.
    std::array<uint8_t, 11> bytes{};
    // Two words make the 11 bytes: the first gives bytes 0 to 7, the second bytes 8 to 10 from its
    // low end. state_ moves on with each call, so a retry gets other bytes, while equal seeds
    // repeat the same series.
    for (size_t i = 0; i < bytes.size(); i += 8) {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        for (size_t j = i; j < std::min(bytes.size(), i + 8); ++j)
            bytes[j] = static_cast<uint8_t>(z >> (8 * (j - i)));
    }
    return bytes;
}

// Gathers the last kEncryptionHeaderSize bytes from the back, across as many pieces as that takes,
// because a signature may straddle two of them. If 12 bytes are wanted and the last piece has 5,
// the other 7 come from the piece before.
bool TailHidesSignature(const std::vector<Bytes>& pieces) {
    Bytes tail;
    for (auto piece = pieces.rbegin();
         piece != pieces.rend() && tail.size() < kEncryptionHeaderSize; ++piece) {
        const size_t take = std::min(piece->size(), kEncryptionHeaderSize - tail.size());
        tail.insert(tail.begin(), piece->end() - static_cast<std::ptrdiff_t>(take), piece->end());
    }
    return ContainsLocalHeaderSignature(tail);
}

PackPipeline::PackPipeline(PipelineSettings settings, std::vector<MemberPlan> plans)
    : settings_(std::move(settings)) {
    members_.resize(plans.size());
    for (size_t i = 0; i < plans.size(); ++i) {
        Member& m = members_[i];
        m.plan = std::move(plans[i]);
        // Chunks are numbered through all members: counts of 2, 0 and 3 give first chunks 0, 2 and
        // 2, and 5 in total.
        m.firstChunk = totalChunks_;
        m.chunkCount = ChunkCount(m.plan);
        // A member that fits the byte window is packed whole and delivered by TakeMember; a larger
        // one goes out chunk by chunk.
        m.buffered = m.plan.size <= settings_.windowBytes;
        m.batched = m.buffered && m.chunkCount == 1 && m.plan.size <= kBatchMemberSize;
        totalChunks_ += m.chunkCount;
    }
    // Started last, because the workers use members_. At least one thread is needed, or the writer
    // would wait without end.
    const int threads = std::max(1, settings_.threads);
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

PackPipeline::~PackPipeline() {
    {
        // Set under the mutex, so that a worker between its test and its wait cannot miss the
        // wake-up. Jobs still queued are dropped; a running one is completed before join returns.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

// Queues chunks in order until the window is full. A member without chunks (a folder, an empty
// stored file) is completed here; a source that does not open stops the queue at its member,
// whose error the writer then meets. Small members are gathered into batches; a batch is begun
// only while the window has room for a whole one, so that a window that frees one member at a
// time does not cut the batches down to single members.
void PackPipeline::Fill(std::unique_lock<std::mutex>&) {
    // The caller must hold the mutex; the unnamed parameter just makes it show its lock.
    bool queued = false;
    Job batch;  // the batch being gathered (count 0: none)
    batch.batch = true;
    batch.count = 0;
    uint64_t batchBytes = 0;
    const auto endBatch = [&] {
        if (batch.count == 0) return;
        queue_.push_back(batch);
        batch.count = 0;
        queued = true;
    };
    while (nextMember_ < members_.size()) {
        Member& m = members_[nextMember_];
        if (!m.error.empty()) break;
        if (m.chunkCount == 0) {
            if (m.plan.encrypt) {
                // Nothing but the encryption header; the CRC-32 of no bytes is 0.
                HeaderRandom random(m.plan.seed);
                Bytes header;
                do {
                    // Encrypting moves the cipher's keys on, so each attempt needs fresh ones.
                    ZipCrypto crypto(settings_.password);
                    const auto encrypted = EncryptHeader(crypto, 0, random.Next());
                    header.assign(encrypted.begin(), encrypted.end());
                } while (ContainsLocalHeaderSignature(header));
                m.packed.storedSize = header.size();
                m.packed.pieces.push_back(std::move(header));
            }
            // No signal is needed: the writer runs Fill itself before it waits.
            m.finished = true;
            ++nextMember_;
            continue;
        }
        // Counts the chunks of this member queued so far, so a later call resumes in the middle of
        // a large member.
        const size_t index = queuedChunks_ - m.firstChunk;
        if (index == m.chunkCount) {
            ++nextMember_;
            continue;
        }
        const ChunkRange range = ChunkAt(m.plan, index);
        if (m.batched) {
            if (batch.count == kBatchMembers ||
                (batch.count != 0 && batchBytes + range.length > kBatchBytes)) {
                endBatch();
            }
            if (batch.count == 0) {
                // Room is tested for a whole batch, since the members that join it later are not
                // tested again. With nothing in flight the byte limit is waived; a window smaller
                // than a batch would otherwise stall the queue.
                if ((bytesInFlight_ != 0 && bytesInFlight_ + kBatchBytes > settings_.windowBytes) ||
                    batchedInFlight_ + kBatchMembers > kBatchedInFlight) {
                    break;
                }
                batch.firstChunk = queuedChunks_;
                batchBytes = 0;
            }
            Queue(m, range);
            ++batch.count;
            batchBytes += range.length;
            ++batchedInFlight_;
            continue;
        }
        // A batch is a run of consecutive chunk numbers, so it is closed before another kind of
        // chunk takes the next one. Members without chunks take no number and may lie inside a
        // batch.
        endBatch();
        // Batched chunks have their own limit and are left out here, so that many tiny files do
        // not use up windowChunks.
        if (queuedChunks_ - releasedChunks_ - batchedInFlight_ >= settings_.windowChunks ||
            (bytesInFlight_ != 0 && bytesInFlight_ + range.length > settings_.windowBytes)) {
            break;
        }
        // The source is opened once, with the first chunk, and shared by the later ones. On
        // failure no chunk is queued; `finished` and the error are what end the writer's wait.
        if (index == 0 && !m.plan.open(&m.source, &m.error)) {
            m.finished = true;
            break;
        }
        Queue(m, range);
        Job job;
        // Queue has already counted the chunk, hence the - 1.
        job.firstChunk = queuedChunks_ - 1;
        queue_.push_back(job);
        queued = true;
    }
    // The loop can end with a batch still open, at the last member or at a failed one. Its chunks
    // are in the window already, and the writer would wait for them in vain if no job named them.
    endBatch();
    if (queued) workAvailable_.notify_all();
}

void PackPipeline::Queue(Member& m, const ChunkRange& range) {
    auto chunk = std::make_unique<Chunk>();
    // The index comes from the member's address, so members_ must keep its storage after the
    // constructor. Each chunk is allocated on its own, so the pointers workers hold outside the
    // lock do not depend on window_'s storage.
    chunk->member = static_cast<size_t>(&m - members_.data());
    chunk->range = range;
    bytesInFlight_ += range.length;
    window_.push_back(std::move(chunk));
    ++queuedChunks_;
    ++m.pending;
}

void PackPipeline::Work() {
    Worker worker(settings_);
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<Chunk*> chunks;
    while (true) {
        workAvailable_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const Job job = queue_.front();
        queue_.pop_front();
        chunks.clear();
        for (size_t i = 0; i < job.count; ++i) chunks.push_back(&ChunkByIndex(job.firstChunk + i));
        if (job.batch) {
            lock.unlock();
            RunBatch(chunks, worker);
            lock.lock();
            // RunBatch wrote its results without the lock; these flags, set under it, hand the
            // members over to the writer.
            for (Chunk* chunk : chunks) {
                Member& m = members_[chunk->member];
                chunk->done = true;
                m.pending = 0;
                m.finished = true;
            }
            workDone_.notify_all();
            continue;
        }
        Chunk* const chunk = chunks.front();
        Member& m = members_[chunk->member];
        // The copy holds the source open for the whole unlocked read, whatever becomes of
        // m.source.
        const std::shared_ptr<const ByteSource> source = m.source;
        lock.unlock();
        Bytes output;
        uint32_t crc = 0;
        std::string error;
        // The result can be ignored because a failure leaves its text in `error`, which goes into
        // the chunk.
        RunChunk(*source, chunk->range, worker.deflater, worker.scratch, &output, &crc, &error);
        lock.lock();
        chunk->output = std::move(output);
        chunk->crc32 = crc;
        chunk->error = std::move(error);
        chunk->done = true;
        // No chunk pending is not enough, since Fill may have stopped inside the member: with 2 of
        // 3 chunks queued and done, pending is 0 but 2 < 3. Both tests together let one worker
        // call Finish, once.
        if (--m.pending == 0 && m.buffered && queuedChunks_ - m.firstChunk >= m.chunkCount) {
            // The pointers stay valid outside the lock, as the chunks remain in the window until
            // TakeMember releases them.
            chunks.clear();
            for (size_t i = 0; i < m.chunkCount; ++i)
                chunks.push_back(&ChunkByIndex(m.firstChunk + i));
            lock.unlock();
            error = Finish(m, chunks, worker);
            lock.lock();
            m.error = std::move(error);
            m.finished = true;
            m.source.reset();  // its file closes now, not when the writer comes to it
        }
        // Signalled for every chunk, not just for whole members, because TakeChunk waits for
        // single chunks.
        workDone_.notify_all();
    }
}

// Opens, reads, compresses and completes the members of a batch, one after the other, each
// file closed before the next is opened. Nobody else touches these members until the worker
// marks them finished.
void PackPipeline::RunBatch(const std::vector<Chunk*>& chunks, Worker& worker) {
    std::vector<Chunk*> one(1);
    for (Chunk* chunk : chunks) {
        Member& m = members_[chunk->member];
        std::string error;
        if (m.plan.open(&m.source, &error)) {
            RunChunk(*m.source, chunk->range, worker.deflater, worker.scratch, &chunk->output,
                     &chunk->crc32, &chunk->error);
            one[0] = chunk;
            // Also called when RunChunk failed: Finish returns the chunk's error before it does
            // anything else.
            error = Finish(m, one, worker);
        }
        m.error = std::move(error);
        m.source.reset();
    }
}

// Completes a buffered member from its chunks; returns an error, or an empty string. Runs on the
// worker that finished the last chunk; the writer does not touch the member until it is finished.
std::string PackPipeline::Finish(Member& m, const std::vector<Chunk*>& chunks, Worker& worker) {
    uint64_t compressed = 0;
    uint32_t crc = 0;
    for (const Chunk* chunk : chunks) {
        if (!chunk->error.empty()) return chunk->error;
        // Joins the sums without reading the data again; the length of the part being appended is
        // needed for that.
        crc = chunk == chunks.front() ? chunk->crc32
                                      : Crc32Combine(crc, chunk->crc32, chunk->range.length);
        compressed += chunk->output.size();
    }
    PackedMember& packed = m.packed;
    packed.crc32 = crc;
    const bool deflated = DeflatesChunks(m.plan);
    // Storing wins a tie: with method -1, 100 bytes that deflate to 100 are stored, at 99 they
    // stay deflated. An explicit deflate is kept whatever its size.
    packed.method = deflated && !(m.plan.method == -1 && compressed >= m.plan.size) ? kMethodDeflate
                                                                                    : kMethodStored;
    // Deflate that does not shrink the data: the member is stored, read once more.
    std::vector<ChunkRange> ranges;
    for (Chunk* chunk : chunks) {
        ChunkRange range = chunk->range;
        // The ranges carry the method finally chosen, so that `produce` can make any piece again
        // in its final form.
        range.deflate = packed.method == kMethodDeflate;
        ranges.push_back(range);
    }
    std::string error;
    const auto produce = [&](size_t i, Bytes* piece) {
        uint32_t unused = 0;
        return RunChunk(*m.source, ranges[i], worker.deflater, worker.scratch, piece, &unused,
                        &error);
    };
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (deflated && packed.method == kMethodStored && !produce(i, &chunks[i]->output))
            return error;
        packed.pieces.push_back(std::move(chunks[i]->output));
    }
    if (m.plan.encrypt) {
        HeaderRandom random(m.plan.seed);
        // The empty piece makes room for the encryption header, so from here on ranges[i] belongs
        // to pieces[i + 1].
        packed.pieces.insert(packed.pieces.begin(), Bytes());
        while (true) {
            ZipCrypto crypto(settings_.password);
            // The check byte is the top byte of the CRC-32, 0x12 for 0x12345678, so the sum must
            // be complete before encryption starts.
            const auto header =
                EncryptHeader(crypto, static_cast<uint8_t>(crc >> 24), random.Next());
            packed.pieces[0].assign(header.begin(), header.end());
            for (size_t i = 1; i < packed.pieces.size(); ++i)
                crypto.EncryptInPlace(packed.pieces[i]);
            if (!TailHidesSignature(packed.pieces)) break;
            // The pieces were encrypted in place and their plain bytes are gone, so they are made
            // anew from the source before the next attempt with another header.
            for (size_t i = 0; i < ranges.size(); ++i) {
                if (!produce(i, &packed.pieces[i + 1])) return error;
            }
        }
    }
    for (const Bytes& piece : packed.pieces) packed.storedSize += piece.size();
    return {};
}

// Needs the mutex, and frees the oldest chunks whichever member they belong to, which is why
// members must be taken in order. References to those chunks end here.
void PackPipeline::Release(size_t chunks) {
    for (size_t i = 0; i < chunks; ++i) {
        bytesInFlight_ -= window_.front()->range.length;
        if (members_[window_.front()->member].batched) --batchedInFlight_;
        window_.pop_front();
    }
    releasedChunks_ += chunks;
}

// For buffered members, empty ones included. A larger member is not marked finished unless its
// source fails to open, so waiting for it here would not end.
bool PackPipeline::TakeMember(size_t member, PackedMember* packed, std::string* error) {
    std::unique_lock<std::mutex> lock(mutex_);
    Member& m = members_[member];
    Fill(lock);
    workDone_.wait(lock, [&] { return m.finished; });
    if (!m.error.empty()) {
        *error = m.error;
        return false;
    }
    *packed = std::move(m.packed);
    Release(m.chunkCount);
    m.chunksTaken = m.chunkCount;
    // Queues more work at once, so that the workers are busy while the writer writes what it got.
    Fill(lock);
    return true;
}

bool PackPipeline::TakeChunk(size_t member, Bytes* output, uint32_t* crc32, std::string* error) {
    std::unique_lock<std::mutex> lock(mutex_);
    Member& m = members_[member];
    Fill(lock);
    const size_t index = m.firstChunk + m.chunksTaken;
    // The index is tested before the chunk is looked up, because a chunk not yet queued has no
    // place in the window. The member's error covers a source that did not open, which has no
    // chunks at all.
    workDone_.wait(lock, [&] {
        return !m.error.empty() || (index < queuedChunks_ && ChunkByIndex(index).done);
    });
    if (!m.error.empty()) {
        *error = m.error;
        return false;
    }
    Chunk& chunk = ChunkByIndex(index);
    if (!chunk.error.empty()) {
        *error = chunk.error;
        return false;
    }
    *output = std::move(chunk.output);
    *crc32 = chunk.crc32;
    // `chunk` dangles after this, so its output and sum are taken first.
    Release(1);
    if (++m.chunksTaken == m.chunkCount) m.source.reset();
    Fill(lock);
    return true;
}

// Gives the caller its own share in the member's source. Fill opens it with the first chunk, and
// the pipeline drops it after the last, so the call belongs between the two; the caller's share
// outlives the reset.
bool PackPipeline::Source(size_t member, std::shared_ptr<const ByteSource>* source,
                          std::string* error) {
    std::unique_lock<std::mutex> lock(mutex_);
    Member& m = members_[member];
    Fill(lock);
    if (!m.error.empty()) {
        *error = m.error;
        return false;
    }
    *source = m.source;
    return true;
}

}  // namespace mksfx
