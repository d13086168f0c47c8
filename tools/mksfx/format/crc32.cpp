#include "mksfx/format/crc32.h"

#include <libdeflate.h>
#include <zlib.h>

namespace mksfx {

uint32_t Crc32(ByteView data) {
    return Crc32Continue(0, data);
}

uint32_t Crc32Continue(uint32_t crc, ByteView data) {
    return static_cast<uint32_t>(libdeflate_crc32(crc, data.data(), data.size()));
}

uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondLength) {
    // zlib takes the length as a signed offset; a member stays far below its range.
    static_assert(sizeof(z_off64_t) == 8);
    return static_cast<uint32_t>(
        crc32_combine64(first, second, static_cast<z_off64_t>(secondLength)));
}

}  // namespace mksfx
