// Scripted answers for the program's prompts (ui/prompts.h).
//
// The support library defines AskForDisk, AskPartLocation, AskPassword, AskOverwrite and
// ConfirmCancel. Each call takes the next answer of the active PromptScript, records the call
// with its arguments and answers as the real prompt would, side effects included: a cancelled
// disk or password prompt sets cancelRequested. A call with no script, with the script used up,
// or of another prompt than the next answer names, prints what was called and aborts, so the
// test fails loudly (unless the script is told to cancel unscripted prompts, for fuzzers).
//
//   testsupport::PromptScript script;
//   script.PartLocation(1, std::nullopt, [&] { CopyVolumeIntoPlace(); })  // OK, path unchanged
//         .PartLocation(0);                                               // Abbrechen
//   ... run the code under test ...
//   EXPECT_EQ(script.calls().size(), 2u);
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

enum class Prompt { kForDisk, kPartLocation, kPassword, kOverwrite, kConfirmCancel };

// "AskForDisk", "AskPartLocation", ...
const char* PromptName(Prompt prompt);

// One call of a prompt with its arguments as they came in.
struct PromptCall {
    Prompt prompt;
    int16_t number = 0;      // AskForDisk: volume number; AskPartLocation: part number
    int16_t driveIndex = 0;  // AskForDisk, AskPartLocation
    std::string text;        // AskPartLocation: the path it starts with; AskPassword: member name
};

// One scripted answer.
struct PromptAnswer {
    Prompt prompt;
    int16_t result = 1;               // the prompt's result (AskOverwrite: 0, 1 or 2)
    std::optional<std::string> text;  // AskPartLocation: the edited path (none: OK unedited);
                                      // AskPassword: the typed text (none: empty)
    std::function<void()> action;     // runs while the prompt is open, before it returns
};

class PromptScript {
  public:
    // Becomes the active script; only one may be active at a time.
    PromptScript();
    ~PromptScript();
    PromptScript(const PromptScript&) = delete;
    PromptScript& operator=(const PromptScript&) = delete;

    PromptScript& Then(PromptAnswer answer);
    PromptScript& Disk(int16_t result, std::function<void()> action = {});
    PromptScript& PartLocation(int16_t result, std::optional<std::string> path = std::nullopt,
                               std::function<void()> action = {});
    PromptScript& Password(int16_t result, std::string text = {});
    PromptScript& Overwrite(int16_t answer);
    PromptScript& ConfirmCancel(int16_t answer);

    // Answer prompts that have no scripted answer with their cancel result instead of aborting.
    void CancelUnscripted() { cancelUnscripted_ = true; }

    const std::vector<PromptCall>& calls() const { return calls_; }
    size_t unanswered() const { return answers_.size(); }

    // Used by the prompt definitions: records the call and hands out the next answer.
    PromptAnswer Answer(const PromptCall& call);

  private:
    std::deque<PromptAnswer> answers_;
    std::vector<PromptCall> calls_;
    bool cancelUnscripted_ = false;
};

}  // namespace testsupport
