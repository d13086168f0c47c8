// The EDIT class.
//
// Single-line: the text on one line with a caret; typing, Backspace, Delete, Left, Right, Home
// and End (with Shift they select), the mouse places the caret and drags a selection. With
// ES_AUTOHSCROLL the text scrolls sideways to keep the caret in view; without it no more is
// typed than the box can show. ES_PASSWORD shows each character as '*'.
//
// Multi-line: lines end at CR LF and, unless ES_AUTOHSCROLL, are broken between words to fit
// the width. Up, Down, PageUp and PageDown move the caret by lines; the first visible line
// follows the caret, the WS_VSCROLL bar (WM_VSCROLL: arrows, track and thumb) and the mouse
// wheel (three lines a notch). ES_READONLY: the text can be selected but not changed.
//
// The text lives here; the window manager's copy of the window text is kept equal to it. The
// colours come from the parent's WM_CTLCOLOR (CTLCOLOR_EDIT); the selection shows in the
// highlight colours while the control has the focus, the caret as a one-pixel line.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/class_procedures.h"
#include "platform/controls/control_drawing.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/edit_buffer.h"
#include "platform/controls/parent_messages.h"
#include "platform/controls/state_table.h"
#include "platform/controls/text_layout.h"
#include "platform/controls/window_strings.h"
#include "platform/user/handle_tokens.h"

