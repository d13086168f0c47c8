// The text of an edit control with its caret and selection, apart from any drawing. Offsets
// are character positions (code page 1252, one byte each); a caret never rests inside a CR LF.
#pragma once

#include <string>
#include <string_view>

namespace platform::controls {

class EditBuffer {
public:
    const std::string& text() const { return text_; }
    int size() const { return static_cast<int>(text_.size()); }
    int caret() const { return caret_; }
    int anchor() const { return anchor_; }
    int selection_start() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int selection_end() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool has_selection() const { return anchor_ != caret_; }

    // Replaces the whole text; caret and selection go to the start.
    void set_text(std::string_view text);
    // Selects from anchor to caret (each clamped to the text; -1 or past the end means the end).
    void select(int anchor, int caret);
    // Moves the caret to position; with extend the selection's anchor stays, else it follows.
    void move_to(int position, bool extend);
    // Caret one character left or right, stepping over a CR LF as one.
    int position_before(int position) const;
    int position_after(int position) const;

    // Replaces the selection with text, keeping the whole within limit characters (what does
    // not fit is dropped). Returns false when nothing changed.
    bool replace_selection(std::string_view text, int limit);
    // Backspace and Delete: remove the selection, else the character before or after the caret.
    bool erase_backward();
    bool erase_forward();

private:
    int clamp(int position) const;

    std::string text_;
    int caret_ = 0;
    int anchor_ = 0;
};

}  // namespace platform::controls
