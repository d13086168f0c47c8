// The queue of answers and the idle hook that gives them to the dialogs on the screen.
#include "support/prompt_script.h"

#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "platform/responder/responder.h"
#include "platform/user/idle_hook.h"
#include "support/program_windows.h"
#include "support/prompt_input.h"
#include "support/prompt_reading.h"

namespace testsupport {

// The dialog being answered: first its answer's `before` lines, then, once they are through,
// the action and the answer's own input, each played by a responder of its own.
struct OpenPrompt {
    HWND window = nullptr;
    PromptCall call;
    PromptAnswer answer;
    std::unique_ptr<platform::responder::Responder> responder;
    bool answering = false;  // the responder plays the answer (not the `before` lines)
    DWORD since = 0;         // when the dialog was found
};

namespace {

PromptScript* activeScript = nullptr;  // the script the dialogs are answered from

constexpr DWORD kPromptTimeoutMs = 10000;  // for answering a dialog, and for it to close

[[noreturn]] void Fail(const std::string& what, const PromptCall* call) {
    fprintf(stderr, "PromptScript: %s%s%s\n", what.c_str(), call ? ": " : "",
            call ? Describe(*call).c_str() : "");
    fflush(stderr);
    abort();
}

std::unique_ptr<platform::responder::Responder> Play(platform::responder::Script script,
                                                     const PromptCall& call) {
    platform::responder::Options options;
    options.step_timeout_ms = static_cast<int>(kPromptTimeoutMs);
    options.shot_folder = OutputFolder();
    options.on_failure = [call](const std::string& message) { Fail(message, &call); };
    return std::make_unique<platform::responder::Responder>(std::move(script), options);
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
        case Prompt::kMessageBox:
            return "MessageBox";
    }
    return "?";
}

namespace {

bool refusing = false;  // RefuseUnscriptedDialogs is in force

/* The idle hook while no script is active: a dialog that comes up has nobody to answer it. */
void RefuseDialog() {
    HWND active = GetActiveWindow();
    if (!IsDialogWindow(active)) return;
    const PromptCall call = ReadPrompt(active);
    Fail("a dialog came up with no PromptScript to answer it", &call);
}

}  // namespace

void RefuseUnscriptedDialogs() {
    refusing = true;
    if (activeScript == nullptr) platform::user::SetIdleHook(RefuseDialog);
}

PromptScript::PromptScript() {
    if (activeScript != nullptr) Fail("a second script was made while one is active", nullptr);
    activeScript = this;
    windows_ = std::make_unique<ProgramWindows>();
    platform::user::SetIdleHook([this] { OnIdle(); });
}

PromptScript::~PromptScript() {
    platform::user::SetIdleHook(refusing ? std::function<void()>(RefuseDialog) : nullptr);
    if (open_) {
        ADD_FAILURE() << "PromptScript: the dialog closed before its answer was given: "
                      << Describe(open_->call);
    }
    open_.reset();
    windows_.reset();
    activeScript = nullptr;
}

PromptScript& PromptScript::Then(PromptAnswer answer) {
    const std::string problem = CheckAnswer(answer);
    if (!problem.empty()) Fail(std::string(PromptName(answer.prompt)) + ": " + problem, nullptr);
    answers_.push_back(std::move(answer));
    return *this;
}

PromptScript& PromptScript::Disk(int16_t result, std::function<void()> action) {
    return Then({.prompt = Prompt::kForDisk, .result = result, .action = std::move(action)});
}

PromptScript& PromptScript::PartLocation(int16_t result, std::optional<std::string> path,
                                         std::function<void()> action) {
    return Then({.prompt = Prompt::kPartLocation,
                 .result = result,
                 .text = std::move(path),
                 .action = std::move(action)});
}

PromptScript& PromptScript::Password(int16_t result, std::string text,
                                     std::function<void()> action) {
    return Then({.prompt = Prompt::kPassword,
                 .result = result,
                 .text = std::move(text),
                 .action = std::move(action)});
}

PromptScript& PromptScript::Overwrite(int16_t answer, std::function<void()> action) {
    return Then({.prompt = Prompt::kOverwrite, .result = answer, .action = std::move(action)});
}

PromptScript& PromptScript::ConfirmCancel(int16_t answer, std::function<void()> action) {
    return Then({.prompt = Prompt::kConfirmCancel, .result = answer, .action = std::move(action)});
}

PromptScript& PromptScript::Box(std::string caption, int16_t button, std::function<void()> action) {
    return Then({.prompt = Prompt::kMessageBox,
                 .result = button,
                 .action = std::move(action),
                 .caption = std::move(caption)});
}

// Called whenever the program's message loops find nothing to do: finds a dialog that has come
// up, or goes on with the one being answered.
void PromptScript::OnIdle() {
    HWND active = GetActiveWindow();
    if (open_) {
        Continue(active);
        return;
    }
    if (!IsDialogWindow(active)) return;
    if (active == answered_) {
        if (GetTickCount() - answeredAt_ > kPromptTimeoutMs)
            Fail("the dialog stayed open after its answer", &calls_.back());
        return;
    }
    Begin(active);
}

void PromptScript::Begin(HWND window) {
    calls_.push_back(ReadPrompt(window));
    open_ = std::make_unique<OpenPrompt>();
    open_->window = window;
    open_->call = calls_.back();
    open_->answer = NextAnswer(open_->call, window);
    open_->since = GetTickCount();
    if (open_->answer.before.empty()) {
        StartAnswer();
    } else {
        open_->responder = Play(ParseInput(open_->answer.before).script, open_->call);
    }
    Continue(window);
}

void PromptScript::StartAnswer() {
    open_->answering = true;
    if (open_->answer.action) open_->answer.action();
    ParsedInput input = InputOf(open_->answer, open_->window);
    if (!input.error.empty()) Fail(input.error, &open_->call);
    open_->responder = Play(std::move(input.script), open_->call);
}

// One step of the responder while the dialog is active. The action and the answer follow the
// `before` lines one idle call after their last step, when the input it made has been handled
// and painted; the dialog is left to close once its answer is given.
void PromptScript::Continue(HWND active) {
    if (!IsDialogWindow(open_->window))
        Fail("the dialog closed before its answer was given", &open_->call);
    if (GetTickCount() - open_->since > kPromptTimeoutMs)
        Fail("the dialog was not answered in time", &open_->call);
    if (active != open_->window) return;
    const auto done = [this] {
        return open_->responder->CurrentStatus() == platform::responder::Status::Done;
    };
    if (!open_->answering && done()) {
        StartAnswer();
        return;
    }
    if (!done()) open_->responder->Tick();
    if (!open_->answering || !done()) return;
    answered_ = open_->window;
    answeredAt_ = GetTickCount();
    open_.reset();
}

PromptAnswer PromptScript::NextAnswer(const PromptCall& call, HWND window) {
    if (chooser_) {
        if (std::optional<PromptAnswer> chosen = chooser_(call)) {
            const std::string problem = CheckAnswer(*chosen);
            if (!problem.empty()) Fail(std::string("the chosen answer: ") + problem, &call);
            return std::move(*chosen);
        }
    }
    for (const auto& [caption, button] : standing_) {
        if (call.prompt == Prompt::kMessageBox && call.caption == caption &&
            GetDlgItem(window, button) != nullptr) {
            return {.prompt = Prompt::kMessageBox, .result = button, .caption = caption};
        }
    }
    if (answers_.empty()) {
        if (cancelUnscripted_) return DecliningAnswer(call, window);
        Fail("no scripted answer left", &call);
    }
    PromptAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    const bool sameBox = answer.prompt != Prompt::kMessageBox || answer.caption == call.caption;
    if (answer.prompt != call.prompt || !sameBox) {
        Fail(std::string("the script expected ") + PromptName(answer.prompt) +
                 (answer.prompt == Prompt::kMessageBox ? " \"" + answer.caption + "\"" : "") +
                 " next",
             &call);
    }
    return answer;
}

}  // namespace testsupport
