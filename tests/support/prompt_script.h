// Answers for the program's prompts (ui/prompts.h) and its message boxes, given to the real
// dialogs as a user gives them: through the scripted responder, which clicks the buttons,
// presses keys and types into the edits with real input.
//
// A PromptScript is a queue of answers. While it lives it owns the window manager's idle hook:
// whenever a dialog becomes the active window, it records what the dialog shows (calls()),
// takes the next answer, plays the answer's `before` lines, runs its action and then gives the
// answer. A dialog with no answer left, or another one than the next answer names, prints what
// was shown and aborts the test (unless CancelUnscripted() is set, for fuzzers); so does a
// dialog that stays open after its answer or is not answered within 10 seconds. A dialog that
// closes before its answer is given fails the test.
//
// What the prompts need around them is made when a test has none of it: the window manager on
// a headless 640 x 480 screen, an owner window as hwndMain, and hInst with the program's
// resources (programResources) registered for it. What it made goes with the script.
//
//   testsupport::PromptScript script;
//   script.PartLocation(1, std::nullopt, [&] { CopyVolumeIntoPlace(); })  // OK, path unchanged
//         .Password(1, "Geheim")                                          // typed, then OK
//         .Overwrite(2)                                                   // "Ja zu Allem"
//         .Box("Entpackungs Fehler", IDNO)                                // the error question
//         .PartLocation(0);                                               // "Abbrechen"
//   ... run the code under test ...
//   EXPECT_EQ(script.Calls().size(), 5u);
//   EXPECT_EQ(script.Calls()[1].text, "BRIEF.TXT");  // the member asked for
//
// Answers are given as a user gives them: the part-location dialog is edited by Shift+Tab into
// the edit (which selects its text) and typing over it; the password is typed into the edit,
// which has the focus; then OK. A cancel presses "Abbrechen". `before` and `input` take the
// responder's own lines (platform/responder/script.h, UTF-8) for anything else:
//   {.prompt = Prompt::kPartLocation, .result = 0, .input = "key Escape"}     // cancel by Escape
//   {.prompt = Prompt::kOverwrite, .result = 2, .before = "key Escape\nshot overwrite.png"}
// Pictures ("shot") go to OutputFolder().
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

namespace testsupport {

class ProgramWindows;
struct OpenPrompt;

enum class Prompt {
    kForDisk,        // AskForDisk's message box
    kPartLocation,   // AskPartLocation: dialog 110
    kPassword,       // AskPassword: dialog 120
    kOverwrite,      // AskOverwrite: dialog 108
    kConfirmCancel,  // ConfirmCancel: dialog 107
    kMessageBox,     // any other message box, told apart by its caption
};

// "AskForDisk", "AskPartLocation", ..., "MessageBox"
const char* PromptName(Prompt prompt);

// What one dialog showed when it opened. Texts are code page 1252, as the windows hold them.
struct PromptCall {
    Prompt prompt = Prompt::kMessageBox;
    int16_t number = 0;        // kForDisk: the disk's number; kPartLocation: the part's number
    int16_t driveIndex = -1;   // kForDisk: the drive asked for (0 = A:); no other prompt shows one
    std::string text = {};     // kPartLocation: the path the edit starts with; kPassword: the
                               // member's name; kOverwrite: the path between the quotes;
                               // kMessageBox: the box's text
    std::string caption = {};  // the dialog's caption
    std::string message = {};  // its static texts, one line each: the question as shown
};

// One scripted answer.
struct PromptAnswer {
    Prompt prompt = Prompt::kMessageBox;
    // What the user chooses: 1 OK, 0 Abbrechen (kForDisk, kPartLocation, kPassword); 0 Ja,
    // 1 Nein, 2 Ja zu Allem (kOverwrite); 1 Abbrechen, 0 Weiter (kConfirmCancel); the button's
    // id, IDOK, IDCANCEL, IDYES, IDNO, ... (kMessageBox).
    int16_t result = 1;
    // kPartLocation: the text typed over the path (none: OK without editing; "" empties it);
    // kPassword: the text typed (none: nothing typed).
    std::optional<std::string> text = std::nullopt;
    std::function<void()> action =
        {};                    // runs while the dialog is open and active, before the answer
    std::string caption = {};  // kMessageBox: the caption the box must have
    std::string before = {};   // responder lines played first ("shot x.png", "key Escape")
    std::optional<std::string> input =
        std::nullopt;  // responder lines that answer instead of result and text
};

// Makes a dialog that comes up while no PromptScript is active end the test loudly (it prints
// what the dialog showed and aborts) instead of waiting for an answer that never comes. A
// fixture that runs the program calls it once the window manager runs; a PromptScript lifts it
// while it lives.
void RefuseUnscriptedDialogs();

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
    PromptScript& Password(int16_t result, std::string text = {},
                           std::function<void()> action = {});
    PromptScript& Overwrite(int16_t answer, std::function<void()> action = {});
    PromptScript& ConfirmCancel(int16_t answer, std::function<void()> action = {});
    // A message box with this caption, answered with the button of this id (IDYES, IDNO, ...).
    PromptScript& Box(std::string caption, int16_t button, std::function<void()> action = {});

    // Answer dialogs that have no scripted answer as a user who declines: Abbrechen (Nein for
    // the overwrite question, Weiter for the abandon question; for a message box Abbrechen,
    // else Nein, else OK) instead of aborting.
    void CancelUnscripted() { cancelUnscripted_ = true; }
    // Answer every message box with this caption that has this button with it, whenever it comes
    // and without a place in the queue (the error question of a walk whose failures a test
    // cannot foresee). A box of that caption without the button goes on to the queue.
    PromptScript& Always(std::string caption, int16_t button) {
        standing_.push_back({std::move(caption), button});
        return *this;
    }

    // Choose the answer of each dialog from what it shows, before the queue is looked at; a
    // dialog the chooser leaves (nullopt) goes on to the standing answers and the queue. For a
    // fuzzer, whose walks bring prompts in an order no queue can foresee.
    PromptScript& ChooseBy(std::function<std::optional<PromptAnswer>(const PromptCall&)> chooser) {
        chooser_ = std::move(chooser);
        return *this;
    }

    const std::vector<PromptCall>& Calls() const { return calls_; }
    size_t Unanswered() const { return answers_.size(); }

private:
    void OnIdle();
    void Begin(HWND window);
    void Continue(HWND active);
    void StartAnswer();
    PromptAnswer NextAnswer(const PromptCall& call, HWND window);

    std::unique_ptr<ProgramWindows> windows_;
    std::deque<PromptAnswer> answers_;
    std::vector<PromptCall> calls_;
    bool cancelUnscripted_ = false;
    std::vector<std::pair<std::string, int16_t>> standing_;  // Always: caption and button
    std::function<std::optional<PromptAnswer>(const PromptCall&)> chooser_;  // ChooseBy
    std::unique_ptr<OpenPrompt> open_;  // the dialog being answered
    HWND answered_ = nullptr;           // the dialog answered last, until it has closed
    DWORD answeredAt_ = 0;
};

}  // namespace testsupport
