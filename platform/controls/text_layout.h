// Breaking text into lines as the controls show it: at line breaks (CR LF, LF or a lone CR) and,
// where asked, between words so that each line fits a width. Used by multi-line edits, static
// texts and message boxes; knows nothing of windows, only a function that measures text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::controls {

struct TextLine {
    int start = 0;   // offset of the line's first character in the text
    int length = 0;  // characters on the line, blanks at a word break included, the break not
    int next = 0;    // offset where the following line starts (behind the line break)
};

// Width in pixels of a piece of text.
using MeasureText = std::function<int(std::string_view)>;

// The lines of text. With wrap, a line ends at the last blank that lets it fit maxWidth (the
// blanks stay on the line, where they take no room); a word wider than maxWidth is cut between
// characters, at least one character a line. An empty text has one empty line.
std::vector<TextLine> LayoutText(std::string_view text, bool wrap, int maxWidth,
                                 const MeasureText& measure);

// Length of the line break at offset (2 for CR LF, 1 for LF or CR, 0 for none).
int LineBreakAt(std::string_view text, int offset);

// A label with its '&' prefixes resolved: "&&" is one '&', "&x" shows x underlined.
struct Label {
    std::string text;    // what is drawn
    int underline = -1;  // offset in text of the underlined character, or -1
    char mnemonic = 0;   // the character after the first single '&', or 0
};
Label ParseLabel(std::string_view text);

}  // namespace platform::controls
