/*
 * Drives EDIT controls with simulated keys, clicks, drags and wheel notches and checks their text,
 * selection, scroll position and pixels. Both fixtures start headless, create a parent and give
 * the edit the focus, so that typed input lands there. The first makes single-line edits in the
 * style a test asks for; the second keeps one read-only multi-line edit, against whose text the
 * tests check offsets. Pump runs between input and the reading of state, and ComposedScreen comes
 * before looking at drawn text or pixels.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/inspect.h"
#include "ui_support.h"

namespace {

using namespace ui_test;
using platform::user::DrawnTexts;

// The bar behind each text keeps a search from matching across two entries: {"ab", "c"} becomes
// "ab|c|", in which "abc" is not found.
std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t + "|";
    return all;
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        parent = MakeParent();
    }
    // The id 103 is the one TypedTextReadsBack looks for among the commands. Without the focus set
    // here, Type and Key would not reach the edit.
    HWND MakeEdit(DWORD style, int width = 200, const char* text = "") {
        HWND edit = MakeChild(parent, "EDIT", text, WS_BORDER | style, 103, 20, 20, width, 24);
        SetFocus(edit);
        Pump();
        return edit;
    }
    HWND parent = nullptr;
};

TEST_F(EditTest, TypedTextReadsBack) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    Type("C:\\ZIEL");
    Pump();
    EXPECT_EQ(TextOf(edit), "C:\\ZIEL");
    // Room for four characters and the terminating zero. The returned count leaves the zero out,
    // so "C:\ZIEL" comes back as "C:\Z" with 4.
    char buffer[5];
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 4);
    EXPECT_STREQ(buffer, "C:\\Z") << "WM_GETTEXT keeps to the buffer";
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 7);
    bool changed = false;
    for (const Command& c : Commands()) changed |= c.id == 103 && c.code == EN_CHANGE;
    EXPECT_TRUE(changed) << "the parent hears EN_CHANGE";
}

TEST_F(EditTest, EditingKeys) {
    struct Step {
        std::vector<int> keys;  // keys pressed (negative: with Shift)
        const char* typed;
        const char* want;
    };
    // The steps share one edit, so each row starts from the text and caret the row before left;
    // inserting or reordering rows changes what follows. In the row typing "Q" the text is "Xa-":
    // End puts the caret at 3, two Shift+Left select "a-", and "Q" replaces them, giving "XQ".
    const Step steps[] = {
        {{}, "abcde", "abcde"},
        {{VK_BACK}, "", "abcd"},
        {{VK_HOME}, "X", "Xabcd"},
        {{VK_END, VK_LEFT, VK_DELETE}, "", "Xabc"},
        {{VK_HOME, VK_RIGHT, VK_RIGHT}, "-", "Xa-bc"},
        {{VK_DELETE, VK_DELETE, VK_DELETE}, "", "Xa-"},
        {{VK_END, VK_RIGHT, VK_DELETE}, "", "Xa-"},
        {{VK_HOME, VK_LEFT, VK_BACK}, "", "Xa-"},
        {{VK_END, -VK_LEFT, -VK_LEFT}, "Q", "XQ"},
        {{VK_END, -VK_HOME, VK_DELETE}, "", ""},
    };
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    for (const Step& s : steps) {
        // Virtual key codes are positive, which leaves the sign free to mean Shift: -VK_LEFT
        // becomes Key(VK_LEFT, true).
        for (int key : s.keys) Key(std::abs(key), key < 0);
        Type(s.typed);
        Pump();
        EXPECT_EQ(TextOf(edit), s.want) << "after typing '" << s.typed << "'";
    }
}

TEST_F(EditTest, MousePlacesTheCaret) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, 200, "abcdef");
    const RECT client = ClientRectOnScreen(edit);
    // One pixel inside the left edge is before the first letter, so "<" goes in at 0. The second
    // click lies far right of the short text and puts the caret at its end.
    Click(client.left + 1, (client.top + client.bottom) / 2);
    Type("<");
    Click(client.right - 2, (client.top + client.bottom) / 2);
    Type(">");
    Pump();
    EXPECT_EQ(TextOf(edit), "<abcdef>");
    // A drag selects; typing replaces the selection.
    PressMouse(client.left + 1, (client.top + client.bottom) / 2);
    ReleaseMouse(client.right - 2, (client.top + client.bottom) / 2);
    Type("z");
    Pump();
    EXPECT_EQ(TextOf(edit), "z");
}

TEST_F(EditTest, PasswordShowsStars) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL | ES_PASSWORD);
    Type("geheim");
    Pump();
    // Called for its effect only: the typed text has to be painted before DrawnTexts is asked what
    // was drawn.
    ComposedScreen();
    const std::string shown = Joined(DrawnTexts(edit));
    EXPECT_NE(shown.find("******"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("geheim"), std::string::npos) << shown;
    EXPECT_EQ(TextOf(edit), "geheim") << "the text itself is kept";
}

TEST_F(EditTest, AutoHScrollKeepsTheCaretInView) {
    const std::string text = "C:\\EIN\\SEHR\\LANGER\\ORDNERNAME\\MIT\\VIELEN\\TEILEN";
    HWND scrolling = MakeEdit(ES_AUTOHSCROLL, 80);
    Type(text);
    Pump();
    EXPECT_EQ(TextOf(scrolling), text) << "ES_AUTOHSCROLL takes all";
    ComposedScreen();
    const std::string shown = Joined(DrawnTexts(scrolling));
    EXPECT_NE(shown.find("TEILEN"), std::string::npos) << "the end is in view: " << shown;
    EXPECT_EQ(shown.find("C:\\EIN"), std::string::npos) << "the start scrolled out: " << shown;

    const int beeps = platform::user::BeepCount();
    HWND fixed = MakeChild(parent, "EDIT", "", WS_BORDER, 104, 20, 60, 80, 24);
    SetFocus(fixed);
    Type(text);
    Pump();
    const std::string kept = TextOf(fixed);
    EXPECT_LT(kept.size(), text.size()) << "without ES_AUTOHSCROLL no more than fits";
    // Rules out an edit that refuses everything, which would pass the check above. The comparison
    // below asks for more: a kept text shorter than the six characters of "C:\EIN" fails it.
    EXPECT_GT(kept.size(), 3u);
    EXPECT_EQ(kept.compare(0, 6, "C:\\EIN"), 0) << kept;
    EXPECT_GT(platform::user::BeepCount(), beeps) << "refused characters beep";
}

class ReadOnlyEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        parent = MakeParent("Parent", 20, 20, 400, 300);
        text = "Erste Zeile\r\nZweite Zeile\r\n";
        for (int i = 0; i < 30; ++i) text += "Wort" + std::to_string(i) + " ";
        text += "\r\n\r\nEnde";
        edit = MakeChild(parent, "EDIT", text.c_str(),
                         WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 103,
                         10, 10, 200, 100);
        SetFocus(edit);
        Pump();
        rect = WindowRect(edit);
    }
    int FirstLine() const {
        return static_cast<int>(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    }
    int LineCount() const { return static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0)); }

    HWND parent = nullptr;
    HWND edit = nullptr;
    std::string text;
    RECT rect{};
};

TEST_F(ReadOnlyEditTest, WrapsWordsAndBreaksAtCrLf) {
    // Unwrapped, the text would have five lines, so more than six means the paragraph takes at
    // least three.
    EXPECT_GT(LineCount(), 6) << "the long paragraph wraps into several lines";
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 13) << "the second line starts behind CR LF";
    const int last = LineCount() - 1;
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, last, 0), static_cast<LRESULT>(text.size() - 4))
        << "the last line is 'Ende'";
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, last - 1, 0), static_cast<LRESULT>(text.size() - 6))
        << "an empty line before it";
    ComposedScreen();
    const std::string shown = Joined(DrawnTexts(edit));
    EXPECT_NE(shown.find("Erste Zeile"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Erste Zeile\r"), std::string::npos) << "line breaks are not drawn";
    // Every wrapped line fits the width (no word cut in the middle).
    for (int i = 2; i < last - 1; ++i) {
        const int start = static_cast<int>(SendMessage(edit, EM_LINEINDEX, i, 0));
        EXPECT_EQ(text.compare(start, 4, "Wort"), 0) << "line " << i << " starts with a whole word";
    }
}

TEST_F(ReadOnlyEditTest, NotEditableButSelectable) {
    Type("xyz");
    Key(VK_BACK);
    Key(VK_DELETE);
    Key(VK_RETURN);
    // The 16-bit form of the message, with start and end packed into lParam. It puts the caret at
    // 0, from where the two Shift+Right select 0 to 2; EM_GETSEL returns these in the low and high
    // word.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    Pump();
    EXPECT_EQ(TextOf(edit), text);
    // Selection by keys and by a drag.
    Key(VK_RIGHT, true);
    Key(VK_RIGHT, true);
    Pump();
    DWORD selection = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 2);
    const RECT client = ClientRectOnScreen(edit);
    PressMouse(client.left + 3, client.top + 5);
    ReleaseMouse(client.left + 60, client.top + 5);
    Pump();
    selection = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_GT(HIWORD(selection), 3) << "dragged across the first line";
    EXPECT_EQ(TextOf(edit), text);
}

TEST_F(ReadOnlyEditTest, ScrollBarArrowsTrackAndThumb) {
    const int maxFirst = [&] {
        int low = 0, high = 0;
        GetScrollRange(edit, SB_VERT, &low, &high);
        return high;
    }();
    ASSERT_GT(maxFirst, 2);
    const int barX = rect.right - 9;
    Click(barX, rect.bottom - 9);  // the down arrow
    Pump();
    EXPECT_EQ(FirstLine(), 1) << "down arrow";
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), 1);
    Click(barX, rect.top + 9);  // the up arrow
    Pump();
    EXPECT_EQ(FirstLine(), 0) << "up arrow";
    Click(barX, rect.bottom - 20);  // the track below the thumb
    Pump();
    const int page = FirstLine();
    EXPECT_GT(page, 1) << "page down";
    // Dragging the thumb to the bottom shows the last lines.
    SendMessage(edit, EM_LINESCROLL, 0, MAKELPARAM(static_cast<WORD>(-100), 0));
    Pump();
    EXPECT_EQ(FirstLine(), 0);
    PressMouse(barX, rect.top + 24);  // on the thumb, just below the up arrow
    MoveMouse(barX, rect.top + 50);
    // Released 40 pixels below the edit: the drag has to go on outside the window, with the thumb
    // stopping at the end of its track.
    ReleaseMouse(barX, rect.bottom + 40);
    Pump();
    EXPECT_EQ(FirstLine(), maxFirst) << "thumb dragged to the end";
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), maxFirst);
}

TEST_F(ReadOnlyEditTest, WheelScrollsThreeLinesANotch) {
    Wheel(-1);
    Pump();
    EXPECT_EQ(FirstLine(), 3);
    Wheel(1);
    Pump();
    EXPECT_EQ(FirstLine(), 0);
    Wheel(1);
    Pump();
    EXPECT_EQ(FirstLine(), 0) << "not above the top";
}

TEST_F(ReadOnlyEditTest, ScrollBarPicture) {
    const platform::gfx::Color black = AsScreenColor(GetSysColor(COLOR_WINDOWFRAME));
    const platform::gfx::Color track = AsScreenColor(GetSysColor(COLOR_SCROLLBAR));
    const platform::gfx::Color face = AsScreenColor(GetSysColor(COLOR_BTNFACE));
    const platform::gfx::Bitmap& screen = ComposedScreen();
    // Sets the top byte to FF, so that only the lower three bytes, the colour itself, decide a
    // match.
    auto at = [&](int x, int y) { return screen.Pixel(x, y) | 0xFF000000u; };
    EXPECT_EQ(at(rect.right - 17, rect.top + 40), black) << "the bar's left line";
    EXPECT_EQ(at(rect.right - 9, rect.top + 16), black) << "below the up arrow";
    EXPECT_EQ(at(rect.right - 9, rect.top + 2 + 1), face) << "the up arrow's face";
    EXPECT_EQ(at(rect.right - 9, rect.top + 9), black) << "the arrow itself";
    EXPECT_EQ(at(rect.right - 9, rect.bottom - 30), track) << "the track";
    SaveScreen("edit_read_only.png");
}

}  // namespace
