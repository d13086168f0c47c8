/*
 * Turns the text of a script into steps and rules, or into one error message that begins with the
 * line number. ParseScript walks the text line by line and sends a rule line to ParseRule, which
 * cuts out its actions and hands them to ParseCommand, the same method that reads a step. Texts to
 * be matched or typed pass through WindowText into code page 1252, while file names stay in UTF-8.
 * The first line that fails ends the parse and empties the script, so a caller gets either the
 * whole script or none of it.
 */
#include "platform/responder/script.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "platform/codepages/code_pages.h"

namespace platform::responder {

using screen::Key;

namespace {

struct KeyName {
    const char* name;
    Key key;
};

// Keys by name; letters, digits and F1..F12 are read from the name itself.
constexpr KeyName kKeys[] = {
    {"Enter", Key::Enter},
    {"Escape", Key::Escape},
    {"Tab", Key::Tab},
    {"Space", Key::Space},
    {"Backspace", Key::Backspace},
    {"Delete", Key::Delete},
    {"Insert", Key::Insert},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
};

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which a plain char holding a non-ASCII byte can have.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns a view into the same characters, so the result lives no longer than the text behind it.
// A carriage return is not trimmed here; ParseScript takes it off the line first.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

Key BaseKey(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= '0' && c <= '9') return screen::DigitKey(c - '0');
        return screen::LetterKey(c);
    }
    // Single characters were dealt with above, so "F" alone is the letter. No name in kKeys begins
    // with F, so a short name that does can be turned down here without a look at the table.
    if (name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        const auto [end, status] =
            std::from_chars(name.data() + 1, name.data() + name.size(), number);
        // The number must fill the rest of the name and have no leading zero: "F12" gives 12,
        // while "F1x" and "F01" give no key.
        if (status == std::errc() && end == name.data() + name.size() && name[1] != '0')
            return screen::FunctionKey(number);
        return Key::None;
    }
    for (const KeyName& key : kKeys)
        if (SameIgnoringCase(name, key.name)) return key.key;
    return Key::None;
}

// Whole numbers of screen pixels, count of them separated by blanks.
bool ReadPixels(std::string_view text, int count, int* out) {
    text = Trim(text);
    for (int i = 0; i < count; ++i) {
        const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), out[i]);
        // The bounds hold for every number read. A value too large for an int is caught by status,
        // since from_chars then leaves out[i] as it was.
        if (status != std::errc() || end == text.data() || out[i] < 0 || out[i] > 32767)
            return false;
        const std::string_view after = text.substr(static_cast<size_t>(end - text.data()));
        // A blank must follow each number but the last, so "10,20" fails at the comma. What
        // follows the last number is left in text for the final check, which turns down "10 20 30"
        // when two are wanted.
        if (i + 1 < count && (after.empty() || (after.front() != ' ' && after.front() != '\t')))
            return false;
        text = Trim(after);
    }
    return text.empty();
}

// "ID TEXT": a control id, a blank and the rest; the id and where the text begins.
std::optional<size_t> ControlIdPrefix(std::string_view text, int& id) {
    int number = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A number that ends the text is no id: "expect 12" looks for the text 12, while "expect 12
    // OK" compares control 12 with OK. The id is written only on success, so the caller's value
    // survives a refusal.
    if (status != std::errc() || end == text.data() || end == text.data() + text.size())
        return std::nullopt;
    if (*end != ' ' && *end != '\t') return std::nullopt;
    id = number;
    return static_cast<size_t>(end - text.data());
}

// Splits s at the first occurrence of separator outside double quotes.
std::optional<size_t> FindOutsideQuotes(std::string_view s, std::string_view separator) {
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        // Steps over an escaped character, so that \" inside quotes does not end them. Outside
        // quotes a backslash is an ordinary character.
        if (quoted && s[i] == '\\' && i + 1 < s.size()) {
            ++i;
        } else if (s[i] == '"') {
            // A quote left open hides every separator after it.
            quoted = !quoted;
        } else if (!quoted && s.substr(i, separator.size()) == separator) {
            return i;
        }
    }
    return std::nullopt;
}

// Parses one line and keeps its first error. It holds a view of the line, so the script's text
// must outlive it; the commands and rules it fills get their own copies of the source.
class LineParser {
public:
    LineParser(int line, std::string_view source) : line_(line), source_(source) {}

    const std::string& Error() const { return error_; }

    // Returns false so that a parsing method can record the reason and give up in one return
    // statement.
    bool Fail(std::string reason) {
        error_ = "line " + std::to_string(line_) + ": " + reason;
        return false;
    }

