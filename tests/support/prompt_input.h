// The input that gives an answer to a prompt: responder steps, as a user would act.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

#include "platform/responder/script.h"
#include "support/prompt_script.h"

namespace testsupport {

// The steps of responder lines (UTF-8, platform/responder/script.h), or the parser's error.
struct ParsedInput {
    platform::responder::Script script;
    std::string error;  // empty when the lines are good
};
ParsedInput ParseInput(const std::string& lines);

// Why an answer cannot be given ("" when it can): a result the prompt has no button for, a
// message box without a caption, responder lines with an error or with rules.
std::string CheckAnswer(const PromptAnswer& answer);

// The steps that give the answer in dialog: its own `input` lines, or the keys and typing of its
// text and a click on the button of its result; the error when dialog has no such button.
ParsedInput InputOf(const PromptAnswer& answer, HWND dialog);

// The answer of a user who declines the prompt shown in dialog.
PromptAnswer DecliningAnswer(const PromptCall& call, HWND dialog);

}  // namespace testsupport
