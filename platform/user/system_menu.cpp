// The system menu: the popup that the box at the caption's left opens (or Alt+Space), with the
// items of the German Windows 3.1. "Schließen" closes the window and "Verschieben" (for a window
// with a caption) moves it with the arrow keys; the others are shown greyed, as Windows shows
// the items that do not apply. A double click on the box closes the
// window: the second press arrives while the menu is open.
//
// The popup is a window of its own (class "#32768", topmost, not activated) so that it is
// composed like any window and its texts can be read; a modal loop reads the input while it is
// open and sends the chosen WM_SYSCOMMAND to the window after the popup is gone.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/user/window.h"

namespace platform::user {

using screen::InputEvent;
using screen::Key;

namespace {

// Runs the system menu as a modal popup: TrackSystemMenu measures the item table, creates the
// popup and reads raw input until an item is chosen or the menu is dismissed. The item heights,
// the highlight and whether moving applies sit in one shared MenuState, which the loop writes and
// the painting and hit tests read. A changed highlight only invalidates the popup; the loop's next
// UpdateWindow paints it through MenuProc. RegisterMenuClass has to run first, or no popup can be
// created. The chosen command is held back until the popup has been destroyed.
struct MenuItem {
    const char* text;  // code page 1252, '&' before the mnemonic; null for a separator
    WPARAM command;
    bool enabled;  // SC_MOVE: for a window with a caption (MenuState::movable)
};

// The literals break after \xDF because a hex escape takes in every hex digit that follows, and
// the next letter is an 'e'. Command 0 also means "nothing chosen" in TrackSystemMenu, so an entry
// with command 0 must stay disabled.
constexpr std::array<MenuItem, 9> kItems = {{
    {"&Wiederherstellen", SC_RESTORE, false},
    {"&Verschieben", SC_MOVE, false},
    {"&Gr\xF6\xDF"
     "e \xE4ndern",
     SC_SIZE, false},
    {"Sy&mbol", SC_MINIMIZE, false},
    {"Vo&llbild", SC_MAXIMIZE, false},
    {nullptr, 0, false},
    {"&Schlie\xDF"
     "en  Alt+F4",
     SC_CLOSE, true},
    {nullptr, 0, false},
    {"&Wechseln zu...  Strg+Esc", 0, false},
}};

constexpr int kSeparatorHeight = 8;
constexpr int kMargin = 16;

// Outlives a single menu: highlight and movable are set again at each opening before the popup
// exists, itemHeight while the labels are measured. A highlight of -1 means no item.
struct MenuState {
    int highlight = -1;
    int itemHeight = 18;
    bool movable = false;  // the window has a caption, by which it moves
};

MenuState& TheMenuState() {
    static MenuState instance;
    return instance;
}

// For SC_MOVE the table's own flag is not consulted; painting, clicks, Enter and mnemonics ask
// here, so that they agree on what is greyed.
bool Enabled(const MenuItem& item) {
    return item.command == SC_MOVE ? TheMenuState().movable : item.enabled;
}

// Drops every '&', so "Sy&mbol" becomes "Symbol". The text must not be null; callers skip
// separators first.
std::string Label(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '&') out.push_back(*p);
    }
    return out;
}

