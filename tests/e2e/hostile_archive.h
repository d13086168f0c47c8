// Hostile archives for the whole runs, written byte by byte: what no builder would write (sizes
// that lie, entries that share their data, a file cut short), put behind the program's settings
// block as the builder puts a ZIP.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// A single-file archive being written: the first volume's 0xA500 bytes and the settings block,
// then local headers with their data, then the central directory and the end record.
class HostileArchive {
public:
    explicit HostileArchive(bool confirmOverwrite = false, bool spanned = false) {
        bytes_.assign(0xA500, 0);
        bytes_[0] = 'M';
        bytes_[1] = 'Z';
        bytes_[0x1E0] = 1;
        bytes_.push_back(confirmOverwrite ? 1 : 0);
        bytes_.push_back(spanned ? 1 : 0);
        bytes_.insert(bytes_.end(), 4, 0);  // four empty texts
    }

    // A local header and the data behind it; returns the header's offset. The CRC-32 and the
    // sizes go into the header as given (a writer that streams leaves them 0 and sets flag 8).
    uint32_t Local(const std::string& name, uint16_t method, const std::vector<uint8_t>& data,
                   uint32_t crc, uint32_t compressed, uint32_t size, uint16_t flags = 0) {
        const uint32_t at = static_cast<uint32_t>(bytes_.size());
        Put32(0x04034B50);
        Put16(20);
        Put16(flags);
        Put16(method);
        Put16(0);       // time
        Put16(0x2821);  // date: 2000-01-01
        Put32(crc);
        Put32(compressed);
        Put32(size);
        Put16(static_cast<uint16_t>(name.size()));
        Put16(0);
        bytes_.insert(bytes_.end(), name.begin(), name.end());
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return at;
    }

    // A central directory entry for the local header at offset.
    void Entry(const std::string& name, uint16_t method, uint32_t compressed, uint32_t crc,
               uint32_t size, uint32_t offset) {
        directory_.push_back({name, method, compressed, crc, size, offset});
    }

    // The archive: every entry given, the end record behind them.
    std::vector<uint8_t> Finish() {
        const uint32_t start = static_cast<uint32_t>(bytes_.size());
        for (const DirectoryEntry& e : directory_) {
            Put32(0x02014B50);
            Put16(20);
            Put16(20);
            Put16(0);
            Put16(e.method);
            Put16(0);
            Put16(0x2821);
            Put32(e.crc);
            Put32(e.compressed);
            Put32(e.size);
            Put16(static_cast<uint16_t>(e.name.size()));
            Put16(0);
            Put16(0);
            Put16(0);
            Put16(0);
            Put32(0x20);  // MS-DOS archive attribute
            Put32(e.offset);
            bytes_.insert(bytes_.end(), e.name.begin(), e.name.end());
        }
        const uint32_t size = static_cast<uint32_t>(bytes_.size()) - start;
        Put32(0x06054B50);
        Put16(0);
        Put16(0);
        Put16(static_cast<uint16_t>(directory_.size()));
        Put16(static_cast<uint16_t>(directory_.size()));
        Put32(size);
        Put32(start);
        Put16(0);
        return bytes_;
    }

private:
    using Bytes = std::vector<uint8_t>;
    struct DirectoryEntry {
        std::string name;
        uint16_t method;
        uint32_t compressed, crc, size, offset;
    };
    void Put16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Put32(uint32_t v) {
        Put16(static_cast<uint16_t>(v));
        Put16(static_cast<uint16_t>(v >> 16));
    }

    Bytes bytes_;
    std::vector<DirectoryEntry> directory_;
};

// A raw deflate stream of count zero bytes, small for its size: one chunk of 64 MiB of zeros is
// deflated once and ended by a full flush, which leaves no history and ends on a byte, so that
// its bytes stand for every further chunk; the rest is a stream of its own that ends it.
inline std::vector<uint8_t> DeflatedZeros(uint64_t count) {
    constexpr uint64_t kChunk = uint64_t{64} << 20;
    const std::vector<uint8_t> zeros(1 << 20, 0);
    const auto deflate = [&](uint64_t length, int flush) {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::vector<uint8_t> out(length / 500 + 4096);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        for (uint64_t left = length; left > 0;) {
            const uint64_t piece = left < zeros.size() ? left : zeros.size();
            z.next_in = const_cast<Bytef*>(zeros.data());
            z.avail_in = static_cast<uInt>(piece);
            left -= piece;
            ::deflate(&z, left == 0 ? flush : Z_NO_FLUSH);
        }
        if (length == 0) ::deflate(&z, flush);
        out.resize(out.size() - z.avail_out);
        deflateEnd(&z);
        return out;
    };
    const std::vector<uint8_t> chunk = deflate(kChunk, Z_FULL_FLUSH);
    std::vector<uint8_t> stream;
    for (uint64_t i = 0; i < count / kChunk; ++i)
        stream.insert(stream.end(), chunk.begin(), chunk.end());
    const std::vector<uint8_t> last = deflate(count % kChunk, Z_FINISH);
    stream.insert(stream.end(), last.begin(), last.end());
    return stream;
}

// The CRC-32 of count zero bytes, by doubling: the CRC-32 of a run joined to itself.
inline uint32_t CrcOfZeros(uint64_t count) {
    uint32_t crc = 0;  // of the zeros taken so far
    uint64_t taken = 0;
    uint32_t power = crc32(0, reinterpret_cast<const Bytef*>("\0"), 1);  // of 2^bit zeros
    for (uint64_t bit = 1; taken < count; bit <<= 1) {
        if (count & bit) {
            crc = static_cast<uint32_t>(crc32_combine64(crc, power, static_cast<z_off64_t>(bit)));
            taken += bit;
        }
        power = static_cast<uint32_t>(crc32_combine64(power, power, static_cast<z_off64_t>(bit)));
    }
    return crc;
}

}  // namespace e2e
