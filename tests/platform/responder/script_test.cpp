/*
 * Checks how script text becomes steps and rules, and how key names become key strokes. Scripts
 * come in as UTF-8 and the texts in the result are in code page 1252, so the expected strings use
 * one byte where the input has two or three. Most tests parse one script and compare the result
 * with a table entry by entry. Errors are compared word for word, including the line number they
 * begin with.
 */
#include "platform/responder/script.h"

#include <gtest/gtest.h>

namespace platform::responder {

using screen::Key;

namespace {

TEST(ParseScript, StepsInOrder) {
    const ParseResult result = ParseScript(
        "\xEF\xBB\xBF# a comment\r\n"
        "wait Kalvero Selbstentpackendes Archiv\r\n"
        "\r\n"
        "expect   Die Datei wird \xC3\xBC"
        "berschrieben  \n"
        "click Weiter >\n"
        "settext 111 C:\\TEMP\\OUT\n"
        "settext 112\n"
        "type \"a; b \"\n"
        "  key shift+tab\n"
        "timeout 3\n"
        "shot out/welcome.png\n");
    ASSERT_TRUE(result.ok) << result.error;
    const auto& steps = result.script.steps;
    ASSERT_EQ(steps.size(), 8u);
    struct Want {
        Action action;
        const char* text;
        int line;
    };
    const Want want[] = {
        {Action::Wait, "Kalvero Selbstentpackendes Archiv", 2},
        {Action::Expect,
         "Die Datei wird \xFC"
         "berschrieben",
         4},
        {Action::Click, "Weiter >", 5},
        {Action::SetText, "C:\\TEMP\\OUT", 6},
        {Action::SetText, "", 7},
        {Action::Type, "a; b ", 8},
        {Action::Key, "shift+tab", 9},
        {Action::Shot, "out/welcome.png", 11},
    };
    // The size was asserted to be 8 before, the length of the table, so want[i] stays within it.
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].action, want[i].action) << "step " << i;
        EXPECT_EQ(steps[i].text, want[i].text) << "step " << i;
        EXPECT_EQ(steps[i].line, want[i].line) << "step " << i;
    }
    EXPECT_EQ(steps[3].id, 111);
    EXPECT_EQ(steps[4].id, 112);
    EXPECT_EQ(steps[6].stroke.key, Key::Tab);
    EXPECT_TRUE(steps[6].stroke.shift);
    EXPECT_EQ(steps[6].timeout_ms, 0) << "before 'timeout' the responder's default holds";
    // "timeout 3" holds for the steps after it and is stored in milliseconds. The key step before
    // it keeps 0.
    EXPECT_EQ(steps[7].timeout_ms, 3000);
    EXPECT_EQ(steps[2].source, "click Weiter >");
}

TEST(ParseScript, ChecksOfControlsAndAbsenceAndPointsOnTheScreen) {
    // A number with a text after it names a control: 103 becomes the id and the rest the text. A
    // number alone is a text to look for, and quotes keep "100 bytes" from being read as control
    // 100.
    const ParseResult result = ParseScript(
        "expect 103 C:\\TEMP\\NEU\n"
        "expect 103 \"\"\n"
        "expect \"100 bytes\"\n"
        "expect 100\n"
        "expect-not Entpackung Abbrechen\n"
        "click-at 12 340\n"
        "drag  5 6   70 80 \n");
    ASSERT_TRUE(result.ok) << result.error;
    const auto& steps = result.script.steps;
    ASSERT_EQ(steps.size(), 7u);
    struct Want {
        Action action;
        const char* text;
        int id;
    };
    // Steps without a control keep id 0, and the two that take points keep an empty text; their
    // coordinates are checked after the loop.
    const Want want[] = {
        {Action::ExpectControl, "C:\\TEMP\\NEU", 103},
        {Action::ExpectControl, "", 103},
        {Action::Expect, "100 bytes", 0},
        {Action::Expect, "100", 0},
        {Action::ExpectNot, "Entpackung Abbrechen", 0},
        {Action::ClickAt, "", 0},
        {Action::Drag, "", 0},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].action, want[i].action) << "step " << i;
        EXPECT_EQ(steps[i].text, want[i].text) << "step " << i;
        EXPECT_EQ(steps[i].id, want[i].id) << "step " << i;
    }
    EXPECT_EQ(steps[5].x, 12);
    EXPECT_EQ(steps[5].y, 340);
    EXPECT_EQ(steps[6].x, 5);
    EXPECT_EQ(steps[6].y, 6);
    EXPECT_EQ(steps[6].x2, 70);
    EXPECT_EQ(steps[6].y2, 80);
    EXPECT_TRUE(GivesInput(Action::ClickAt) && GivesInput(Action::Drag) && GivesInput(Action::Key));
    EXPECT_FALSE(GivesInput(Action::ExpectNot) || GivesInput(Action::SetText) ||
                 GivesInput(Action::Shot));
}

