#include "mksfx/reading/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace mksfx {
namespace {

constexpr int kRawWindowBits = -15;  // negative: raw Deflate without header or trailer
constexpr int kMemLevel = 8;
// Members stay below 2 GiB (the extractor counts in signed 32 bits), so one zlib call suffices.
constexpr size_t kLargestInput = std::numeric_limits<int32_t>::max();

}  // namespace

bool DeflateRaw(ByteView input, int level, Bytes* output, std::string* error) {
    if (input.size() > kLargestInput) {
        *error = "member too large for deflate (2 GiB and more)";
        return false;
    }
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kRawWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        *error = "zlib: deflateInit2 failed";
        return false;
    }
    // deflateBound is an upper limit for a single Z_FINISH call.
    output->assign(deflateBound(&stream, static_cast<uLong>(input.size())), 0);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output->data();
    stream.avail_out = static_cast<uInt>(output->size());
    const int result = deflate(&stream, Z_FINISH);
    output->resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        *error = "zlib: deflate failed";
        return false;
    }
    return true;
}

bool InflateRaw(ByteView input, uint32_t expectedSize, Bytes* output, std::string* error) {
    if (input.size() > kLargestInput || expectedSize > kLargestInput) {
        *error = "member too large (2 GiB and more)";
        return false;
    }
    z_stream stream{};
    if (inflateInit2(&stream, kRawWindowBits) != Z_OK) {
        *error = "zlib: inflateInit2 failed";
        return false;
    }
    // One byte more than expected shows a stream that produces too much.
    output->assign(static_cast<size_t>(expectedSize) + 1, 0);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output->data();
    stream.avail_out = static_cast<uInt>(output->size());
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    output->resize(produced);
    if (result == Z_DATA_ERROR) {
        *error = "bad deflate data";
        return false;
    }
    if (produced > expectedSize) {
        *error = "deflate data produces more than the recorded " + std::to_string(expectedSize) + " bytes";
        return false;
    }
    if (result != Z_STREAM_END) {
        *error = "deflate data ends early";
        return false;
    }
    if (produced != expectedSize) {
        *error = "deflate data produces " + std::to_string(produced) + " bytes, not the recorded " +
                 std::to_string(expectedSize);
        return false;
    }
    return true;
}

uint32_t Crc32(ByteView data) {
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t chunk = std::min<size_t>(data.size() - pos, 1u << 30);
        crc = crc32(crc, data.data() + pos, static_cast<uInt>(chunk));
        pos += chunk;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace mksfx
