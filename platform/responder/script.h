// The scripted responder's language: a text file in UTF-8, one command a line.
//
//   wait CAPTION           the active window has this caption
//   expect TEXT            the active window shows TEXT (caption, a control's text or drawn text)
//   click LABEL            press the button labelled LABEL ('&' ignored) in the active window
//   settext ID TEXT        give the control with this id in the active window the text
//   type TEXT              type the characters
//   key NAME               press a key: Enter, Escape, Tab, Shift+Tab, Space, Alt+F4, Backspace,
//                          Delete, Up, Down, Left, Right, Home, End, PageUp, PageDown
//   shot FILE              write a PNG picture of the screen
//   timeout SECONDS        how long each following step may wait (else the responder's
//                          default, 10 s)
//   on TEXT -> ACTION; ACTION ...     whenever a window showing TEXT becomes active
//   once TEXT -> ACTION; ACTION ...   the same, only the first time
//
// Steps run in order, each waiting until it can act; rules hold from the start. A rule's actions
// are click, settext, type, key and shot. A text may be put in double quotes to keep blanks at
// its ends or a ';' or "->" in a rule (\" and \\ inside quotes). Empty lines and lines starting
// with '#' are ignored. Texts are compared in code page 1252, as the windows hold them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::responder {

enum class Action { Wait, Expect, Click, SetText, Type, Key, Shot };

struct KeyStroke {
    int key = 0;  // VK_*
    bool shift = false;
    bool alt = false;
};

struct Command {
    Action action = Action::Wait;
    std::string text;   // caption, text or label in code page 1252; for shot the file (UTF-8)
    int id = 0;         // settext: the control's id
    KeyStroke stroke;   // key
    int line = 0;       // line of the script
    std::string source; // the line as written (UTF-8), for messages
    int timeout_ms = 0;  // how long the step may wait; 0: the responder's default
};

struct Rule {
    bool once = false;
    std::string text;  // code page 1252
    std::vector<Command> actions;
    int line = 0;
    std::string source;
};

struct Script {
    std::vector<Command> steps;
    std::vector<Rule> rules;
};

struct ParseResult {
    bool ok = false;
    Script script;
    std::string error;  // "line N: ..." when not ok
};

ParseResult ParseScript(std::string_view text);

// The key of a name as the script writes it ("Shift+Tab"), case ignored; false when unknown.
bool KeyByName(std::string_view name, KeyStroke& stroke);

}  // namespace platform::responder
