// The prompts of ui/prompts.h, answered from the active PromptScript.
#include "support/prompt_script.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "startup/globals.h"
#include "ui/prompts.h"

namespace testsupport {
namespace {

PromptScript* active = nullptr;  // the script the prompts answer from

constexpr int kAnswerSize = 300;  // path and password buffers of the prompts

[[noreturn]] void Fail(const char* what, const PromptCall& call) {
    fprintf(stderr, "PromptScript: %s: %s(number %d, drive %d, text \"%s\")\n", what,
            PromptName(call.prompt), call.number, call.driveIndex, call.text.c_str());
    fflush(stderr);
    abort();
}

/* The answer a prompt gives when it is cancelled. */
int16_t CancelResult(Prompt prompt) {
    switch (prompt) {
        case Prompt::kOverwrite:
            return 1;  // Nein
        default:
            return 0;
    }
}

PromptAnswer Ask(const PromptCall& call) {
    if (active == nullptr) Fail("prompt called without a PromptScript", call);
    return active->Answer(call);
}

void CopyBounded(char* dst, const std::string& src) {
    const size_t n = src.size() < kAnswerSize - 1 ? src.size() : kAnswerSize - 1;
    memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

}  // namespace

const char* PromptName(Prompt prompt) {
    switch (prompt) {
        case Prompt::kForDisk:
            return "AskForDisk";
        case Prompt::kPartLocation:
            return "AskPartLocation";
        case Prompt::kPassword:
            return "AskPassword";
        case Prompt::kOverwrite:
            return "AskOverwrite";
        case Prompt::kConfirmCancel:
            return "ConfirmCancel";
    }
    return "?";
}

PromptScript::PromptScript() {
    if (active != nullptr) {
        fprintf(stderr, "PromptScript: a second script was made while one is active\n");
        abort();
    }
    active = this;
}

PromptScript::~PromptScript() {
    active = nullptr;
}

PromptScript& PromptScript::Then(PromptAnswer answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

PromptScript& PromptScript::Disk(int16_t result, std::function<void()> action) {
    return Then({Prompt::kForDisk, result, std::nullopt, std::move(action)});
}

PromptScript& PromptScript::PartLocation(int16_t result, std::optional<std::string> path,
                                         std::function<void()> action) {
    return Then({Prompt::kPartLocation, result, std::move(path), std::move(action)});
}

PromptScript& PromptScript::Password(int16_t result, std::string text) {
    return Then({Prompt::kPassword, result, std::move(text), {}});
}

PromptScript& PromptScript::Overwrite(int16_t answer) {
    return Then({Prompt::kOverwrite, answer, std::nullopt, {}});
}

PromptScript& PromptScript::ConfirmCancel(int16_t answer) {
    return Then({Prompt::kConfirmCancel, answer, std::nullopt, {}});
}

PromptAnswer PromptScript::Answer(const PromptCall& call) {
    calls_.push_back(call);
    if (answers_.empty()) {
        if (cancelUnscripted_) return {call.prompt, CancelResult(call.prompt), std::nullopt, {}};
        Fail("no scripted answer left", call);
    }
    PromptAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    if (answer.prompt != call.prompt) {
        fprintf(stderr, "PromptScript: the script expected %s next\n", PromptName(answer.prompt));
        Fail("prompt called out of order", call);
    }
    if (answer.action) answer.action();
    return answer;
}

}  // namespace testsupport

using testsupport::Prompt;
using testsupport::PromptCall;

int16_t AskForDisk(int16_t volumeNumber, int16_t driveIndex) {
    const auto answer = testsupport::Ask({Prompt::kForDisk, volumeNumber, driveIndex, {}});
    if (answer.result == 0) {
        cancelRequested = 1;
        return 0;
    }
    return 1;
}

int16_t AskPartLocation(char* path, int16_t partNumber, int16_t driveIndex) {
    const auto answer = testsupport::Ask({Prompt::kPartLocation, partNumber, driveIndex, path});
    if (answer.result == 0) return 0;
    if (answer.text) testsupport::CopyBounded(path, *answer.text);
    return 1;
}

int16_t AskPassword(const char* memberName, char* answer) {
    const auto scripted = testsupport::Ask({Prompt::kPassword, 0, 0, memberName});
    if (scripted.result == 0) {
        cancelRequested = 1;
        return 0;
    }
    testsupport::CopyBounded(answer, scripted.text.value_or(""));
    return 1;
}

int16_t AskOverwrite() {
    return testsupport::Ask({Prompt::kOverwrite, 0, 0, destPath}).result;
}

int16_t ConfirmCancel() {
    return testsupport::Ask({Prompt::kConfirmCancel, 0, 0, {}}).result ? 1 : 0;
}