namespace platform::controls {

namespace {

constexpr int kMarginX = 2;           // pixels between the border and the text
constexpr int kMarginTop = 1;         // multi-line: pixels above the first line
constexpr int kDefaultLimit = 30000;  // characters, as EM_LIMITTEXT with 0 gives
constexpr int kWheelLines = 3;        // lines a wheel notch scrolls

// One edit control's data. The buffer is the source for the rest: lines holds offsets into its
// text, so a change of text, width or font must be followed by Layout before a method reads lines
// again.
struct EditState {
    EditBuffer buffer;
    std::vector<TextLine> lines;  // the layout of the shown text
    int firstLine = 0;            // multi-line: first visible line
    // Pulled back to 0 by SetText, and to the caret when the caret lies left of it, so it does not
    // pass the end of the text after an erase.
    int firstChar = 0;            // single-line: first visible character
    // Checked when text is inserted. SetText does not apply it, so a text set from outside may be
    // longer.
    int limit = kDefaultLimit;
    bool focused = false;
    bool tracking = false;  // the mouse is selecting
    // Set by TextChanged, cleared by SetText, and put to either value by EM_SETMODIFY.
    bool modified = false;
    // Stored by WM_SETFONT and not deleted here: it stays the property of whoever sent it. With
    // null, Paint selects no font and uses the one already in the DC.
    HFONT font = nullptr;
};

// The table is made on first use and shared by the edits of this program; EditProc looks up the
// window's entry for each message.
StateTable<EditState>& Edits() {
    static StateTable<EditState> table;
    return table;
}

// Read from the window on each call and not kept in EditState, because EM_SETREADONLY changes the
// style while the control lives.
DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
bool IsMultiLine(HWND hwnd) {
    return (StyleOf(hwnd) & ES_MULTILINE) != 0;
}
bool IsReadOnly(HWND hwnd) {
    return (StyleOf(hwnd) & ES_READONLY) != 0;
}

// The halves are widened as signed 16-bit numbers, because during a captured drag the mouse may be
// left of or above the control: a low word of 0xFFFB must become -5, not 65531.
POINT PointOf(LPARAM lParam) {
    return {static_cast<int16_t>(LOWORD(static_cast<uint32_t>(lParam))),
            static_cast<int16_t>(HIWORD(static_cast<uint32_t>(lParam)))};
}

// What the control shows: the text, or as many '*' for a single-line password edit.
std::string Shown(HWND hwnd, const EditState& state) {
    // One '*' stands for one byte, so an offset into the shown string is the same offset in the
    // buffer. Caret, selection and hit testing rely on this and need no conversion.
    if (!IsMultiLine(hwnd) && (StyleOf(hwnd) & ES_PASSWORD))
        return std::string(state.buffer.Text().size(), '*');
    return state.buffer.Text();
}

// The area the text is laid out in (client coordinates).
RECT FormatRect(HWND hwnd, int lineHeight) {
    RECT client;
    GetClientRect(hwnd, &client);
    RECT r{client.left + kMarginX, client.top, client.right - kMarginX, client.bottom};
    // A box narrower than both margins gets a width of zero, not a negative one.
    if (r.right < r.left) r.right = r.left;
    if (IsMultiLine(hwnd)) {
        r.top += kMarginTop;
    } else {
        // A single line is centred vertically: a client height of 20 and a line height of 16 leave
        // 4 spare pixels, so the text runs from 2 to 18. In a box lower than the line it starts at
        // 0 and is cut off below.
        const int spare = client.bottom - lineHeight;
        r.top = spare > 0 ? spare / 2 : 0;
        r.bottom = r.top + lineHeight;
    }
    return r;
}

// Counts whole lines; a partly visible last line is left out, so scrolling brings the caret's line
// fully into view. With a format height of 49 and lines of 16 pixels the result is 3. It is at
// least 1, so callers can page and scroll in a very low box. The line height must not be zero.
int VisibleLines(HWND hwnd, int lineHeight) {
    const RECT format = FormatRect(hwnd, lineHeight);
    const int lines = (format.bottom - format.top) / lineHeight;
    return lines > 0 ? lines : 1;
}

// The line a position lies on; at a word break the position belongs to the following line.
int LineOf(const EditState& state, int position) {
    int found = 0;
    for (size_t i = 0; i < state.lines.size(); ++i) {
        if (state.lines[i].start <= position)
            found = static_cast<int>(i);
        else
            break;
    }
    return found;
}

// The end of a line for the caret: before the line break, behind blanks at a word break.
int LineEnd(const EditState& state, int line) {
    // A line that ends at CR LF has those characters between its end and next; a wrapped one has
    // next directly at its end. Start 0, length 6, next 6 is wrapped and gives 5, because LineOf
    // counts position 6 to the following line. Start 0, length 5, next 7 is a real break and gives
    // 5, the place before the CR.
    const TextLine& l = state.lines[static_cast<size_t>(line)];
    const bool wrapped =
        l.next == l.start + l.length && static_cast<size_t>(line) + 1 < state.lines.size();
    return wrapped && l.length > 0 ? l.start + l.length - 1 : l.start + l.length;
}

// The range ends at the last first line that still fills the box: 10 lines with 4 visible give 0
// to 6. The range is set first and without drawing, since SetScrollPos keeps a position within the
// range in force; the bar is then drawn once.
void UpdateScrollBar(HWND hwnd, const EditState& state, int lineHeight) {
    if (!IsMultiLine(hwnd) || !(StyleOf(hwnd) & WS_VSCROLL)) return;
    const int last =
        std::max(0, static_cast<int>(state.lines.size()) - VisibleLines(hwnd, lineHeight));
    SetScrollRange(hwnd, SB_VERT, 0, last, FALSE);
    SetScrollPos(hwnd, SB_VERT, state.firstLine, TRUE);
}

// Rebuilds lines from the shown text and brings firstLine back into range, as there may now be
// fewer lines. It neither moves the view to the caret nor redraws; callers do that afterwards
// where they need it.
void Layout(HWND hwnd, EditState& state) {
    ControlDC dc(hwnd, state.font);
    const int height = LineHeight(dc.Get());
    const RECT format = FormatRect(hwnd, height);
    const std::string shown = Shown(hwnd, state);
    if (IsMultiLine(hwnd)) {
        const bool wrap = !(StyleOf(hwnd) & ES_AUTOHSCROLL);
        HDC measuring = dc.Get();
        state.lines =
            LayoutText(shown, wrap, format.right - format.left,
                       [measuring](std::string_view piece) { return TextWidth(measuring, piece); });
    } else {
        // A single-line edit has exactly one entry, even for an empty text (start 0, length 0), so
        // code that reads the first line needs no special case.
        state.lines = {TextLine{0, static_cast<int>(shown.size()), static_cast<int>(shown.size())}};
    }
    const int last = std::max(0, static_cast<int>(state.lines.size()) - VisibleLines(hwnd, height));
    state.firstLine = std::clamp(state.firstLine, 0, last);
    UpdateScrollBar(hwnd, state, height);
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Callers may pass a line outside the text, such as -1 or the line count; it is clamped here. If
// nothing changes, the function returns before the bar and the window are drawn again. The caret
// stays where it is and may leave the view.
void SetFirstLine(HWND hwnd, EditState& state, int line) {
    ControlDC dc(hwnd, state.font);
    const int height = LineHeight(dc.Get());
    const int last = std::max(0, static_cast<int>(state.lines.size()) - VisibleLines(hwnd, height));
    line = std::clamp(line, 0, last);
    if (line == state.firstLine) return;
    state.firstLine = line;
    UpdateScrollBar(hwnd, state, height);
    Redraw(hwnd);
}

// Scrolls so that the caret can be seen.
void ShowCaretPosition(HWND hwnd, EditState& state) {
    ControlDC dc(hwnd, state.font);
    const int height = LineHeight(dc.Get());
    const int caret = state.buffer.Caret();
    if (IsMultiLine(hwnd)) {
        const int line = LineOf(state, caret);
        const int visible = VisibleLines(hwnd, height);
        int first = state.firstLine;
        if (line < first) first = line;
        if (line >= first + visible) first = line - visible + 1;
        if (first != state.firstLine) {
            state.firstLine = first;
            UpdateScrollBar(hwnd, state, height);
        }
        return;
    }
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
        state.firstChar = 0;
        return;
    }
    const RECT format = FormatRect(hwnd, height);
    const int width = format.right - format.left;
    const std::string shown = Shown(hwnd, state);
    // A caret left of the view becomes the first visible character. Otherwise characters are
    // dropped from the left one at a time until the text between firstChar and the caret fits the
    // width. The loop ends at the latest when firstChar reaches the caret.
    if (caret < state.firstChar) state.firstChar = caret;
    while (state.firstChar < caret &&
           TextWidth(dc.Get(), std::string_view(shown).substr(state.firstChar,
                                                              caret - state.firstChar)) > width)
        ++state.firstChar;
}

// The position nearest to a point (client coordinates).
int PositionAt(HWND hwnd, EditState& state, POINT point) {
    ControlDC dc(hwnd, state.font);
    const int height = LineHeight(dc.Get());
    const RECT format = FormatRect(hwnd, height);
    const std::string shown = Shown(hwnd, state);
    int lineIndex = 0;
    int from = 0;
    if (IsMultiLine(hwnd)) {
        // A point above the text gives row -1, so a drag upwards reaches the line before the first
        // visible one and the view follows. The division alone would not do: it rounds toward
        // zero, and -5 / 16 is 0. Below the box the row passes the visible lines in the same way.
        const int row = point.y < format.top ? -1 : (point.y - format.top) / height;
        lineIndex = std::clamp(state.firstLine + row, 0, static_cast<int>(state.lines.size()) - 1);
        from = state.lines[static_cast<size_t>(lineIndex)].start;
    } else {
        from = state.firstChar;
    }
    const TextLine& line = state.lines[static_cast<size_t>(lineIndex)];
    const int end = IsMultiLine(hwnd) ? LineEnd(state, lineIndex) : line.start + line.length;
    const int x = point.x - format.left;
    int best = from;
    int bestDistance = x < 0 ? -x : x;
    // With characters 8 pixels wide and x at 11 the distances are 11, 3 and 5, so position 1 wins.
    // On a tie, as at x 12, the earlier position stays because the test is strict.
    for (int p = from + 1; p <= end; ++p) {
        const int distance =
            std::abs(TextWidth(dc.Get(), std::string_view(shown).substr(from, p - from)) - x);
        if (distance < bestDistance) {
            best = p;
            bestDistance = distance;
        }
    }
    return best;
}

void DrawSegment(HDC dc, int x, int y, std::string_view text) {
    if (!text.empty()) TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

// Draws the whole client area anew: background, then line by line the text with its selection,
// then the caret. It reads lines, firstLine and firstChar as they stand, so these must be up to
// date before the window is invalidated.
void Paint(HWND hwnd, HDC dc, EditState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    // Comes first because the colours read from the DC below are the ones this call leaves there.
    HBRUSH brush = ControlColors(hwnd, dc, CTLCOLOR_EDIT);
    if (brush) FillRect(dc, &client, brush);
    HGDIOBJ previousFont = state.font ? SelectObject(dc, state.font) : nullptr;
    // Must come before GetTextColor, so that the grey is the colour taken for the unselected
    // pieces.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const COLORREF text = GetTextColor(dc);
    const COLORREF background = GetBkColor(dc);
    SetBkMode(dc, OPAQUE);
    const int height = LineHeight(dc);
    const RECT format = FormatRect(hwnd, height);
    const std::string shownText = Shown(hwnd, state);
    const std::string_view shown(shownText);
    const bool multi = IsMultiLine(hwnd);
    const bool showSelection = state.focused || (StyleOf(hwnd) & ES_NOHIDESEL);
    // A hidden selection is treated as the empty range 0 to 0, which leaves the middle piece of
    // each line empty.
    const int selStart = showSelection ? state.buffer.SelectionStart() : 0;
    const int selEnd = showSelection ? state.buffer.SelectionEnd() : 0;
    const int visible = multi ? VisibleLines(hwnd, height) : 1;
    IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    int caretX = -1, caretY = 0;
    for (int row = 0; row < visible; ++row) {
        const int index = (multi ? state.firstLine : 0) + row;
        if (index >= static_cast<int>(state.lines.size())) break;
        const TextLine& line = state.lines[static_cast<size_t>(index)];
        const int from = multi ? line.start : state.firstChar;
        const int to = line.start + line.length;
        const int y = format.top + row * height;
        // Up to three pieces: before, inside and after the selection.
        const int cuts[4] = {from, std::clamp(selStart, from, to), std::clamp(selEnd, from, to),
                             to};
        for (int piece = 0; piece < 3; ++piece) {
            if (cuts[piece + 1] <= cuts[piece]) continue;
            const bool selected = piece == 1;
            SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
            SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : background);
            DrawSegment(dc, format.left + TextWidth(dc, shown.substr(from, cuts[piece] - from)), y,
                        shown.substr(cuts[piece], cuts[piece + 1] - cuts[piece]));
        }
        const int caret = state.buffer.Caret();
        // At a word break the same position is the end of one line and the start of the next, and
        // both pass the range test. LineOf decides for the following line, as it does for the
        // keys.
        if (caretX < 0 && caret >= from && caret <= to &&
            (!multi || LineOf(state, caret) == index)) {
            caretX = format.left + TextWidth(dc, shown.substr(from, caret - from));
            caretY = y;
        }
    }
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    // The caret is part of the picture and not a system caret, so moving it needs a redraw. It is
    // inverted over the finished text and left out while a selection is shown.
    if (state.focused && !state.buffer.HasSelection() && caretX >= 0) {
        RECT caret{caretX, caretY, caretX + 1, caretY + height};
        InvertRect(dc, &caret);
    }
    if (previousFont) SelectObject(dc, previousFont);
}

// After the text changed by the user: the window text, layout, view and the parent are told.
void TextChanged(HWND hwnd, EditState& state) {
    state.modified = true;
    StoreWindowText(hwnd, state.buffer.Text());
    Layout(hwnd, state);
    ShowCaretPosition(hwnd, state);
    Redraw(hwnd);
    NotifyParent(hwnd, EN_CHANGE);
}

void SelectionMoved(HWND hwnd, EditState& state) {
    ShowCaretPosition(hwnd, state);
    Redraw(hwnd);
}

// Upper and lower case lie 0x20 apart, in ASCII ('a' 0x61, 'A' 0x41) as in the accented letters of
// Latin-1 (0xE0 to 0xFE, 0xC0 to 0xDE). 0xF7 and 0xD7 are the division and multiplication signs
// and stay as they are. 0xDF and 0xFF are outside the ranges, since they are no such pair.
unsigned char ApplyCase(HWND hwnd, unsigned char c) {
    const DWORD style = StyleOf(hwnd);
    const bool lowerLetter = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    const bool upperLetter = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    if ((style & ES_UPPERCASE) && lowerLetter) return static_cast<unsigned char>(c - 0x20);
    if ((style & ES_LOWERCASE) && upperLetter) return static_cast<unsigned char>(c + 0x20);
    return c;
}

// Whether a single-line edit without ES_AUTOHSCROLL can show the text after inserting more.
bool Fits(HWND hwnd, EditState& state, std::string_view insert) {
    if (IsMultiLine(hwnd) || (StyleOf(hwnd) & ES_AUTOHSCROLL)) return true;
    EditBuffer trial = state.buffer;
    trial.ReplaceSelection(insert, state.limit);
    std::string shown = trial.Text();
    if (StyleOf(hwnd) & ES_PASSWORD) shown.assign(shown.size(), '*');
    ControlDC dc(hwnd, state.font);
    const RECT format = FormatRect(hwnd, LineHeight(dc.Get()));
    return TextWidth(dc.Get(), shown) <= format.right - format.left;
}

void Insert(HWND hwnd, EditState& state, std::string_view text) {
    // ReplaceSelection is both the last test and the change itself, so it must stay behind the
    // other two: once it succeeds the text is altered. A refusal for whichever reason beeps and
    // sends no EN_CHANGE.
    if (IsReadOnly(hwnd) || !Fits(hwnd, state, text) ||
        !state.buffer.ReplaceSelection(text, state.limit)) {
        MessageBeep(0);
        return;
    }
    TextChanged(hwnd, state);
}

void OnChar(HWND hwnd, EditState& state, unsigned char c) {
    if (c == VK_BACK) {
        if (IsReadOnly(hwnd) || !state.buffer.EraseBackward()) {
            MessageBeep(0);
            return;
        }
        TextChanged(hwnd, state);
        return;
    }
    // Enter puts in CR LF, the line end the layout works with. On a single line it is dropped
    // without a beep.
    if (c == '\r') {
        if (IsMultiLine(hwnd)) Insert(hwnd, state, "\r\n");
        return;
    }
    // Other control characters, such as Tab and Escape, are not text. 0x7F is what Ctrl+Backspace
    // sends.
    if (c < 0x20 || c == 0x7F) return;
    const char typed = static_cast<char>(ApplyCase(hwnd, c));
    Insert(hwnd, state, std::string_view(&typed, 1));
}

// Caret movement by the keys; returns false for keys an edit leaves alone.
bool OnKey(HWND hwnd, EditState& state, WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool multi = IsMultiLine(hwnd);
    // On one line Up and Down move as Left and Right do.
    if (!multi && (key == VK_UP || key == VK_DOWN)) key = key == VK_UP ? VK_LEFT : VK_RIGHT;
    EditBuffer& buffer = state.buffer;
    const int caret = buffer.Caret();
    int target = caret;
    switch (key) {
        case VK_LEFT:
            // Without Shift a selection is first dropped: the caret goes to its left edge and not
            // one character further. Right does the same with the right edge.
            target = !shift && buffer.HasSelection() ? buffer.SelectionStart()
                                                     : buffer.PositionBefore(caret);
            break;
        case VK_RIGHT:
            target = !shift && buffer.HasSelection() ? buffer.SelectionEnd()
                                                     : buffer.PositionAfter(caret);
            break;
        case VK_HOME:
            // On several lines Home and End keep to the caret's line, and with Ctrl go to the ends
            // of the whole text.
            target = multi && !control
                         ? state.lines[static_cast<size_t>(LineOf(state, caret))].start
                         : 0;
            break;
        case VK_END:
            target = multi && !control ? LineEnd(state, LineOf(state, caret)) : buffer.Size();
            break;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            if (!multi) return false;
            ControlDC dc(hwnd, state.font);
            // A page is one line less than the box shows, so one line of the old page stays in
            // sight.
            const int page = std::max(1, VisibleLines(hwnd, LineHeight(dc.Get())) - 1);
            const int step = key == VK_UP      ? -1
                             : key == VK_DOWN  ? 1
                             : key == VK_PRIOR ? -page
                                               : page;
            const int line = LineOf(state, caret);
            const int wanted = std::clamp(line + step, 0, static_cast<int>(state.lines.size()) - 1);
            if (key == VK_PRIOR || key == VK_NEXT) {
                const int last = std::max(0, static_cast<int>(state.lines.size()) -
                                                 VisibleLines(hwnd, LineHeight(dc.Get())));
                state.firstLine = std::clamp(state.firstLine + step, 0, last);
            }
            const std::string shown = Shown(hwnd, state);
            const TextLine& from = state.lines[static_cast<size_t>(line)];
            // The caret's x is measured anew at each key press and not remembered, so after a
            // short line the next step starts from that line's column.
            const int x =
                TextWidth(dc.Get(), std::string_view(shown).substr(from.start, caret - from.start));
            // The position on the wanted line nearest to the caret's x.
            const TextLine& to = state.lines[static_cast<size_t>(wanted)];
            const int end = LineEnd(state, wanted);
            target = to.start;
            int bestDistance = x;
            for (int p = to.start + 1; p <= end; ++p) {
                const int distance = std::abs(
                    TextWidth(dc.Get(), std::string_view(shown).substr(to.start, p - to.start)) -
                    x);
                if (distance < bestDistance) {
                    target = p;
                    bestDistance = distance;
                }
            }
            break;
        }
        case VK_DELETE:
            // A Delete that does nothing still returns true: the key belongs to the edit even when
            // it is refused.
            if (IsReadOnly(hwnd) || !buffer.EraseForward()) {
                MessageBeep(0);
                return true;
            }
            TextChanged(hwnd, state);
            return true;
        default:
            return false;
    }
    buffer.MoveTo(target, shift);
    SelectionMoved(hwnd, state);
    // PageUp and PageDown set firstLine directly above, and ShowCaretPosition updates the bar just
    // when it scrolls itself. The temporary ControlDC lives until the end of the statement, long
    // enough for LineHeight.
    UpdateScrollBar(hwnd, state, LineHeight(ControlDC(hwnd, state.font).Get()));
    return true;
}

// Used by WM_VSCROLL and EM_SCROLL. Targets may lie outside the text, as SB_BOTTOM's does, because
// SetFirstLine clamps them. position counts for the thumb codes alone.
void OnScroll(HWND hwnd, EditState& state, WPARAM code, int position) {
    if (!IsMultiLine(hwnd)) return;
    ControlDC dc(hwnd, state.font);
    const int page = std::max(1, VisibleLines(hwnd, LineHeight(dc.Get())) - 1);
    switch (code) {
        case SB_LINEUP:
            SetFirstLine(hwnd, state, state.firstLine - 1);
            break;
        case SB_LINEDOWN:
            SetFirstLine(hwnd, state, state.firstLine + 1);
            break;
        case SB_PAGEUP:
            SetFirstLine(hwnd, state, state.firstLine - page);
            break;
        case SB_PAGEDOWN:
            SetFirstLine(hwnd, state, state.firstLine + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetFirstLine(hwnd, state, position);
            break;
        case SB_TOP:
            SetFirstLine(hwnd, state, 0);
            break;
        case SB_BOTTOM:
            SetFirstLine(hwnd, state, static_cast<int>(state.lines.size()));
            break;
        default:
            break;
    }
}

// A word is a run without blanks, tabs or line ends, so punctuation belongs to it. In "one two"
// position 5 selects 4 to 7; position 3, directly behind a word, selects 0 to 3. Between two
// blanks both ends stay put and the selection is empty.
void SelectWordAt(EditState& state, int position) {
    const std::string& text = state.buffer.Text();
    const auto isWord = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    int start = position, end = position;
    while (start > 0 && isWord(text[start - 1])) --start;
    while (end < static_cast<int>(text.size()) && isWord(text[end])) ++end;
    state.buffer.Select(start, end);
}

// Replaces the text from outside: the view goes back to the start and the modified mark is
// cleared. Unlike TextChanged it sends no EN_CHANGE.
void SetText(HWND hwnd, EditState& state, const char* text) {
    state.buffer.SetText(text ? text : "");
    state.firstLine = 0;
    state.firstChar = 0;
    state.modified = false;
    StoreWindowText(hwnd, state.buffer.Text());
    Layout(hwnd, state);
    Redraw(hwnd);
}

LRESULT CopyLine(const EditState& state, int line, char* buffer) {
    if (!buffer || line < 0 || line >= static_cast<int>(state.lines.size())) return 0;
    // The caller puts the buffer's size in its first two bytes. It must be read before the copy
    // overwrites it. With size 5 and a line of 12 characters, 5 are copied. No terminating null is
    // added, so the caller has to use the returned count.
    const WORD size = *reinterpret_cast<const WORD*>(buffer);
    const TextLine& l = state.lines[static_cast<size_t>(line)];
    const int count = std::min<int>(l.length, size);
    std::copy_n(state.buffer.Text().data() + l.start, count, buffer);
    return count;
}

}  // namespace

void ResetEdits() {
    Edits().Clear();
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* state = Edits().ForMessage(hwnd, message);
    if (!state) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // The name may be a resource number in place of a pointer, and such a number must not
            // be read as a string. SetText also makes the first layout, which later messages need
            // when they index lines.
            SetText(hwnd, *state,
                    create && create->lpszName && !IS_INTRESOURCE(create->lpszName)
                        ? create->lpszName
                        : "");
            return 0;
        }
        case WM_SIZE:
            // The width decides where lines break and the height how many are visible, so both the
            // lines and the scroll range are made anew.
            Layout(hwnd, *state);
            Redraw(hwnd);
            return 0;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            // lParam is the message the dialog is asking about, or null for a general question.
            // Enter is claimed just for a multi-line edit that can be written to; elsewhere it is
            // left to the dialog.
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            if (IsMultiLine(hwnd) && !IsReadOnly(hwnd) && msg && msg->message == WM_KEYDOWN &&
                msg->wParam == VK_RETURN)
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_ERASEBKGND:
            // Paint fills the whole background itself; erasing here as well would make the control
            // flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc) Paint(hwnd, dc, *state);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETFOCUS:
            state->focused = true;
            Redraw(hwnd);
            NotifyParent(hwnd, EN_SETFOCUS);
            ControlGotFocus(hwnd);
            return 0;
        case WM_KILLFOCUS:
            state->focused = false;
            if (state->tracking) {
                // The drag is ended before the capture goes, so messages caused by ReleaseCapture
                // find it finished. The GetCapture test keeps a capture that another window has
                // taken meanwhile.
                state->tracking = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            Redraw(hwnd);
            NotifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_CHAR:
            OnChar(hwnd, *state, static_cast<unsigned char>(wParam));
            return 0;
        case WM_KEYDOWN:
            if (OnKey(hwnd, *state, wParam)) return 0;
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // SetFocus runs focus handlers, among them the parent's for EN_SETFOCUS, and one of
            // these may destroy the control. state must not be used after that, hence the test
            // before the next access.
            if (!IsWindow(hwnd)) return 0;
            state->buffer.MoveTo(PositionAt(hwnd, *state, PointOf(lParam)),
                                 (wParam & MK_SHIFT) != 0);
            // With the capture the moves and the button's release arrive even outside the control.
            // The click has set the fixed end of the selection, and WM_MOUSEMOVE extends from
            // there.
            SetCapture(hwnd);
            state->tracking = true;
            SelectionMoved(hwnd, *state);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            // tracking is not started here, so moving the mouse before the button is released
            // leaves the word selected.
            SelectWordAt(*state, PositionAt(hwnd, *state, PointOf(lParam)));
            Redraw(hwnd);
            return 0;
        case WM_MOUSEMOVE:
            if (state->tracking) {
                const int position = PositionAt(hwnd, *state, PointOf(lParam));
                // Mouse moves within the same character change nothing and cause no redraw.
                if (position != state->buffer.Caret()) {
                    state->buffer.MoveTo(position, true);
                    SelectionMoved(hwnd, *state);
                }
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_CANCELMODE:
            if (state->tracking) {
                state->tracking = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            return 0;
        case WM_VSCROLL:
            // wParam is the scroll code by itself, and the thumb position comes in the low word of
            // lParam.
            OnScroll(hwnd, *state, wParam,
                     static_cast<int16_t>(LOWORD(static_cast<uint32_t>(lParam))));
            return 0;
        case WM_MOUSEWHEEL:
            if (!IsMultiLine(hwnd)) return DefWindowProc(hwnd, message, wParam, lParam);
            // A notch is 120 in the low word of wParam, positive away from the user: 120 scrolls 3
            // lines up, -240 6 lines down. Multiplying before dividing lets a part of a notch
            // count, so 40 gives one line; less than that gives none.
            SetFirstLine(hwnd, *state,
                         state->firstLine - static_cast<int16_t>(wParam) * kWheelLines / 120);
            return 0;
        case WM_SETTEXT:
            SetText(hwnd, *state, reinterpret_cast<const char*>(lParam));
            return TRUE;
        case WM_GETTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            if (!out || wParam == 0) return 0;
            // One place is kept for the terminating null: a size of 5 takes 4 characters. The test
            // for 0 above keeps the subtraction from wrapping round. The returned count leaves out
            // the null.
            const int count = std::min<int>(state->buffer.Size(), wParam - 1);
            std::copy_n(state->buffer.Text().data(), count, out);
            out[count] = 0;
            return count;
        }
        case WM_GETTEXTLENGTH:
            return state->buffer.Size();
        case WM_SETFONT:
            state->font = static_cast<HFONT>(user::ObjectFromWParam(wParam));
            // Another font changes widths and line height, so the layout is made again even when
            // the sender asks for no redraw.
            Layout(hwnd, *state);
            if (LOWORD(static_cast<uint32_t>(lParam))) Redraw(hwnd);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case EM_GETSEL:
            // Start in the low word, end in the high word: a selection from 3 to 6 gives
            // 0x00060003. Positions above 65535 lose their upper bits.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state->buffer.SelectionStart()),
                                                 static_cast<WORD>(state->buffer.SelectionEnd())));
        case EM_SETSEL: {
            const int start = static_cast<int16_t>(LOWORD(static_cast<uint32_t>(lParam)));
            const int end = static_cast<int16_t>(HIWORD(static_cast<uint32_t>(lParam)));
            // A negative start drops the selection and leaves the caret in place. A wParam other
            // than 0 keeps the view from scrolling to the caret.
            if (start < 0)
                state->buffer.MoveTo(state->buffer.Caret(), false);
            else
                state->buffer.Select(start, end);
            if (!wParam) ShowCaretPosition(hwnd, *state);
            Redraw(hwnd);
            return 0;
        }
        case EM_REPLACESEL: {
            const char* text = reinterpret_cast<const char*>(lParam);
            // Goes past Insert, so neither ES_READONLY nor the width of the box holds the program
            // back; the limit still does. A refusal is silent, and success tells the parent as
            // typing does.
            if (state->buffer.ReplaceSelection(text ? text : "", state->limit))
                TextChanged(hwnd, *state);
            return 0;
        }
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(state->lines.size());
        case EM_LINEINDEX: {
            // A low word of 0xFFFF, -1 as a signed number, asks for the line with the caret. A
            // line behind the last gives -1.
            const int line = static_cast<int16_t>(wParam) < 0
                                 ? LineOf(*state, state->buffer.Caret())
                                 : static_cast<int>(wParam);
            return line < static_cast<int>(state->lines.size())
                       ? state->lines[static_cast<size_t>(line)].start
                       : -1;
        }
        case EM_LINELENGTH: {
            // wParam is a character position and not a line number; a negative one stands for the
            // caret. The length leaves out the line break.
            const int at =
                static_cast<int16_t>(wParam) < 0 ? state->buffer.Caret() : static_cast<int>(wParam);
            const TextLine& line = state->lines[static_cast<size_t>(LineOf(*state, at))];
            return line.length;
        }
        case EM_GETLINE:
            return CopyLine(*state, static_cast<int>(wParam), reinterpret_cast<char*>(lParam));
        case EM_LIMITTEXT:
            // A lower limit does not shorten the text already there; it counts from the next
            // insertion.
            state->limit = wParam ? static_cast<int>(wParam) : kDefaultLimit;
            return 0;
        case EM_GETMODIFY:
            return state->modified;
        case EM_SETMODIFY:
            state->modified = wParam != 0;
            return 0;
        case EM_GETFIRSTVISIBLELINE:
            return state->firstLine;
        case EM_LINESCROLL:
            SetFirstLine(
                hwnd, *state,
                state->firstLine + static_cast<int16_t>(LOWORD(static_cast<uint32_t>(lParam))));
            return TRUE;
        case EM_SCROLL:
            OnScroll(hwnd, *state, wParam, 0);
            return TRUE;
        case EM_SETREADONLY: {
            const DWORD style = StyleOf(hwnd);
            // The window style is the one place where this is kept; IsReadOnly reads it at the
            // next key.
            SetWindowLong(hwnd, GWL_STYLE,
                          static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
            return TRUE;
        }
        case EM_GETRECT: {
            RECT* out = reinterpret_cast<RECT*>(lParam);
            if (out) *out = FormatRect(hwnd, LineHeight(ControlDC(hwnd, state->font).Get()));
            return 0;
        }
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::controls