TEST(ParseScript, Rules) {
    // Semicolons separate the actions and the arrow ends the text to look for. Inside quotes both
    // are plain characters, so "x;->y" stays one action's text and "a -> b" one rule's text.
    const ParseResult result = ParseScript(
        "on \xC3\x9C"
        "berschreiben Confirmieren -> click Ja zu Allem\n"
        "once Zielordner -> click Ja; key Enter ; type \"x;->y\"\n"
        "on \"a -> b\" -> shot s.png\n");
    ASSERT_TRUE(result.ok) << result.error;
    const auto& rules = result.script.rules;
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_FALSE(rules[0].once);
    EXPECT_EQ(rules[0].text,
              "\xDC"
              "berschreiben Confirmieren");
    ASSERT_EQ(rules[0].actions.size(), 1u);
    EXPECT_EQ(rules[0].actions[0].text, "Ja zu Allem");
    EXPECT_TRUE(rules[1].once);
    ASSERT_EQ(rules[1].actions.size(), 3u);
    EXPECT_EQ(rules[1].actions[0].action, Action::Click);
    EXPECT_EQ(rules[1].actions[1].stroke.key, Key::Enter);
    EXPECT_EQ(rules[1].actions[2].text, "x;->y");
    EXPECT_EQ(rules[2].text, "a -> b");
    EXPECT_EQ(rules[2].line, 3);
    // Rules are kept apart from the steps, so a script made of rules alone has none.
    EXPECT_TRUE(result.script.steps.empty());
}

TEST(ParseScript, ErrorsNameTheLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait A\nclik OK\n", "line 2: unknown command 'clik'"},
        {"key Enter\nkey F13\n", "line 2: unknown key 'F13'"},
        {"\n\nsettext abc x\n", "line 3: 'settext' needs a control id (a number) before the text"},
        {"settext 12x y\n", "line 1: 'settext' needs a control id (a number) before the text"},
        {"wait\n", "line 1: 'wait' needs a text"},
        {"click\n", "line 1: 'click' needs a button's label"},
        {"type \"abc\n", "line 1: a quoted text has no closing quote"},
        {"type \"abc\" d\n", "line 1: text after the closing quote"},
        {"on OK click\n", "line 1: 'on' needs '->' between the text and its actions"},
        {"once -> click OK\n", "line 1: a rule needs a text to look for"},
        {"on X -> wait Y\n", "line 1: 'wait' cannot be a rule's action"},
        {"on X -> click A;\n", "line 1: an action is missing"},
        {"expect \xE2\x82\xAC \xE2\x98\x83\n",
         "line 1: \"\xE2\x82\xAC \xE2\x98\x83\" has characters that code page 1252 lacks"},
        {"timeout 0\n", "line 1: 'timeout' needs a number of seconds (1 to 86400)"},
        {"shot\n", "line 1: 'shot' needs a file name"},
        {"expect-not\n", "line 1: 'expect-not' needs a text"},
        {"on X -> expect-not Y\n", "line 1: 'expect-not' cannot be a rule's action"},
        {"click-at 10\n", "line 1: 'click-at' needs X and Y (screen pixels)"},
        {"click-at 10 -5\n", "line 1: 'click-at' needs X and Y (screen pixels)"},
        {"click-at 10 20 30\n", "line 1: 'click-at' needs X and Y (screen pixels)"},
        {"click-at 10x 20\n", "line 1: 'click-at' needs X and Y (screen pixels)"},
        {"drag 1 2 3\n", "line 1: 'drag' needs X1 Y1 X2 Y2 (screen pixels)"},
        {"key Meta+A\n", "line 1: unknown key 'Meta+A'"},
        {"key Alt+\n", "line 1: unknown key 'Alt+'"},
        {"key AB\n", "line 1: unknown key 'AB'"},
    };
    // The checks are EXPECTs and name the script, so one wrong message does not hide the cases
    // after it.
    for (const Case& c : cases) {
        const ParseResult result = ParseScript(c.script);
        EXPECT_FALSE(result.ok) << c.script;
        EXPECT_EQ(result.error, c.error) << c.script;
    }
}

