/*
 * Edits a string through a caret and an anchor, the two ends of the selection, which coincide when
 * nothing is selected. Select and MoveTo pass their positions through Clamp, while insertion and
 * deletion both end in ReplaceSelection, which collapses the selection behind the new text. The
 * erase methods first stretch an empty selection over one character or CR LF pair.
 */
#include "platform/controls/edit_buffer.h"

namespace platform::controls {

// In "a\r\nb" position 2 lies between CR and LF and becomes 1, while -1 becomes 4.
int EditBuffer::Clamp(int position) const {
    if (position < 0 || position > Size()) position = Size();
    // Never between CR and LF.
    if (position > 0 && position < Size() && text_[position - 1] == '\r' && text_[position] == '\n')
        --position;
    return position;
}

void EditBuffer::SetText(std::string_view text) {
    text_.assign(text);
    caret_ = anchor_ = 0;
}

void EditBuffer::Select(int anchor, int caret) {
    anchor_ = Clamp(anchor);
    caret_ = Clamp(caret);
}

void EditBuffer::MoveTo(int position, bool extend) {
    // Raised to 0 first, because Clamp would send a negative position to the end.
    caret_ = Clamp(position < 0 ? 0 : position);
    if (!extend) anchor_ = caret_;
}

int EditBuffer::PositionBefore(int position) const {
    if (position <= 0) return 0;
    if (position >= 2 && text_[position - 2] == '\r' && text_[position - 1] == '\n')
        return position - 2;
    return position - 1;
}

int EditBuffer::PositionAfter(int position) const {
    if (position >= Size()) return Size();
    if (text_[position] == '\r' && position + 1 < Size() && text_[position + 1] == '\n')
        return position + 2;
    return position + 1;
}

bool EditBuffer::ReplaceSelection(std::string_view text, int limit) {
    const int start = SelectionStart();
    const int end = SelectionEnd();
    const int kept = Size() - (end - start);
    // With 10 characters, 3 to 5 selected and a limit of 9, kept is 8 and room is 1.
    int room = limit - kept;
    if (room < 0) room = 0;
    if (static_cast<int>(text.size()) > room) text = text.substr(0, room);
    // A cut must not leave half a CR LF behind.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // Removing a selection counts as a change even if no new text fits.
    if (text.empty() && start == end) return false;
    text_.replace(start, end - start, text);
    caret_ = anchor_ = start + static_cast<int>(text.size());
    return true;
}

bool EditBuffer::EraseBackward() {
    if (HasSelection()) return ReplaceSelection({}, Size());
    if (caret_ == 0) return false;
    anchor_ = PositionBefore(caret_);
    return ReplaceSelection({}, Size());
}

bool EditBuffer::EraseForward() {
    if (HasSelection()) return ReplaceSelection({}, Size());
    if (caret_ >= Size()) return false;
    anchor_ = PositionAfter(caret_);
    return ReplaceSelection({}, Size());
}

}  // namespace platform::controls
