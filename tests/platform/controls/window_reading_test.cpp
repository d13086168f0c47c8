// Reading dialogs from outside: the question a message box asks, its buttons by label and the
// button that declines it, read while the box is up.
#include "platform/controls/window_reading.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ui_support.h"

namespace {

using namespace ui_test;
using namespace platform::controls;

class WindowReadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        owner = MakeParent("Besitzer", 40, 40, 500, 380);
    }
    HWND owner = nullptr;
};

TEST_F(WindowReadingTest, MessageBoxesAreReadAndDeclined) {
    const struct {
        const char* name;
        UINT type;
        int declining;
        const char* label;  // a button it has, found by its label
    } cases[] = {
        {"MB_OK", MB_OK, IDOK, "OK"},
        {"MB_OKCANCEL", MB_OKCANCEL, IDCANCEL, "OK"},
        {"MB_YESNO", MB_YESNO, IDNO, "Ja"},
        {"MB_YESNOCANCEL", MB_YESNOCANCEL, IDCANCEL, "Nein"},
        {"MB_RETRYCANCEL", MB_RETRYCANCEL, IDCANCEL, "Wiederholen"},
    };
    const std::string question = "Erste Zeile.\nZweite Zeile.";
    for (const auto& c : cases) {
        for (UINT icon : {UINT{0}, UINT{MB_ICONSTOP}}) {
            bool dialog = false;
            std::string texts;
            int declining = 0;
            HWND labelled = nullptr;
            IdleScript script;
            script.ThenDo([&] {
                HWND box = GetActiveWindow();
                dialog = IsDialog(box);
                texts = StaticTexts(box);
                declining = DecliningButton(box);
                labelled = FindButton(box, c.label);
                ClickWindow(GetDlgItem(box, declining));
            });
            EXPECT_EQ(MessageBox(owner, question.c_str(), "Titel", c.type | icon), c.declining)
                << c.name;
            EXPECT_TRUE(dialog) << c.name;
            EXPECT_EQ(texts, question)
                << c.name << (icon ? " with an icon, which is left out" : "");
            EXPECT_EQ(declining, c.declining) << c.name;
            EXPECT_NE(labelled, nullptr) << c.name << ": " << c.label;
        }
    }
    EXPECT_FALSE(IsDialog(owner));
    EXPECT_FALSE(IsDialog(nullptr));
}

// Buttons are found in the children's children too, by their label with or without its '&', and
// only while they can be pressed.
TEST_F(WindowReadingTest, ButtonsByLabel) {
    HWND group = MakeChild(owner, "STATIC", "", 0, 10, 0, 0, 300, 200);
    HWND yes = MakeChild(group, "BUTTON", "&Ja zu Allem", BS_PUSHBUTTON, 11, 10, 10, 90, 24);
    HWND no = MakeChild(owner, "BUTTON", "&Nein", BS_PUSHBUTTON, 12, 10, 220, 90, 24);
    EXPECT_EQ(FindButton(owner, "Ja zu Allem"), yes);
    EXPECT_EQ(FindButton(owner, "&Ja zu Allem"), yes);
    EXPECT_EQ(FindButton(owner, "Ja"), nullptr) << "a label is matched whole";
    EXPECT_EQ(FindButton(owner, "Nein"), no);
    EnableWindow(no, FALSE);
    EXPECT_EQ(FindButton(owner, "Nein"), nullptr) << "disabled";
    EnableWindow(no, TRUE);
    ShowWindow(no, SW_HIDE);
    EXPECT_EQ(FindButton(owner, "Nein"), nullptr) << "hidden";
    EXPECT_EQ(Descendants(owner), (std::vector<HWND>{group, yes, no}));
}

// The question is what the visible static texts say, in their order; icons, empty and hidden
// statics and other controls say nothing.
TEST_F(WindowReadingTest, StaticTextsOneLineEach) {
    MakeChild(owner, "STATIC", "Eins", SS_LEFT, -1, 10, 10, 200, 20);
    MakeChild(owner, "STATIC", "#32516", SS_ICON, -1, 10, 40, 32, 32);
    MakeChild(owner, "STATIC", "", SS_LEFT, -1, 10, 80, 200, 20);
    ShowWindow(MakeChild(owner, "STATIC", "Versteckt", SS_LEFT, -1, 10, 110, 200, 20), SW_HIDE);
    MakeChild(owner, "BUTTON", "Knopf", BS_PUSHBUTTON, 20, 10, 140, 90, 24);
    MakeChild(owner, "STATIC", "Zwei", SS_LEFT, -1, 10, 170, 200, 20);
    EXPECT_EQ(StaticTexts(owner), "Eins\nZwei");
    EXPECT_EQ(DecliningButton(owner), 0) << "none of Abbrechen, Nein, OK";
}

}  // namespace