    // A text argument: quoted or the trimmed rest, in UTF-8.
    bool TextArgument(std::string_view raw, std::string& out) {
        raw = Trim(raw);
        out.clear();
        if (raw.empty() || raw.front() != '"') {
            out.assign(raw);
            return true;
        }
        size_t i = 1;
        for (; i < raw.size() && raw[i] != '"'; ++i) {
            // A backslash takes the next character as it stands, whatever it is: "a\"b" in quotes
            // yields a"b. Unquoted text was copied above with its backslashes untouched.
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
            out.push_back(raw[i]);
        }
        // The loop stops at the closing quote or at the end of the text; reaching the end means no
        // closing quote was found.
        if (i >= raw.size()) return Fail("a quoted text has no closing quote");
        if (i + 1 != raw.size()) return Fail("text after the closing quote");
        return true;
    }

    // The same, converted to code page 1252 as the windows hold their texts.
    bool WindowText(std::string_view raw, std::string& out) {
        std::string utf8;
        if (!TextArgument(raw, utf8)) return false;
        std::optional<std::string> encoded =
            codepages::EncodeFromUtf8(utf8, codepages::CodePage::Ansi1252);
        // The message quotes the UTF-8 form, as there is no encoded one to show. An empty text is
        // accepted here, and callers that need one check for it themselves.
        if (!encoded) return Fail("\"" + utf8 + "\" has characters that code page 1252 lacks");
        out = std::move(*encoded);
        return true;
    }

    // One command (a step or a rule's action): verb and argument.
    bool ParseCommand(std::string_view text, Command& command, bool inRule) {
        text = Trim(text);
        const size_t blank = text.find_first_of(" \t");
        const std::string_view verb = text.substr(0, blank);
        const std::string_view rest =
            blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
        command.line = line_;
        command.source.assign(source_);
        if (verb == "wait" || verb == "expect" || verb == "expect-not") {
            if (inRule) return Fail("'" + std::string(verb) + "' cannot be a rule's action");
            command.action = verb == "wait"     ? Action::Wait
                             : verb == "expect" ? Action::Expect
                                                : Action::ExpectNot;
            const std::string_view argument = Trim(rest);
            if (command.action == Action::Expect) {
                // Tried for 'expect' alone. In quotes, "12 OK" begins with a quote and not a
                // digit, so it falls through to the search for a text. The control form returns
                // before the check for an empty text, because an empty control is a valid thing to
                // expect.
                if (const std::optional<size_t> at = ControlIdPrefix(argument, command.id)) {
                    command.action = Action::ExpectControl;
                    return WindowText(argument.substr(*at), command.text);
                }
            }
            if (!WindowText(argument, command.text)) return false;
            if (command.text.empty()) return Fail("'" + std::string(verb) + "' needs a text");
            return true;
        }
        if (verb == "click-at" || verb == "drag") {
            const bool drag = verb == "drag";
            command.action = drag ? Action::Drag : Action::ClickAt;
            // Starts at zero so that 'click-at', which fills two of the four, leaves x2 and y2 at
            // 0.
            int points[4] = {};
            if (!ReadPixels(rest, drag ? 4 : 2, points))
                return Fail(drag ? "'drag' needs X1 Y1 X2 Y2 (screen pixels)"
                                 : "'click-at' needs X and Y (screen pixels)");
            command.x = points[0];
            command.y = points[1];
            command.x2 = points[2];
            command.y2 = points[3];
            return true;
        }
        if (verb == "click") {
            command.action = Action::Click;
            if (!WindowText(rest, command.text)) return false;
            if (command.text.empty()) return Fail("'click' needs a button's label");
            return true;
        }
        if (verb == "type") {
            command.action = Action::Type;
            if (!WindowText(rest, command.text)) return false;
            if (command.text.empty()) return Fail("'type' needs a text");
            return true;
        }
        if (verb == "settext") {
            command.action = Action::SetText;
            std::string_view args = Trim(rest);
            const size_t end = args.find_first_of(" \t");
            const std::string_view number = args.substr(0, end);
            const auto [next, status] =
                std::from_chars(number.data(), number.data() + number.size(), command.id);
            if (number.empty() || status != std::errc() || next != number.data() + number.size())
                return Fail("'settext' needs a control id (a number) before the text");
            // With nothing after the id the text is empty and still valid: "settext 5" sets
            // control 5 to an empty text.
            return WindowText(
                end == std::string_view::npos ? std::string_view{} : args.substr(end + 1),
                command.text);
        }
        if (verb == "key") {
            command.action = Action::Key;
            const std::string_view name = Trim(rest);
            if (!KeyByName(name, command.stroke))
                return Fail("unknown key '" + std::string(name) + "'");
            command.text.assign(name);
            return true;
        }
        if (verb == "shot") {
            command.action = Action::Shot;
            // Not WindowText: a file name is not compared with a window's text, so it may hold
            // characters outside code page 1252.
            if (!TextArgument(rest, command.text)) return false;
            if (command.text.empty()) return Fail("'shot' needs a file name");
            return true;
        }
        // Reached through a rule with an empty action, such as one whose line ends in ';'.
        // ParseScript skips blank lines, so a step has a verb by the time it gets here.
        if (verb.empty()) return Fail("an action is missing");
        return Fail("unknown command '" + std::string(verb) + "'");
    }

