/*
 * Opens message boxes and answers them from within. MessageBox does not return until its box is
 * closed, so a test first queues steps in an IdleScript, which run while the box waits; they find
 * the box with GetActiveWindow and send the key or click that ends it. Sizes, icons and pixels
 * have to be taken inside a step, because the box is gone afterwards. The steps write to locals by
 * reference, and the checks on these follow once MessageBox has returned.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_support.h"

namespace {

using namespace ui_test;

// Keeps the order of the child list, on which the callers depend: they match buttons with labels
// and answers by index and take [1] for "Nein". Children of other classes, such as the text, are
// passed over.
std::vector<HWND> Buttons(HWND box) {
    std::vector<HWND> buttons;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == "BUTTON") buttons.push_back(child);
    return buttons;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        owner = MakeParent("Kalvero Selbstentpackendes Archiv", 40, 40, 500, 380);
    }
    HWND owner = nullptr;
};

TEST_F(MessageBoxTest, EachStyleHasItsGermanButtonsAndAnswers) {
    struct Case {
        const char* name;
        UINT type;
        std::vector<std::string> labels;
        std::vector<int> answers;
    };
    const Case cases[] = {
        {"MB_OK", MB_OK, {"OK"}, {IDOK}},
        {"MB_OKCANCEL", MB_OKCANCEL, {"OK", "Abbrechen"}, {IDOK, IDCANCEL}},
        {"MB_YESNO", MB_YESNO, {"Ja", "Nein"}, {IDYES, IDNO}},
        {"MB_YESNOCANCEL", MB_YESNOCANCEL, {"Ja", "Nein", "Abbrechen"}, {IDYES, IDNO, IDCANCEL}},
    };
    for (const Case& c : cases) {
        // One click ends a box, so each button gets a box of its own: MB_YESNOCANCEL is opened
        // three times, and pick 2 clicks "Abbrechen" and expects answers[2], IDCANCEL. Labels and
        // answers must therefore have the same length and order.
        for (size_t pick = 0; pick < c.labels.size(); ++pick) {
            std::vector<std::string> labels;
            IdleScript script;
            script.ThenDo([&] {
                const std::vector<HWND> buttons = Buttons(GetActiveWindow());
                for (HWND b : buttons) labels.push_back(TextOf(b));
                if (pick < buttons.size()) ClickWindow(buttons[pick]);
            });
            const int answer = MessageBox(owner, "Frage?", "Titel", c.type);
            EXPECT_EQ(labels, c.labels) << c.name;
            EXPECT_EQ(answer, c.answers[pick]) << c.name << " clicking " << c.labels[pick];
        }
    }
}

TEST_F(MessageBoxTest, KeysAnswerAsWindowsDoes) {
    struct Case {
        const char* name;
        UINT type;
        int key;
        int answer;
    };
    const Case cases[] = {
        {"Enter takes the first button", MB_YESNO, VK_RETURN, IDYES},
        {"Enter takes the second with MB_DEFBUTTON2", MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {"Enter takes the third with MB_DEFBUTTON3", MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN,
         IDCANCEL},
        {"Escape cancels", MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {"Escape on a lone OK answers OK", MB_OK, VK_ESCAPE, IDOK},
        {"Escape cancels Yes/No/Cancel", MB_YESNOCANCEL, VK_ESCAPE, IDCANCEL},
        {"Space presses the default button", MB_OKCANCEL | MB_DEFBUTTON2, VK_SPACE, IDCANCEL},
        {"Tab then Enter", MB_YESNO, VK_TAB, IDNO},
    };
    for (const Case& c : cases) {
        IdleScript script;
        script.ThenDo([&] { Key(c.key); });
        // Tab only moves the focus from "Ja" to "Nein" and leaves the box open, so this row needs
        // a second step; the Enter then gives IDNO.
        if (c.key == VK_TAB) script.ThenDo([] { Key(VK_RETURN); });
        EXPECT_EQ(MessageBox(owner, "Text", "Titel", c.type), c.answer) << c.name;
    }
}

TEST_F(MessageBoxTest, EscapeDoesNothingWithoutCancelOrLoneOk) {
    bool stillOpen = false;
    IdleScript script;
    // MB_YESNO has neither a Cancel button nor a lone OK, so neither of the two keys may close the
    // box. The third step shows by the caption that it is still the active window, and only then
    // does a click on "Nein" end it.
    script.ThenDo([] { Key(VK_ESCAPE); });
    script.ThenDo([] { Key(VK_F4, false, true); });
    script.ThenDo([&] { stillOpen = TextOf(GetActiveWindow()) == "Zielordner"; });
    script.ThenDo([] { ClickWindow(Buttons(GetActiveWindow())[1]); });
    // The literal is split behind \xF6 because a hex escape takes in all the hex digits that
    // follow, and the "c" of "chten" would be one of them.
    EXPECT_EQ(MessageBox(owner,
                         "Der Ordner C:\\ZIEL existiert nicht.  M\xF6"
                         "chten Sie ihn erstellen?",
                         "Zielordner", MB_YESNO),
              IDNO);
    EXPECT_TRUE(stillOpen);
}

TEST_F(MessageBoxTest, LongTextWrapsIntoATallerCentredBox) {
    RECT shortBox{}, longBox{};
    HWND longText = nullptr;
    IdleScript script;
    script.ThenDo([&] {
        shortBox = WindowRect(GetActiveWindow());
        Key(VK_RETURN);
    });
    MessageBox(owner, "Kurz.", "Titel", MB_OK);
    std::string text;
    // Twelve sentences of 34 characters make 408 without a line break among them, so the lines
    // seen are the box's own wrapping.
    for (int i = 0; i < 12; ++i) text += "Ein Fehler trat im Entpacken auf. ";
    IdleScript second;
    second.ThenDo([&] {
        HWND box = GetActiveWindow();
        longBox = WindowRect(box);
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (ClassOf(child) == "STATIC") longText = child;
        Key(VK_RETURN);
    });
    MessageBox(owner, text.c_str(), "Titel", MB_OK);

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN),
              screenHeight = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_GT(longBox.bottom - longBox.top, shortBox.bottom - shortBox.top + 30)
        << "several lines make the box taller";
    EXPECT_LE(longBox.right - longBox.left, screenWidth)
        << "the lines are wrapped, not one long line";
    EXPECT_GT(longBox.right - longBox.left, shortBox.right - shortBox.left);
    // Halving can round by a pixel, hence the tolerance of 1: with a screen 640 wide and a box 301
    // wide, 339 / 2 gives 169, and a left edge from 168 to 170 passes.
    for (const RECT& r : {shortBox, longBox}) {
        EXPECT_LE(std::abs((screenWidth - (r.right - r.left)) / 2 - r.left), 1) << "centred across";
        EXPECT_LE(std::abs((screenHeight - (r.bottom - r.top)) / 2 - r.top), 1) << "centred down";
    }
    EXPECT_NE(longText, nullptr);
}

TEST_F(MessageBoxTest, StopAndExclamationIcons) {
    struct Case {
        UINT type;
        LPCSTR icon;
        platform::gfx::Color inside;  // a colour the picture shows
    };
    const Case cases[] = {
        {MB_OK | MB_ICONSTOP, IDI_HAND, platform::gfx::Rgb(0xFF, 0, 0)},
        {MB_OK | MB_ICONEXCLAMATION, IDI_EXCLAMATION, platform::gfx::Rgb(0xFF, 0xFF, 0)},
    };
    for (const Case& c : cases) {
        HICON shown = nullptr;
        int matching = 0;
        IdleScript script;
        script.ThenDo([&] {
            HWND box = GetActiveWindow();
            for (HWND child = GetWindow(box, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                // The box's text is a STATIC too; a control without an icon answers STM_GETICON
                // with 0 and is skipped.
                if (ClassOf(child) != "STATIC" || !SendMessage(child, STM_GETICON, 0, 0)) continue;
                shown = reinterpret_cast<HICON>(SendMessage(child, STM_GETICON, 0, 0));
                const RECT r = WindowRect(child);
                // Composed while the box is still open; the pixels in the icon's rectangle are
                // counted before Enter closes it. Asking for more than 100 keeps a few stray
                // pixels of that colour from passing.
                const platform::gfx::Bitmap& screen = ComposedScreen();
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        if ((screen.Pixel(x, y) | 0xFF000000u) == c.inside) ++matching;
            }
            Key(VK_RETURN);
        });
        MessageBox(owner, "Achtung", "Titel", c.type);
        EXPECT_EQ(shown, LoadIcon(nullptr, c.icon));
        EXPECT_GT(matching, 100) << "the icon is drawn";
    }
}

TEST_F(MessageBoxTest, TaskModalDisablesEveryTopLevelWindow) {
    HWND other = MakeParent("Other", 300, 300, 200, 100);
    // Both start as true, so that the checks for false fail if the step never ran.
    bool ownerEnabled = true, otherEnabled = true;
    IdleScript script;
    script.ThenDo([&] {
        ownerEnabled = IsWindowEnabled(owner);
        otherEnabled = IsWindowEnabled(other);
        Key(VK_ESCAPE);
    });
    EXPECT_EQ(MessageBox(owner, "Fehler", "Entpackungs Fehler",
                         MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL),
              IDCANCEL);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(IsWindowEnabled(other));

    // Application-modal: only the owner.
    IdleScript second;
    // The first box left otherEnabled false, so the true checked below has to come from this step.
    second.ThenDo([&] {
        otherEnabled = IsWindowEnabled(other);
        Key(VK_ESCAPE);
    });
    MessageBox(owner, "Fehler", "Titel", MB_OKCANCEL);
    EXPECT_TRUE(otherEnabled);
}

TEST_F(MessageBoxTest, SamplePictures) {
    struct Sample {
        const char* file;
        const char* text;
        const char* caption;
        UINT type;
    };
    const Sample samples[] = {
        {"message_box_yes_no.png",
         "Der Ordner C:\\TEMP\\ZIEL existiert nicht.  M\xF6"
         "chten Sie ihn erstellen?",
         "Zielordner", MB_YESNO},
        {"message_box_stop.png",
         "Der Selbstentpacker konnte den Ordner C:\\TEMP\\ZIEL nicht erstellen.  Bitte geben Sie "
         "einen anderen "
         "Ordnernamen an.",
         "Ordner Erstellungsfehler", MB_OK | MB_ICONSTOP},
        {"message_box_error.png",
         "Ein Fehler trat im Entpacken von C:\\TEMP\\ZIEL\\README.TXT auf (diese Datei wird "
         "vieleicht gerade verwendet).  "
         "Nochmals versuchen die Datei zu kopieren?",
         "Entpackungs Fehler", MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL},
        {"message_box_disk.png", "Bitte legen Sie Datentr\xE4ger 3 in Laufwerk B: ein",
         "Kalvero Selbstentpackendes Archiv", MB_OKCANCEL},
    };
    for (const Sample& s : samples) {
        IdleScript script;
        script.ThenDo([&] {
            // Saved before any key is sent, while the box is still on the screen.
            SaveScreen(s.file);
            Key(VK_ESCAPE);
        });
        // Escape ends the boxes with a lone OK or a Cancel button. The MB_YESNO box ignores it, so
        // Enter is needed to take its first button.
        script.ThenDo([] { Key(VK_RETURN); });
        MessageBox(owner, s.text, s.caption, s.type);
    }
}

}  // namespace
