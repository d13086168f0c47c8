#include "sfx/archive_check.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "common/zip_records.h"

namespace sfx {
namespace {

constexpr size_t kEndSearch = 0xFFFF + kEndRecordSize;  // a ZIP comment is at most 65535 bytes
constexpr int kTexts = 4;                      // default folder, file to open, title, intro text
constexpr uint64_t kMemberSearch = 16u << 20;  // the room a program image may take behind 0xA500

std::vector<uint8_t> ReadAt(std::ifstream& file, uint64_t offset, size_t count) {
    std::vector<uint8_t> bytes(count);
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

// The two flags are 0 or 1 as the builders write them, and the four texts end within the bytes
// the program reads; the texts hold no control characters but line breaks and tabs.
bool IsSettingsBlock(const std::vector<uint8_t>& block) {
    if (block.size() < 2 + kTexts || block[0] > 1 || block[1] > 1) return false;
    int ended = 0;
    for (size_t i = 2; i < block.size() && i < 2 + kSettingsReadSize && ended < kTexts; ++i) {
        const uint8_t c = block[i];
        if (c == 0) {
            ++ended;
        } else if (c < 0x20 && c != '\r' && c != '\n' && c != '\t') {
            return false;
        }
    }
    return ended == kTexts;
}

bool Holds(const std::vector<uint8_t>& bytes, const uint8_t (&signature)[kSignatureSize]) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text.find(std::string_view(reinterpret_cast<const char*>(signature), kSignatureSize)) !=
           std::string_view::npos;
}

}  // namespace

std::string WhyNotAnArchive(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::strerror(errno != 0 ? errno : EACCES);
    const uint64_t size = static_cast<uint64_t>(file.tellg());
    const std::string noBlock = "no settings block at 0xA500";
    const std::vector<uint8_t> header = ReadAt(file, 0, 2);
    if (size < static_cast<uint64_t>(kSettingsOffset) + 2 + kTexts || header.size() < 2 ||
        header[0] != 'M' || header[1] != 'Z')
        return noBlock;
    const std::vector<uint8_t> block = ReadAt(file, kSettingsOffset, 2 + kSettingsReadSize);
    if (!IsSettingsBlock(block)) return noBlock;
    if (block[1] != 0) return {};  // a spanned set: its directory is not in the first volume
    const uint64_t blockEnd = static_cast<uint64_t>(kSettingsOffset) + 2;
    const uint64_t from = std::max(size > kEndSearch ? size - kEndSearch : 0, blockEnd);
    if (Holds(ReadAt(file, from, static_cast<size_t>(size - from)), kEndSignature)) return {};
    // Without an end record it is still an archive, one cut short (an interrupted download), when
    // a member's local header follows the settings block: within the largest program image
    // behind it. The program then says that the archive is damaged.
    const size_t ahead = static_cast<size_t>(std::min<uint64_t>(size - blockEnd, kMemberSearch));
    if (Holds(ReadAt(file, blockEnd, ahead), kLocalSignature)) return {};
    return "no ZIP directory behind the settings block";
}

}  // namespace sfx
