// The scripted responder: plays a script (script.h, which also says when each step acts)
// against the running program from the window manager's idle hook, acting through real input as
// a user would (mouse presses at a button's centre, keys, typed characters), so that the
// program sees what a user's actions produce. It works the same when the program is busy and
// pumps its messages with PeekMessage: the idle hook runs there too, so a script can act at
// every pump of a long operation.
//
// Rules fire when the active window comes to show their text: once each time a window
// showing it becomes active (or the active window begins to show it). 'once' rules fire only
// the first time. A rule takes precedence over the steps of the same round.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/responder/script.h"

namespace platform::responder {

struct Options {
    int step_timeout_ms = 10000;  // for steps the script gives no 'timeout'
    std::string shot_folder;      // where relative 'shot' files go ("" : the working folder)
    // Told of a failure, once. Left empty: the failure goes to stderr and the process ends
    // with exit code kFailureExitCode, as unattended runs want.
    std::function<void(const std::string& failure)> on_failure;
};

// The exit code of a process whose script failed (with the default failure handling); 3 and 4
// are taken by unattended runs (members failed, run cancelled).
inline constexpr int kFailureExitCode = 2;

enum class Status { Running, Done, Failed };

class Responder {
public:
    Responder(Script script, Options options);
    ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // Makes this responder the idle hook (until it is destroyed).
    void Install();
    // One idle call: a rule's actions or one step, if they can act now.
    void Tick();
    // The program has ended: steps still waiting fail the run.
    void Finish();

    Status CurrentStatus() const { return status_; }
    const std::string& Failure() const { return failure_; }  // in UTF-8
    size_t StepsDone() const { return next_; }

private:
    struct RuleState {
        bool held = false;      // the active window showed the text at the last call
        HWND window = nullptr;  // which window that was
        bool used = false;      // a 'once' rule that fired
    };

    bool FireRule();  // the actions of the first rule that fires; false when none does
    void RunSteps();  // the steps that can act now, up to the first that must wait or gave input
    bool TryStep(const Command& step);
    bool Act(const Command& command, std::string& error);
    void Fail(const std::string& reason);
    void WatchTheEnd(bool fired);
    int EndTimeout() const;

    Script script_;
    Options options_;
    std::vector<RuleState> rules_;
    size_t next_ = 0;
    bool stepStarted_ = false;
    DWORD stepStart_ = 0;
    Status status_ = Status::Running;
    std::string failure_;
    std::optional<DWORD> waitingSince_;  // all steps done: since when the program waits for input
    bool installed_ = false;
    bool ticking_ = false;
};

// Reads a script file and installs a responder for it; null with the reason in error when the
// file cannot be read or has an error.
std::unique_ptr<Responder> StartScript(const std::string& path, Options options,
                                       std::string* error);

// For the program's start: when the environment variable SFX_SCRIPT names a script file, starts
// it with the default failure handling (a script that cannot be read ends the process with
// kFailureExitCode too). Null when the variable is not set.
std::unique_ptr<Responder> StartScriptFromEnvironment();

// A step that clicks this button, found by its label as 'click' finds it.
Command ClickOn(HWND button);

// What a window shows: its caption, its controls' texts, the texts drawn into it and them, and
// the items of its system menu while that is open.
std::vector<std::string> TextsShownBy(HWND hwnd);

}  // namespace platform::responder
