// Deflate in pieces that are compressed on their own and joined in order into one stream: a
// member larger than a chunk is cut into chunks of kChunkSize bytes. Every chunk but the last ends
// on a byte boundary with an empty stored block (the marker of a sync flush) and without a final
// block, so the compressed chunks, written one after the other, form one valid Deflate stream.
//
// Two engines: zlib, whose chunks are primed with the 32 KiB in front of them as a preset
// dictionary and ended with Z_SYNC_FLUSH; libdeflate, which has no dictionary and always ends with
// a final block, whose final bit is then cleared and the empty stored block appended. Either way
// the bytes depend only on the input, the level and the engine, never on which thread compresses
// which chunk, so the archive is the same whatever the number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mksfx/format/bytes.h"

namespace mksfx {

constexpr size_t kChunkSize = size_t{1} << 20;
constexpr size_t kDictionarySize = 32768;  // the Deflate window

enum class DeflateEngine { kZlib, kLibdeflate };

// The engine the builder uses at a level (1..9): libdeflate compresses smaller and faster than
// zlib at every level on the benchmark's data (bench/README.md).
DeflateEngine EngineForLevel(int level);

class ChunkDeflater {
public:
    ChunkDeflater(int level, DeflateEngine engine);
    ~ChunkDeflater();
    ChunkDeflater(const ChunkDeflater&) = delete;
    ChunkDeflater& operator=(const ChunkDeflater&) = delete;

    // Compresses `input`; `dictionary` is what precedes it in the member (at most the last
    // kDictionarySize bytes are used; empty for the first chunk; libdeflate ignores it). `last`:
    // the member's last chunk, which ends the stream with a final block.
    bool Deflate(ByteView dictionary, ByteView input, bool last, Bytes* output, std::string* error);
    bool UsesDictionary() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace mksfx
