#include "mksfx/reading/inflate.h"

#include <zlib.h>

#include <limits>

namespace mksfx {
namespace {

constexpr int kRawWindowBits = -15;  // negative: raw Deflate without header or trailer
// Members stay below 2 GiB (the extractor counts in signed 32 bits), so one zlib call suffices.
constexpr size_t kLargestInput = std::numeric_limits<int32_t>::max();

}  // namespace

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
        *error = "deflate data produces more than the recorded " + std::to_string(expectedSize) +
                 " bytes";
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

}  // namespace mksfx
