#include "mksfx/packing/chunk_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

namespace mksfx {
namespace {

constexpr int kRawWindowBits = -15;  // raw Deflate, no zlib or gzip wrapper
constexpr int kMemLevel = 8;
// An empty stored block, not final, once it starts on a byte boundary: LEN 0, NLEN 0xFFFF.
constexpr uint8_t kSyncMarker[] = {0x00, 0x00, 0xFF, 0xFF};

// Turns a complete stream from libdeflate into one that goes on: the final bit of its last block
// is cleared, and an empty stored block brings it to a byte boundary.
//
// Format notes: a block header starts with the bit BFINAL, then two bits BTYPE. Where the last
// block starts is found by inflating the stream with Z_BLOCK, which stops at every block end;
// behind the last block's end-of-block code the remaining bits of the last byte are zero, and
// the stored block's three header bits (BFINAL 0, BTYPE 00) are zero as well, so they need one
// more byte only when fewer than three bits are left.
bool EndWithoutFinalBlock(z_stream* walker, Bytes* stream, std::string* error) {
    if (inflateReset(walker) != Z_OK) {
        *error = "zlib: inflateReset failed";
        return false;
    }
    uint8_t discard[1 << 15];
    walker->next_in = stream->data();
    walker->avail_in = static_cast<uInt>(stream->size());
    // At every block end inflate reports the bits left unused in the last byte it took, and
    // whether the block that ended was the final one.
    uint64_t lastBlockBit = 0;
    unsigned unusedBits = 0;
    while (true) {
        walker->next_out = discard;
        walker->avail_out = sizeof discard;
        const int result = inflate(walker, Z_BLOCK);
        if (result == Z_STREAM_END) break;
        if (result != Z_OK) {
            *error = "internal error: libdeflate's output does not inflate";
            return false;
        }
        if ((walker->data_type & 128) == 0) continue;
        if (walker->data_type & 64) {
            unusedBits = walker->data_type & 7;
        } else {
            lastBlockBit = uint64_t{walker->total_in} * 8 - (walker->data_type & 7);
        }
    }
    if (walker->avail_in != 0) {
        *error = "internal error: libdeflate's output goes on behind its final block";
        return false;
    }
    (*stream)[lastBlockBit / 8] &= static_cast<uint8_t>(~(1u << (lastBlockBit % 8)));
    if (unusedBits != 0) stream->back() &= static_cast<uint8_t>(0xFF >> unusedBits);
    if (unusedBits < 3) stream->push_back(0);
    stream->insert(stream->end(), std::begin(kSyncMarker), std::end(kSyncMarker));
    return true;
}

}  // namespace

DeflateEngine EngineForLevel(int) {
    return DeflateEngine::kLibdeflate;
}

struct ChunkDeflater::State {
    int level = 6;
    DeflateEngine engine = DeflateEngine::kLibdeflate;
    z_stream zlib{};  // the compressor (zlib engine) or the block walker (libdeflate engine)
    bool zlibReady = false;
    libdeflate_compressor* libdeflate = nullptr;

    ~State() {
        if (zlibReady) (engine == DeflateEngine::kZlib ? deflateEnd(&zlib) : inflateEnd(&zlib));
        if (libdeflate != nullptr) libdeflate_free_compressor(libdeflate);
    }
};

ChunkDeflater::ChunkDeflater(int level, DeflateEngine engine) : state_(std::make_unique<State>()) {
    state_->level = level;
    state_->engine = engine;
}

ChunkDeflater::~ChunkDeflater() = default;

bool ChunkDeflater::UsesDictionary() const {
    return state_->engine == DeflateEngine::kZlib;
}

bool ChunkDeflater::Deflate(ByteView dictionary, ByteView input, bool last, Bytes* output,
                            std::string* error) {
    State& s = *state_;
    if (input.size() > kChunkSize) {
        *error = "internal error: a chunk of " + std::to_string(input.size()) + " bytes";
        return false;
    }
    if (s.engine == DeflateEngine::kLibdeflate) {
        if (s.libdeflate == nullptr &&
            (s.libdeflate = libdeflate_alloc_compressor(s.level)) == nullptr) {
            *error = "libdeflate: cannot set up the compressor (out of memory?)";
            return false;
        }
        const size_t bound = libdeflate_deflate_compress_bound(s.libdeflate, input.size());
        output->reserve(bound + 1 + sizeof kSyncMarker);  // room for the ending added below
        output->resize(bound);
        const size_t size = libdeflate_deflate_compress(s.libdeflate, input.data(), input.size(),
                                                        output->data(), output->size());
        if (size == 0) {
            *error = "internal error: libdeflate's output does not fit its own bound";
            return false;
        }
        output->resize(size);
        if (last) return true;
        if (!s.zlibReady) {
            if (inflateInit2(&s.zlib, kRawWindowBits) != Z_OK) {
                *error = "zlib: inflateInit2 failed";
                return false;
            }
            s.zlibReady = true;
        }
        return EndWithoutFinalBlock(&s.zlib, output, error);
    }

    if (!s.zlibReady) {
        if (deflateInit2(&s.zlib, s.level, Z_DEFLATED, kRawWindowBits, kMemLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            *error = "zlib: deflateInit2 failed";
            return false;
        }
        s.zlibReady = true;
    } else if (deflateReset(&s.zlib) != Z_OK) {
        *error = "zlib: deflateReset failed";
        return false;
    }
    if (!dictionary.empty()) {
        const ByteView window = dictionary.last(std::min(dictionary.size(), kDictionarySize));
        if (deflateSetDictionary(&s.zlib, window.data(), static_cast<uInt>(window.size())) !=
            Z_OK) {
            *error = "zlib: deflateSetDictionary failed";
            return false;
        }
    }
    // deflateBound covers a Z_FINISH; a sync flush adds at most an empty stored block behind it.
    output->resize(deflateBound(&s.zlib, static_cast<uLong>(input.size())) + 16);
    s.zlib.next_in = const_cast<Bytef*>(input.data());
    s.zlib.avail_in = static_cast<uInt>(input.size());
    s.zlib.next_out = output->data();
    s.zlib.avail_out = static_cast<uInt>(output->size());
    const int result = deflate(&s.zlib, last ? Z_FINISH : Z_SYNC_FLUSH);
    if ((last ? result != Z_STREAM_END : result != Z_OK) || s.zlib.avail_in != 0 ||
        s.zlib.avail_out == 0) {
        *error = "zlib: deflate failed";
        return false;
    }
    output->resize(output->size() - s.zlib.avail_out);
    return true;
}

}  // namespace mksfx