TEST(ParseScript, EuroSignIsInCodePage1252) {
    const ParseResult result = ParseScript("type 5 \xE2\x82\xAC\n");
    ASSERT_TRUE(result.ok) << result.error;
    // Three bytes of UTF-8 become the single byte 0x80, the euro sign's place in code page 1252.
    EXPECT_EQ(result.script.steps[0].text, "5 \x80");
}

TEST(KeyByName, NamesAndModifiers) {
    struct Case {
        const char* name;
        Key key;
        bool shift, control, alt;
    };
    // Case does not matter in "alt+f4", and modifiers can be combined, as in Ctrl+Shift+Z. The
    // letter's own case sets no shift: "Alt+J" and "alt+n" both expect it to be false.
    const Case cases[] = {
        {"Enter", Key::Enter, false, false, false},
        {"Escape", Key::Escape, false, false, false},
        {"Tab", Key::Tab, false, false, false},
        {"Shift+Tab", Key::Tab, true, false, false},
        {"Space", Key::Space, false, false, false},
        {"Alt+F4", Key::F4, false, false, true},
        {"alt+f4", Key::F4, false, false, true},
        {"Backspace", Key::Backspace, false, false, false},
        {"Up", Key::Up, false, false, false},
        {"Down", Key::Down, false, false, false},
        {"PageUp", Key::PageUp, false, false, false},
        {"PageDown", Key::PageDown, false, false, false},
        {"Left", Key::Left, false, false, false},
        {"Right", Key::Right, false, false, false},
        {"Home", Key::Home, false, false, false},
        {"End", Key::End, false, false, false},
        {"Delete", Key::Delete, false, false, false},
        {"Insert", Key::Insert, false, false, false},
        {"F1", Key::F1, false, false, false},
        {"F12", Key::F12, false, false, false},
        {"Alt+Space", Key::Space, false, false, true},
        {"Alt+J", Key::J, false, false, true},
        {"alt+n", Key::N, false, false, true},
        {"Ctrl+C", Key::C, false, true, false},
        {"Ctrl+Shift+Z", Key::Z, true, true, false},
        {"7", Key::Digit7, false, false, false},
    };
    for (const Case& c : cases) {
        // A new stroke for each case, so that a modifier set by one name can't be mistaken for the
        // result of the next.
        KeyStroke stroke;
        ASSERT_TRUE(KeyByName(c.name, stroke)) << c.name;
        EXPECT_EQ(stroke.key, c.key) << c.name;
        EXPECT_EQ(stroke.shift, c.shift) << c.name;
        EXPECT_EQ(stroke.control, c.control) << c.name;
        EXPECT_EQ(stroke.alt, c.alt) << c.name;
    }
    KeyStroke stroke;
    // Near misses have to be refused as a whole: numbers outside F1 to F12, a leading zero as in
    // F01, a modifier without a key, a known name with a letter too many and the empty name.
    for (const char* unknown : {"F0", "F13", "F01", "Win+A", "Ctrl+", "+", "Enterr", ""})
        EXPECT_FALSE(KeyByName(unknown, stroke)) << unknown;
}

}  // namespace
}  // namespace platform::responder