// Gives the letter after the first '&' in lower case, or 0 when there is none or it ends the text.
// Only A to Z are folded.
char Mnemonic(const char* text) {
    const char* amp = std::strchr(text, '&');
    if (!amp || !amp[1]) return 0;
    char c = amp[1];
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Sums the heights of the rows before index, so the item count as index gives the height of the
// whole menu: with 18-pixel items, 7 * 18 + 2 * 8 = 142. It depends on itemHeight being set
// already.
int ItemTop(int index) {
    int y = 0;
    for (int i = 0; i < index; ++i)
        y += kItems[static_cast<size_t>(i)].text ? TheMenuState().itemHeight : kSeparatorHeight;
    return y;
}

// y counts from the top of the popup's client area. A separator, a negative y and a y below the
// last row all give -1.
int ItemAt(int y) {
    for (int i = 0; i < static_cast<int>(kItems.size()); ++i) {
        int height =
            kItems[static_cast<size_t>(i)].text ? TheMenuState().itemHeight : kSeparatorHeight;
        int top = ItemTop(i);
        if (y >= top && y < top + height) return kItems[static_cast<size_t>(i)].text ? i : -1;
    }
    return -1;
}

void PaintMenu(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < static_cast<int>(kItems.size()); ++i) {
        const MenuItem& item = kItems[static_cast<size_t>(i)];
        int top = ItemTop(i);
        if (!item.text) {
            // The line is one pixel high, at top + 3 of the 8-pixel band. The band has to be
            // filled first, or it would cover the line.
            RECT line{0, top + kSeparatorHeight / 2 - 1, client.right, top + kSeparatorHeight / 2};
            RECT band{0, top, client.right, top + kSeparatorHeight};
            FillRect(dc, &band, SysColorBrush(COLOR_MENU));
            FillRect(dc, &line, SysColorBrush(COLOR_MENUTEXT));
            continue;
        }
        bool lit = i == TheMenuState().highlight;
        RECT band{0, top, client.right, top + TheMenuState().itemHeight};
        FillRect(dc, &band, SysColorBrush(lit ? COLOR_HIGHLIGHT : COLOR_MENU));
        // Grey wins over the highlight: a disabled item under the highlight gets the lit band but
        // keeps its grey text.
        SetTextColor(dc, GetSysColor(!Enabled(item) ? COLOR_GRAYTEXT
                                     : lit          ? COLOR_HIGHLIGHTTEXT
                                                    : COLOR_MENUTEXT));
        std::string label = Label(item.text);
        DWORD extent = GetTextExtent(dc, label.c_str(), static_cast<int>(label.size()));
        int y = top + (TheMenuState().itemHeight - static_cast<int>(HIWORD(extent))) / 2;
        TextOut(dc, kMargin, y, label.c_str(), static_cast<int>(label.size()));
        // The mnemonic's underline.
        if (const char* amp = std::strchr(item.text, '&'); amp && amp[1]) {
            // The offset of '&' in the raw text is also the number of label characters before the
            // mnemonic, as long as no other '&' precedes it. For "Sy&mbol" it is 2, so the line
            // runs from the width of "Sy" to the width of "Sym".
            int before = static_cast<int>(amp - item.text);
            int x0 = kMargin + LOWORD(GetTextExtent(dc, label.c_str(), before));
            int x1 = kMargin + LOWORD(GetTextExtent(dc, label.c_str(), before + 1));
            int baseline = y + HIWORD(extent) - 2;
            RECT underline{x0, baseline, x1, baseline + 1};
            FillRect(dc, &underline,
                     SysColorBrush(!Enabled(item) ? COLOR_GRAYTEXT
                                   : lit          ? COLOR_HIGHLIGHTTEXT
                                                  : COLOR_MENUTEXT));
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintMenu(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased; PaintMenu fills every row over the full client
            // width itself, so erasing would only add flicker.
            return 1;
        case WM_MOUSEACTIVATE:
            return 3;  // MA_NOACTIVATE
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void SetHighlight(HWND popup, int index) {
    // Mouse moves within one item arrive here with the same index and must not cause a repaint
    // each time.
    if (TheMenuState().highlight == index) return;
    TheMenuState().highlight = index;
    InvalidateRect(popup, nullptr, TRUE);
}

// Wraps round at both ends and skips separators, but stops on greyed items: from 4 a step down
// passes separator 5 and lands on 6, from 0 a step up lands on 8. Adding count keeps the remainder
// from going negative. A start of -1 with step 1 gives item 0.
int StepHighlight(int from, int step) {
    int count = static_cast<int>(kItems.size());
    int i = from;
    for (int n = 0; n < count; ++n) {
        i = (i + step + count) % count;
        if (kItems[static_cast<size_t>(i)].text) return i;
    }
    return from;
}

}  // namespace

constexpr const char* kMenuClass = "#32768";

void RegisterMenuClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuProc;
    wc.lpszClassName = kMenuClass;
    // A class background may be a system colour's index plus one instead of a real brush; the one
    // keeps index 0 apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_MENU + 1));
    RegisterClass(&wc);
}

void TrackSystemMenu(HWND hwnd, bool fromKeyboard) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !(w->style & WS_SYSMENU)) return;
    Window* top = TopLevelOf(w);
    // From here on the menu belongs to the top-level window, even when a child was passed in; that
    // window owns the popup and receives the command.
    hwnd = top->handle;
    gfx::Rect box = SystemMenuBoxOnScreen(top);

    // Size from the system font.
    HDC measure = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(measure, GetStockObject(SYSTEM_FONT));
    int width = 0;
    for (const MenuItem& item : kItems) {
        if (!item.text) continue;
        std::string label = Label(item.text);
        DWORD extent = GetTextExtent(measure, label.c_str(), static_cast<int>(label.size()));
        width = std::max(width, static_cast<int>(LOWORD(extent)));
        // Must be settled before ItemTop is asked for the menu's height below. A text height of 16
        // gives rows of 18, one of 20 gives 22.
        TheMenuState().itemHeight = std::max(18, static_cast<int>(HIWORD(extent)) + 2);
    }
    SelectObject(measure, oldFont);
    DeleteDC(measure);
    int height = ItemTop(static_cast<int>(kItems.size()));

    gfx::Rect outer = WindowRectOnScreen(top);
    // Without a box on the screen the menu opens at the window's top left corner instead.
    int x = box.Empty() ? outer.left : box.left;
    int y = box.Empty() ? outer.top : box.bottom + 1;
    TheMenuState().highlight = fromKeyboard ? 0 : -1;
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so a plain non-zero test would take
    // a window with only a border for one with a caption.
    TheMenuState().movable = (top->style & WS_CAPTION) == WS_CAPTION;
    // The extra 2 pixels each way are the one-pixel border on both sides; itemUnder takes the top
    // one off again.
    HWND popup =
        CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP | WS_BORDER, x, y,
                       width + 2 * kMargin + 2, height + 2, hwnd, nullptr, nullptr, nullptr);
    if (!popup) return;
    ShowWindow(popup, SW_SHOWNA);

    WPARAM command = 0;
    bool done = false;
    while (!done) {
        // This loop takes raw input and dispatches no queued messages, so a changed highlight must
        // be painted here before waiting.
        UpdateWindow(popup);
        InputEvent e;
        // Either window may have gone during the wait, so both handles are looked up again.
        // Leaving here keeps command at 0, and nothing is sent.
        if (!WaitForInput(e) || !FindWindowByHandle(hwnd) || !FindWindowByHandle(popup)) break;
        RECT r;
        GetWindowRect(popup, &r);
        gfx::Rect menuRect{r.left, r.top, r.right, r.bottom};
        auto itemUnder = [&](gfx::Point p) {
            return menuRect.Contains(p) ? ItemAt(p.y - menuRect.top - 1) : -1;
        };
        switch (e.kind) {
            case InputEvent::Kind::MouseMove:
                // Over a separator the highlight goes out; outside the popup it stays where it
                // was.
                if (menuRect.Contains(e.position)) SetHighlight(popup, itemUnder(e.position));
                break;
            case InputEvent::Kind::MouseDown:
                if (box.Contains(e.position)) {
                    if (e.clicks >= 2) command = SC_CLOSE;
                    done = true;
                } else if (menuRect.Contains(e.position)) {
                    SetHighlight(popup, itemUnder(e.position));
                } else {
                    done = true;
                }
                break;
            case InputEvent::Kind::MouseUp:
                // A release on a greyed item or a separator leaves the menu open. So does one on
                // the box, since the click that opened the menu may end there.
                if (menuRect.Contains(e.position)) {
                    int i = itemUnder(e.position);
                    if (i >= 0 && Enabled(kItems[static_cast<size_t>(i)])) {
                        command = kItems[static_cast<size_t>(i)].command;
                        done = true;
                    }
                } else if (!box.Contains(e.position)) {
                    done = true;
                }
                break;
            case InputEvent::Kind::KeyDown:
                switch (e.key) {
                    case Key::Escape:
                    case Key::Alt:
                        done = true;
                        break;
                    case Key::Up:
                        // With nothing highlighted, Up starts from item 0 and so wraps to the last
                        // item; starting from -1 would end on item 6.
                        SetHighlight(
                            popup,
                            StepHighlight(
                                TheMenuState().highlight < 0 ? 0 : TheMenuState().highlight, -1));
                        break;
                    case Key::Down:
                        SetHighlight(popup, StepHighlight(TheMenuState().highlight, 1));
                        break;
                    case Key::Enter:
                        // Enter on a greyed item, or with no highlight, closes the menu without a
                        // command.
                        if (TheMenuState().highlight >= 0 &&
                            Enabled(kItems[static_cast<size_t>(TheMenuState().highlight)])) {
                            command = kItems[static_cast<size_t>(TheMenuState().highlight)].command;
                        }
                        done = true;
                        break;
                    case Key::F4:
                        if (e.alt) {
                            command = SC_CLOSE;
                            done = true;
                        }
                        break;
                    default:
                        break;
                }
                break;
            case InputEvent::Kind::Text: {
                char c = static_cast<char>(e.character);
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                for (const MenuItem& item : kItems) {
                    // Greyed items do not answer to their letters: 's' picks SC_CLOSE, 'w' does
                    // nothing although two items carry it.
                    if (item.text && Enabled(item) && Mnemonic(item.text) == c) {
                        command = item.command;
                        done = true;
                    }
                }
                break;
            }
            case InputEvent::Kind::Quit:
                // The quit event goes back to the front of the queue so that the next reader of
                // input still sees it.
                PushBackInput(e);
                done = true;
                break;
            default:
                break;
        }
    }
    if (FindWindowByHandle(popup)) DestroyWindow(popup);
    // The owner is looked up once more, because it may have gone while the menu was open or the
    // popup was being destroyed.
    if (command && FindWindowByHandle(hwnd)) SendMessage(hwnd, WM_SYSCOMMAND, command, 0);
}

}  // namespace platform::user
