/*
 * Turns a described answer into the clicks, keys and typing that give it in the dialog, and
 * chooses the answer that declines a prompt. CheckAnswer comes first: InputOf has no way to report
 * an error, so it counts on input lines that parse and on a result that ButtonOf has a label for.
 * Both go through ParseInput, so the lines that are checked are read the same way when they are
 * used.
 */
#include "support/prompt_input.h"

#include "platform/user/virtual_keys.h"

namespace testsupport {

namespace {

using platform::responder::Action;
using platform::responder::Command;
using platform::responder::Script;

Command Click(const std::string& label) {
    Command command;
    command.action = Action::Click;
    command.text = label;
    command.source = "click " + label;
    return command;
}

Command Press(int key, bool shift, const char* name) {
    Command command;
    command.action = Action::Key;
    command.stroke.key = platform::user::KeyOfVirtualKey(key);
    command.stroke.shift = shift;
    command.text = name;
    command.source = std::string("key ") + name;
    return command;
}

Command Type(const std::string& text) {
    Command command;
    command.action = Action::Type;
    command.text = text;
    command.source = "type (" + std::to_string(text.size()) + " characters)";
    return command;
}

// The label of a message box's button, as the German Windows 3.1 labels it; null for an id
// that names no button.
const char* BoxButtonLabel(int id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDCANCEL:
        case IDABORT:
            return "Abbrechen";
        case IDRETRY:
            return "Wiederholen";
        case IDIGNORE:
            return "Ignorieren";
        case IDYES:
            return "Ja";
        case IDNO:
            return "Nein";
        default:
            return nullptr;
    }
}

// The label of the button that gives the answer's result, or null when there is none.
const char* ButtonOf(const PromptAnswer& answer) {
    // The same number means different things from prompt to prompt: 0 is "Abbrechen" for a
    // password, "Ja" for an overwrite and "Weiter" for kConfirmCancel, where 1 is "Abbrechen".
    switch (answer.prompt) {
        case Prompt::kForDisk:
        case Prompt::kPartLocation:
        case Prompt::kPassword:
            return answer.result == 1 ? "OK" : answer.result == 0 ? "Abbrechen" : nullptr;
        case Prompt::kOverwrite:
            return answer.result == 0   ? "Ja"
                   : answer.result == 1 ? "Nein"
                   : answer.result == 2 ? "Ja zu Allem"
                                        : nullptr;
        case Prompt::kConfirmCancel:
            return answer.result == 1 ? "Abbrechen" : answer.result == 0 ? "Weiter" : nullptr;
        case Prompt::kMessageBox:
            return BoxButtonLabel(answer.result);
    }
    return nullptr;
}

}  // namespace

ParsedInput ParseInput(const std::string& lines) {
    platform::responder::ParseResult parsed = platform::responder::ParseScript(lines);
    if (!parsed.ok) return {{}, parsed.error};
    // Refused here, so that a script returned without an error holds steps only.
    if (!parsed.script.rules.empty()) return {{}, "rules ('on', 'once') cannot answer a prompt"};
    return {std::move(parsed.script), {}};
}

std::string CheckAnswer(const PromptAnswer& answer) {
    if (answer.prompt == Prompt::kMessageBox && answer.caption.empty())
        return "a message box answer needs the box's caption";
    // The before lines are checked even when empty; the input lines only when the answer has them.
    for (const std::string* lines : {&answer.before, answer.input ? &*answer.input : nullptr}) {
        if (!lines) continue;
        const ParsedInput parsed = ParseInput(*lines);
        if (!parsed.error.empty()) return "responder lines \"" + *lines + "\": " + parsed.error;
    }
    // Own input lines need no button, so the result is tested only without them: an overwrite
    // answer of 3 is refused, 2 clicks "Ja zu Allem".
    if (!answer.input && !ButtonOf(answer))
        return "no button gives the result " + std::to_string(answer.result);
    return {};
}

Script InputOf(const PromptAnswer& answer) {
    // Input lines replace the steps derived from result and text entirely.
    if (answer.input) return ParseInput(*answer.input).script;
    Script script;
    const bool ok = answer.result == 1;
    if (answer.prompt == Prompt::kPartLocation && ok && answer.text) {
        // From OK, where the focus starts, back to the edit, which selects the whole path.
        script.steps.push_back(Press(VK_TAB, true, "Shift+Tab"));
        // Typing nothing would leave the selected path in place, so an empty text needs Delete. An
        // answer with no text at all skips this block and accepts the path already shown.
        script.steps.push_back(answer.text->empty() ? Press(VK_DELETE, false, "Delete")
                                                    : Type(*answer.text));
    }
    if (answer.prompt == Prompt::kPassword && ok && answer.text && !answer.text->empty())
        script.steps.push_back(Type(*answer.text));  // the edit has the focus
    // The click goes last because it ends the dialog; text has to be in the edit by then.
    script.steps.push_back(Click(ButtonOf(answer)));
    return script;
}

// Result 0 declines except in two cases: for an overwrite it would be "Ja", so 1 ("Nein") is
// taken, and a message box returns button ids, so the dialog is asked which buttons it has, Cancel
// before No. The caption is copied because CheckAnswer refuses a message box answer without one.
PromptAnswer DecliningAnswer(const PromptCall& call, HWND dialog) {
    PromptAnswer answer{.prompt = call.prompt, .result = 0, .caption = call.caption};
    if (call.prompt == Prompt::kOverwrite) answer.result = 1;
    if (call.prompt == Prompt::kMessageBox) {
        answer.result = GetDlgItem(dialog, IDCANCEL) ? IDCANCEL
                        : GetDlgItem(dialog, IDNO)   ? IDNO
                                                     : IDOK;
    }
    return answer;
}

}  // namespace testsupport
