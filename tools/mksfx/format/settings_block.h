// The settings block at 0xA500: two flag bytes and four zero-terminated CP1252 texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mksfx/builder.h"
#include "common/zip_records.h"
#include "mksfx/format/bytes.h"

namespace mksfx {

constexpr uint32_t kSettingsOffset = ::kSettingsOffset;
// The extractor's buffers (terminator not counted) and its one read of at most 1700 bytes behind
// the two flag bytes, which has to take all four texts with their terminators.
constexpr size_t kDefaultFolderMax = 259;
constexpr size_t kRunAfterMax = 299;
constexpr size_t kTitleMax = 79;
constexpr size_t kIntroMax = 999;
constexpr size_t kSettingsTextsMax = 1700;

// LF, CR and CR LF all become CR LF, the line break of the welcome page's edit control.
std::string ToCrLf(std::string_view text);

// Appends the block to *out: confirm byte, spanned byte, the four texts in CP1252 with
// terminators.
bool EncodeSettingsBlock(const Settings& settings, bool spanned, Bytes* out, std::string* error);

// Reads a block as the extractor does (texts end at their terminators, within 1700 bytes);
// `bytes` starts at 0xA500. *length is the block's size, so the ZIP data starts at 0xA500 + length.
bool DecodeSettingsBlock(ByteView bytes, Settings* settings, uint8_t* confirmByte,
                         uint8_t* spannedByte, size_t* length, std::string* error);

}  // namespace mksfx
