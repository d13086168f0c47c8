/*
 * Edits one string held with two offsets, caret_ and anchor_, whose span, in either order, is the
 * selection. Offsets given to select and move_to pass through clamp before they are stored. Both
 * erase methods stretch an empty selection over one neighbouring character and then let
 * replace_selection do the cutting, so insertion and deletion share one path.
 */
#include "platform/controls/edit_buffer.h"

namespace platform::controls {

int EditBuffer::clamp(int position) const {
    if (position < 0 || position > size()) position = size();
    // Never between CR and LF.
    if (position > 0 && position < size() && text_[position - 1] == '\r' && text_[position] == '\n') --position;
    return position;
}

void EditBuffer::set_text(std::string_view text) {
    text_.assign(text);
    caret_ = anchor_ = 0;
}

void EditBuffer::select(int anchor, int caret) {
    anchor_ = clamp(anchor);
    caret_ = clamp(caret);
}

void EditBuffer::move_to(int position, bool extend) {
    // A negative target means the start here, so it is caught before clamp, which would turn it
    // into the end.
    caret_ = clamp(position < 0 ? 0 : position);
    if (!extend) anchor_ = caret_;
}

int EditBuffer::position_before(int position) const {
    if (position <= 0) return 0;
    if (position >= 2 && text_[position - 2] == '\r' && text_[position - 1] == '\n') return position - 2;
    return position - 1;
}

int EditBuffer::position_after(int position) const {
    if (position >= size()) return size();
    if (text_[position] == '\r' && position + 1 < size() && text_[position + 1] == '\n') return position + 2;
    return position + 1;
}

bool EditBuffer::replace_selection(std::string_view text, int limit) {
    const int start = selection_start();
    const int end = selection_end();
    const int kept = size() - (end - start);
    // Example: 10 characters with 3 selected and a limit of 12 keep 7, which leaves room for 5.
    int room = limit - kept;
    // When the kept text alone exceeds the limit nothing is inserted, but the selection is still
    // removed.
    if (room < 0) room = 0;
    if (static_cast<int>(text.size()) > room) text = text.substr(0, room);
    // A cut must not leave half a CR LF behind.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty() && start == end) return false;
    text_.replace(start, end - start, text);
    caret_ = anchor_ = start + static_cast<int>(text.size());
    return true;
}

bool EditBuffer::erase_backward() {
    if (has_selection()) return replace_selection({}, size());
    if (caret_ == 0) return false;
    anchor_ = position_before(caret_);
    return replace_selection({}, size());
}

bool EditBuffer::erase_forward() {
    if (has_selection()) return replace_selection({}, size());
    if (caret_ >= size()) return false;
    anchor_ = position_after(caret_);
    return replace_selection({}, size());
}

}  // namespace platform::controls
