#include "platform/controls/text_layout.h"

namespace platform::controls {

int LineBreakAt(std::string_view text, int offset) {
    if (offset < 0 || offset >= static_cast<int>(text.size())) return 0;
    if (text[offset] == '\r')
        return offset + 1 < static_cast<int>(text.size()) && text[offset + 1] == '\n' ? 2 : 1;
    return text[offset] == '\n' ? 1 : 0;
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Lays out one paragraph (no line breaks inside) starting at offset begin; appends its lines.
// The last line's next is left at the paragraph's end for the caller to fix.
void WrapParagraph(std::string_view text, int begin, int end, int maxWidth,
                   const MeasureText& measure, std::vector<TextLine>& lines) {
    int start = begin;
    while (true) {
        if (start >= end) {
            lines.push_back({start, 0, end});
            return;
        }
        if (measure(text.substr(start, end - start)) <= maxWidth) {
            lines.push_back({start, end - start, end});
            return;
        }
        // The longest run of whole words that fits; blanks after it stay on this line.
        int fit = -1;  // end of the last word that fits
        int position = start;
        while (position < end) {
            while (position < end && IsBlank(text[position])) ++position;
            int wordEnd = position;
            while (wordEnd < end && !IsBlank(text[wordEnd])) ++wordEnd;
            if (wordEnd == position) break;
            if (measure(text.substr(start, wordEnd - start)) > maxWidth) break;
            fit = wordEnd;
            position = wordEnd;
        }
        int lineEnd;
        if (fit > start) {
            lineEnd = fit;
            while (lineEnd < end && IsBlank(text[lineEnd])) ++lineEnd;
        } else {
            // Leading blanks, then a word too wide for a line of its own: cut it.
            int cut = start;
            while (cut < end && IsBlank(text[cut])) ++cut;
            int chars = cut + 1;
            while (chars < end && !IsBlank(text[chars]) &&
                   measure(text.substr(start, chars + 1 - start)) <= maxWidth)
                ++chars;
            lineEnd = chars;
        }
        lines.push_back({start, lineEnd - start, lineEnd});
        start = lineEnd;
        if (start >= end) return;
    }
}

}  // namespace

std::vector<TextLine> LayoutText(std::string_view text, bool wrap, int maxWidth,
                                 const MeasureText& measure) {
    std::vector<TextLine> lines;
    const int size = static_cast<int>(text.size());
    int begin = 0;
    while (true) {
        int end = begin;
        while (end < size && LineBreakAt(text, end) == 0) ++end;
        if (wrap && maxWidth > 0)
            WrapParagraph(text, begin, end, maxWidth, measure, lines);
        else
            lines.push_back({begin, end - begin, end});
        const int breakLength = LineBreakAt(text, end);
        lines.back().next = end + breakLength;
        if (breakLength == 0) break;
        begin = end + breakLength;
    }
    return lines;
}

Label ParseLabel(std::string_view text) {
    Label label;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && label.underline < 0) {
                label.underline = static_cast<int>(label.text.size());
                label.mnemonic = text[i];
            }
        } else if (text[i] == '&') {
            continue;  // a '&' at the very end shows nothing
        }
        label.text.push_back(text[i]);
    }
    return label;
}

}  // namespace platform::controls