    bool ParseRule(std::string_view text, bool once, Rule& rule) {
        rule.once = once;
        rule.line = line_;
        rule.source.assign(source_);
        // Takes the first arrow outside quotes: in on "a->b" -> key Enter the text is a->b and the
        // actions begin after the second arrow.
        const std::optional<size_t> arrow = FindOutsideQuotes(text, "->");
        if (!arrow)
            return Fail(std::string(once ? "'once'" : "'on'") +
                        " needs '->' between the text and its actions");
        if (!WindowText(text.substr(0, *arrow), rule.text)) return false;
        if (rule.text.empty()) return Fail("a rule needs a text to look for");
        std::string_view actions = text.substr(*arrow + 2);
        // Takes one action per pass, so a rule that parses has at least one. "click OK; key Enter"
        // is cut into "click OK" and " key Enter", whose leading blank ParseCommand trims.
        while (true) {
            const std::optional<size_t> semicolon = FindOutsideQuotes(actions, ";");
            Command action;
            if (!ParseCommand(actions.substr(0, semicolon.value_or(std::string_view::npos)), action,
                              true))
                return false;
            rule.actions.push_back(std::move(action));
            if (!semicolon) break;
            actions.remove_prefix(*semicolon + 1);
        }
        return true;
    }

private:
    int line_;
    std::string_view source_;
    std::string error_;
};

}  // namespace

// Peels prefixes off the front, in any order and with repeats allowed, and leaves the rest to
// BaseKey: "Ctrl+Shift+Tab" sets two flags and then looks up Tab. On failure the stroke may
// already hold some flags, so check the result before using it.
bool KeyByName(std::string_view name, KeyStroke& stroke) {
    stroke = {};
    // A plus at the very end is not taken as a prefix's, so something is left after each removal.
    // "Ctrl+" therefore stays whole and is found to be no key.
    for (size_t plus = name.find('+'); plus != std::string_view::npos && plus + 1 < name.size();
         plus = name.find('+')) {
        const std::string_view modifier = name.substr(0, plus);
        if (SameIgnoringCase(modifier, "Shift"))
            stroke.shift = true;
        else if (SameIgnoringCase(modifier, "Ctrl"))
            stroke.control = true;
        else if (SameIgnoringCase(modifier, "Alt"))
            stroke.alt = true;
        else
            return false;
        name.remove_prefix(plus + 1);
    }
    stroke.key = BaseKey(name);
    return stroke.key != Key::None;
}

// An action added to the enum counts as no input until it is listed here, and the responder would
// then go on with further steps in the same round.
bool GivesInput(Action action) {
    switch (action) {
        case Action::Click:
        case Action::ClickAt:
        case Action::Drag:
        case Action::Type:
        case Action::Key:
            return true;
        default:
            return false;
    }
}

ParseResult ParseScript(std::string_view text) {
    ParseResult result;
    // Some editors put a UTF-8 byte order mark at the start; left in place it would become part of
    // the first verb.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int timeout = 0;
    int lineNumber = 0;
    size_t position = 0;
    while (position < text.size()) {
        // Counts blank and comment lines too, so that the number in an error matches the line in
        // the file.
        ++lineNumber;
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(position, end - position);
        // After a last line without a newline this lies one past the end of the text, which ends
        // the loop.
        position = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        LineParser parser(lineNumber, trimmed);
        const size_t blank = trimmed.find_first_of(" \t");
        const std::string_view verb = trimmed.substr(0, blank);
        const std::string_view rest =
            blank == std::string_view::npos ? std::string_view{} : trimmed.substr(blank + 1);
        bool ok;
        if (verb == "on" || verb == "once") {
            Rule rule;
            ok = parser.ParseRule(rest, verb == "once", rule);
            if (ok) result.script.rules.push_back(std::move(rule));
        } else if (verb == "timeout") {
            const std::string_view number = Trim(rest);
            int seconds = 0;
            const auto [next, status] =
                std::from_chars(number.data(), number.data() + number.size(), seconds);
            // The upper bound also keeps the product in range: 86400 * 1000 is 86,400,000, which
            // fits an int.
            ok = !number.empty() && status == std::errc() &&
                 next == number.data() + number.size() && seconds > 0 && seconds <= 86400;
            if (ok)
                timeout = seconds * 1000;
            else
                parser.Fail("'timeout' needs a number of seconds (1 to 86400)");
        } else {
            Command step;
            ok = parser.ParseCommand(trimmed, step, false);
            // The value is the one in force at this line; a later 'timeout' does not change
            // earlier steps. Before the first one it is 0, which selects the responder's default.
            // The actions of rules are not given it and keep 0.
            step.timeout_ms = timeout;
            if (ok) result.script.steps.push_back(std::move(step));
        }
        if (!ok) {
            result.error = parser.Error();
            result.script = {};
            return result;
        }
    }
    result.ok = true;
    return result;
}

}  // namespace platform::responder
