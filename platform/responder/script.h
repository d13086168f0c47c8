// The scripted responder's language: a text file in UTF-8, one command a line.
//
// Steps, done in order:
//   wait CAPTION           the active window has this caption
//   expect TEXT            the active window shows TEXT: its caption, a control's text or a text
//                          drawn into it or its controls (a part of any of them is enough)
//   expect ID TEXT         the control with this id in the active window has exactly TEXT as its
//                          own text ('&' included); "" for an empty one. A text to look for that
//                          begins with a number and a blank is written in double quotes.
//   expect-not TEXT        the active window does not show TEXT (in the sense of expect)
//   click LABEL            press the button labelled LABEL ('&' ignored) in the active window,
//                          with the mouse at its centre
//   click-at X Y           press and release the left button at X, Y (screen pixels)
//   drag X1 Y1 X2 Y2       press the left button at X1, Y1, move to X2, Y2 and release it there
//   settext ID TEXT        give the control with this id in the active window the text
//   type TEXT              type the characters
//   key NAME               press and release a key: Enter, Escape, Tab, Space, Backspace, Delete,
//                          Insert, Up, Down, Left, Right, Home, End, PageUp, PageDown, F1..F12,
//                          a letter A..Z or a digit 0..9, after any of the prefixes Shift+,
//                          Ctrl+ and Alt+ (Shift+Tab, Alt+F4, Alt+Space, Alt+J, Ctrl+C)
//   shot FILE              write a PNG picture of the screen
//   timeout SECONDS        how long each following step may wait (else the responder's
//                          default, 10 s); not a step itself
//
// Rules, which hold from the start:
//   on TEXT -> ACTION; ACTION ...     whenever a window showing TEXT becomes active
//   once TEXT -> ACTION; ACTION ...   the same, only the first time
// A rule's actions are click, click-at, drag, settext, type, key and shot.
//
// When steps act: each waits until it can. wait, expect and expect-not until the active window
// is as they say; click until the active window has the button; settext until it has the
// control; click-at, drag, type and key until some window is active; shot until no visible
// window waits to be painted. The responder looks whenever the program looks for a message and
// finds none waiting (in GetMessage, in PeekMessage, also from inside a window procedure that
// pumps during long work, and in the window manager's own loops for menus and dragging). Each
// time it does first the actions of a rule that fires, or else every step that can act then,
// one after the other, until one must wait or one has given input (click, click-at, drag, type,
// key): the step after an input sees what the input did. A step that cannot act within its time
// fails the run, naming the step and what the screen showed. Once every step is done the program
// is to end: if it waits for input for the last step's time all the same, with no rule to
// answer what it shows, the run fails too.
//
// A text may be put in double quotes to keep blanks at its ends or a ';' or "->" in a rule (\"
// and \\ inside quotes). Empty lines and lines starting with '#' are ignored. Texts are compared
// in code page 1252, as the windows hold them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/screen.h"

namespace platform::responder {

enum class Action {
    Wait,
    Expect,
    ExpectControl,
    ExpectNot,
    Click,
    ClickAt,
    Drag,
    SetText,
    Type,
    Key,
    Shot
};

struct KeyStroke {
    screen::Key key = screen::Key::None;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

struct Command {
    Action action = Action::Wait;
    std::string text;    // caption, text or label in code page 1252; for shot the file (UTF-8)
    int id = 0;          // settext and expect ID: the control's id
    int x = 0, y = 0;    // click-at; drag's start (screen pixels)
    int x2 = 0, y2 = 0;  // drag's end
    KeyStroke stroke;    // key
    int line = 0;        // line of the script
    std::string source;  // the line as written (UTF-8), for failure reports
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

// The key of a name as the script writes it ("Shift+Tab", "alt+j"), case ignored; false when
// unknown.
bool KeyByName(std::string_view name, KeyStroke& stroke);

// Whether an action gives the program input (the round of steps ends after it).
bool GivesInput(Action action);

}  // namespace platform::responder
