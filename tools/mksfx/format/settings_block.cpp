/*
 * Turns the settings into the byte block the extractor reads and back again. The block is two flag
 * bytes and then four zero-terminated texts without any length or tag, so encoder and decoder must
 * walk the texts in the same order: default folder, run-after file, title, intro. Encoding
 * converts from UTF-8 to CP1252 and checks each text before it is appended; decoding finds each
 * text by the terminator of the one before.
 */
#include "mksfx/format/settings_block.h"

#include <algorithm>

#include "mksfx/format/codepage.h"

namespace mksfx {

std::string ToCrLf(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            // Skips the LF of a CR LF pair, so the pair gives one line break and not two; text
            // that already has CR LF comes out unchanged.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

namespace {

struct TextField {
    const char* what;
    std::string utf8;
    size_t limit;
};

// Counts characters, not bytes, for the messages: a UTF-8 continuation byte starts none.
size_t CharacterCount(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

}  // namespace

bool EncodeSettingsBlock(const Settings& settings, bool spanned, Bytes* out, std::string* error) {
    const TextField fields[] = {
        {"default folder", settings.defaultFolder, kDefaultFolderMax},
        {"run-after file", settings.runAfter, kRunAfterMax},
        {"title", settings.title, kTitleMax},
        {"intro text", ToCrLf(settings.intro), kIntroMax},
    };
    // The bytes go straight to *out, so after a false return it still holds the flags and the
    // texts appended before the failing one.
    out->push_back(settings.confirmOverwrite ? 1 : 0);
    out->push_back(spanned ? 1 : 0);
    size_t textBytes = 0;
    for (const TextField& field : fields) {
        std::string encoded, bad;
        if (!FromUtf8(field.utf8, CodePage::kCp1252, &encoded, &bad)) {
            *error = std::string(field.what) + ": " + NoFormReason(bad, CodePage::kCp1252);
            return false;
        }
        // A zero inside a text would end it early for the decoder, and its rest would be read as
        // the next field.
        if (encoded.find('\0') != std::string::npos) {
            *error = std::string(field.what) + " contains a zero byte";
            return false;
        }
        // The limit applies to the CP1252 bytes, after line breaks in the intro have grown to CR
        // LF. A letter such as 'ä' takes two bytes in UTF-8 but counts once here.
        if (encoded.size() > field.limit) {
            *error = std::string(field.what) + " is " + std::to_string(CharacterCount(field.utf8)) +
                     " characters long; the extractor takes at most " + std::to_string(field.limit);
            return false;
        }
        PutText(*out, encoded);
        out->push_back(0);
        textBytes += encoded.size() + 1;
    }
    // The largest texts with their terminators take 260 + 300 + 80 + 1000 = 1640 bytes, so raising
    // a limit by more than 60 in total would make this check matter.
    if (textBytes > kSettingsTextsMax) {  // cannot happen with the limits above; kept as the rule
        *error = "settings texts take " + std::to_string(textBytes) + " bytes; at most " +
                 std::to_string(kSettingsTextsMax) + " are read";
        return false;
    }
    return true;
}

bool DecodeSettingsBlock(ByteView bytes, Settings* settings, uint8_t* confirmByte,
                         uint8_t* spannedByte, size_t* length, std::string* error) {
    if (bytes.size() < 2) {
        *error = "file ends before the settings block at 0xA500";
        return false;
    }
    *confirmByte = bytes[0];
    *spannedByte = bytes[1];
    settings->confirmOverwrite = bytes[0] != 0;
    // The size check above keeps the subtraction from wrapping; bytes behind the 1700 are never
    // searched for a terminator.
    const ByteView texts = bytes.subspan(2, std::min(bytes.size() - 2, kSettingsTextsMax));
    std::string* targets[] = {&settings->defaultFolder, &settings->runAfter, &settings->title,
                              &settings->intro};
    size_t pos = 0;
    for (std::string* target : targets) {
        const auto end =
            std::find(texts.begin() + static_cast<std::ptrdiff_t>(pos), texts.end(), 0);
        // Also reached when the previous terminator was the last byte: pos then equals the size
        // and the search range is empty.
        if (end == texts.end()) {
            *error = "settings texts are not terminated within the 1700 bytes the extractor reads";
            return false;
        }
        const size_t stop = static_cast<size_t>(end - texts.begin());
        *target =
            ToUtf8(std::string_view(reinterpret_cast<const char*>(texts.data()) + pos, stop - pos),
                   CodePage::kCp1252);
        // Steps over the terminator. After the fourth text pos counts all texts with their
        // terminators, so four empty texts give pos 4 and a block length of 6.
        pos = stop + 1;
    }
    *length = 2 + pos;
    return true;
}

}  // namespace mksfx
