/*
 * Turns a scripted answer into the input steps that give it to an open dialog. CheckAnswer tests
 * an answer before a dialog is involved, and InputOf later builds the steps against the real
 * window, where a missing button can still turn up. Both go through ButtonOf for the button id and
 * ParseInput for responder lines, so they agree on what is valid. Errors come back as text, empty
 * on success, and the caller decides what to do with them.
 */
#include "support/prompt_input.h"

#include "platform/controls/window_reading.h"
#include "platform/responder/responder.h"
#include "platform/user/virtual_keys.h"
#include "resources/resources.h"

namespace testsupport {

namespace {

using platform::responder::Action;
using platform::responder::Command;
using platform::responder::Script;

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

// Whether id is one of the ids a message box's buttons have.
bool IsBoxButton(int id) {
    for (int button : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        if (id == button) return true;
    return false;
}

// The id of the button that gives the answer's result, or 0 when there is none.
int ButtonOf(const PromptAnswer& answer) {
    switch (answer.prompt) {
        case Prompt::kForDisk:
        case Prompt::kPartLocation:
        case Prompt::kPassword:
            // A result outside the prompt's choices gives 0, which CheckAnswer takes as no button:
            // 2 is rejected here, but means yes to all for the overwrite prompt.
            return answer.result == 1 ? IDOK : answer.result == 0 ? IDCANCEL : 0;
        case Prompt::kOverwrite:
            return answer.result == 0   ? IDC_YES
                   : answer.result == 1 ? IDC_NO
                   : answer.result == 2 ? IDC_YES_TO_ALL
                                        : 0;
        case Prompt::kConfirmCancel:
            return answer.result == 1 ? IDC_ABANDON : answer.result == 0 ? IDC_CONTINUE : 0;
        case Prompt::kMessageBox:
            return IsBoxButton(answer.result) ? answer.result : 0;
    }
    return 0;
}

}  // namespace

ParsedInput ParseInput(const std::string& lines) {
    platform::responder::ParseResult parsed = platform::responder::ParseScript(lines);
    if (!parsed.ok) return {{}, parsed.error};
    if (!parsed.script.rules.empty()) return {{}, "rules ('on', 'once') cannot answer a prompt"};
    return {std::move(parsed.script), {}};
}

std::string CheckAnswer(const PromptAnswer& answer) {
    if (answer.prompt == Prompt::kMessageBox && answer.caption.empty())
        return "a message box answer needs the box's caption";
    for (const std::string* lines : {&answer.before, answer.input ? &*answer.input : nullptr}) {
        if (!lines) continue;
        const ParsedInput parsed = ParseInput(*lines);
        if (!parsed.error.empty()) return "responder lines \"" + *lines + "\": " + parsed.error;
    }
    // Own input lines take the place of the button, so the result is not tested when they are
    // given.
    if (!answer.input && ButtonOf(answer) == 0)
        return "no button gives the result " + std::to_string(answer.result);
    return {};
}

ParsedInput InputOf(const PromptAnswer& answer, HWND dialog) {
    if (answer.input) return ParseInput(*answer.input);
    // A result that passed CheckAnswer can still fail here: IDNO is a known button id, but a box
    // that shows only OK has no such control.
    HWND button = GetDlgItem(dialog, ButtonOf(answer));
    if (!button)
        return {{}, "the dialog has no button with the id " + std::to_string(ButtonOf(answer))};
    Script script;
    const bool ok = answer.result == 1;
    // Typing an empty text would leave the selected path in place, so an empty answer presses
    // Delete; a missing text adds no step and keeps the path.
    if (answer.prompt == Prompt::kPartLocation && ok && answer.text) {
        // The focus starts in the edit, with the whole path selected.
        script.steps.push_back(answer.text->empty() ? Press(VK_DELETE, false, "Delete")
                                                    : Type(*answer.text));
    }
    if (answer.prompt == Prompt::kPassword && ok && answer.text && !answer.text->empty())
        script.steps.push_back(Type(*answer.text));                // the edit has the focus
    script.steps.push_back(platform::responder::ClickOn(button));  // found by its label
    return {std::move(script), {}};
}

PromptAnswer DecliningAnswer(const PromptCall& call, HWND dialog) {
    PromptAnswer answer{.prompt = call.prompt, .result = 0, .caption = call.caption};
    // For the overwrite prompt 0 means yes, so the default above would accept the overwrite; 1 is
    // no. For the abandon prompt 0 already means go on.
    if (call.prompt == Prompt::kOverwrite) answer.result = 1;
    if (call.prompt == Prompt::kMessageBox) {
        const int button = platform::controls::DecliningButton(dialog);
        answer.result = static_cast<int16_t>(button != 0 ? button : IDOK);
    }
    return answer;
}

}  // namespace testsupport
