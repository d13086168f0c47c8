// Reading a text back into the values a wsprintf format was given: the program's questions are
// such formats, and what stands in a question where a format has %s, %d or %c is the path, the
// name or the number it asks about.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sfx {

// The texts that stand for the format's conversions in text, in order, when text is what the
// format makes of some values: %s stands for any text (the shortest that lets the rest match),
// %d and %ld for an optional '-' and one or more digits, %c for one character, %% for '%'.
// nullopt when text does not read as the format, or the format has another conversion.
std::optional<std::vector<std::string>> FormatFields(std::string_view format,
                                                     std::string_view text);

// A field of %d as a number of one to five digits up to 32767; nullopt for any other.
std::optional<int> SmallNumber(std::string_view field);

}  // namespace sfx
