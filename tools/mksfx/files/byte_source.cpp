#include "mksfx/files/byte_source.h"

#include <algorithm>

namespace mksfx {

bool MemoryByteSource::ReadAt(uint64_t offset, std::span<uint8_t> out, std::string* error) const {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        *error = name_ + " ends at " + std::to_string(bytes_.size()) + ", within the " + std::to_string(out.size()) +
                 " bytes at " + std::to_string(offset);
        return false;
    }
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
}

}  // namespace mksfx
