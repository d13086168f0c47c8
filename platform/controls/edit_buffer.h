// The text of an edit control with its caret and selection, apart from any drawing. Offsets
// are character positions (code page 1252, one byte each); a caret never rests inside a CR LF.
#pragma once

#include <string>
#include <string_view>

namespace platform::controls {

class EditBuffer {
public:
    const std::string& Text() const { return text_; }
    int Size() const { return static_cast<int>(text_.size()); }
    int Caret() const { return caret_; }
    int Anchor() const { return anchor_; }
    int SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }

    // Replaces the whole text; caret and selection go to the start.
    void SetText(std::string_view text);
    // Selects from anchor to caret (each clamped to the text; -1 or past the end means the end).
    void Select(int anchor, int caret);
    // Moves the caret to position; with extend the selection's anchor stays, else it follows.
    void MoveTo(int position, bool extend);
    // Caret one character left or right, stepping over a CR LF as one.
    int PositionBefore(int position) const;
    int PositionAfter(int position) const;

    // Replaces the selection with text, keeping the whole within limit characters (what does
    // not fit is dropped). Returns false when nothing changed.
    bool ReplaceSelection(std::string_view text, int limit);
    // Backspace and Delete: remove the selection, else the character before or after the caret.
    bool EraseBackward();
    bool EraseForward();

private:
    int Clamp(int position) const;

    std::string text_;
    int caret_ = 0;
    int anchor_ = 0;
};

}  // namespace platform::controls
