#include "platform/runner/unattended.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/codepages/code_pages.h"
#include "platform/user/window.h"

namespace platform::runner {
namespace {

using responder::Action;
using responder::Command;

constexpr int kStepTimeoutMs = 30000;    // for a button to be there (a loaded machine)
constexpr uint32_t kStallMs = 60000;     // for what was answered to go away

UnattendedRun* watching = nullptr;  // the run whose subclass watches the wizard

std::string Utf8(const std::string& cp1252) {
    return codepages::DecodeToUtf8(cp1252, codepages::CodePage::Ansi1252);
}

std::string Oem850ToAnsi(std::string_view oem) {
    std::string ansi(oem);
    for (char& c : ansi) c = static_cast<char>(codepages::OemToAnsiChar(static_cast<uint8_t>(c)));
    return ansi;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

Command Step(Action action, std::string text, std::string source) {
    Command command;
    command.action = action;
    command.text = std::move(text);
    command.source = std::move(source);
    return command;
}

}  // namespace

UnattendedRun::UnattendedRun(UnattendedOptions options)
    : options_(std::move(options)),
      progress_(stderr, options_.progress),
      outcomes_([this](const std::string& line) { Say(line); }, options_.report) {}

UnattendedRun::~UnattendedRun() {
    if (watching == this) watching = nullptr;
}

void UnattendedRun::Say(const std::string& message) {
    progress_.Clear();
    // Messages carry member names from the archive: printed escaped.
    std::fprintf(stderr, "sfx: %s\n", codepages::PrintableText(message).c_str());
    std::fflush(stderr);
}

// The member's name below the destination, with '/' between folders, in UTF-8; the whole path
// when it does not lie below the destination.
std::string UnattendedRun::MemberName(const std::string& shownPath) const {
    std::string folder = Oem850ToAnsi(options_.destination);
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    std::string name = StartsWithIgnoringCase(shownPath, folder) ? shownPath.substr(folder.size()) : shownPath;
    for (char& c : name)
        if (c == '\\') c = '/';
    return Utf8(name);
}

// The wizard's procedure runs behind this one: the messages are looked at before the wizard
// handles them, while the status text they point to is valid.
LRESULT CALLBACK UnattendedRun::WatchWizard(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UnattendedRun* run = watching;
    if (!run) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == kProgressMessage) {
        run->SawProgress(wParam, lParam);
    } else if (message == kDoneMessage && wParam != 0) {
        run->outcomes_.WalkEnded();
    }
    return CallWindowProc(run->wizardProcedure_, hwnd, message, wParam, lParam);
}

void UnattendedRun::Watch(HWND wizard) {
    if (wizard_ == wizard) return;
    wizard_ = wizard;
    watching = this;
    const LONG own = user::LongFromProcedure(&UnattendedRun::WatchWizard);
    wizardProcedure_ = user::ProcedureFromLong(SetWindowLong(wizard, GWL_WNDPROC, own));
}

void UnattendedRun::SawProgress(WPARAM permille, LPARAM status) {
    const int value = static_cast<uint16_t>(permille);
    if (status == 0) {
        progress_.Update(value, nullptr);
        return;
    }
    const std::string text(reinterpret_cast<const char*>(status));
    std::string path;
    if (CopiedPath(text, &path)) outcomes_.Began(path, MemberName(path));
    progress_.Update(value, &text);
}

void UnattendedRun::Play(std::vector<Command> steps) {
    responder::Script script;
    script.steps = std::move(steps);
    responder::Options options;
    options.step_timeout_ms = kStepTimeoutMs;
    options.on_failure = [this](const std::string& message) {
        Say("the unattended run cannot go on: " + message);
        std::_Exit(kExitScriptFailed);
    };
    player_ = std::make_unique<responder::Responder>(std::move(script), std::move(options));
    player_->Tick();
}

void UnattendedRun::Press(std::string_view label) {
    Play({Step(Action::Click, std::string(label), "click " + std::string(label))});
}

void UnattendedRun::Tick() {
    // An answer's last input was given at the call before: the screen shows what it did.
    if (player_ && player_->CurrentStatus() != responder::Status::Running) player_.reset();
    if (player_) {
        player_->Tick();
        return;
    }
    HWND active = GetActiveWindow();
    HWND firstChild = active ? GetWindow(active, GW_CHILD) : nullptr;
    if (active == seenActive_ && firstChild == seenChild_) {
        CheckStall(active);
        return;
    }
    seenActive_ = active;
    seenChild_ = firstChild;
    waitingForChange_ = false;
    if (active) Answer(active);
}

// An answer was given and the screen still shows what it answered: the program did not take
// it. After a minute the run ends rather than wait for ever.
void UnattendedRun::CheckStall(HWND active) {
    if (!waitingForChange_ || GetTickCount() - answeredAt_ < kStallMs) return;
    const std::vector<std::string> texts = responder::TextsShownBy(active);
    std::string shown;
    for (const std::string& text : texts) shown += (shown.empty() ? "\"" : ", \"") + Utf8(text) + "\"";
    Say("the unattended run cannot go on: the program did not take the answer to " + shown);
    std::_Exit(kExitScriptFailed);
}

void UnattendedRun::Answer(HWND active) {
    const WindowReading reading = ReadProgramWindow(active);
    if (IsWizardWindow(active)) {
        Watch(active);
        AnswerPage(reading);
    } else {
        AnswerDialog(active, reading);
    }
    if (player_) {
        waitingForChange_ = true;
        answeredAt_ = GetTickCount();
    }
}

void UnattendedRun::AnswerPage(const WindowReading& reading) {
    switch (reading.kind) {
        case ProgramWindow::WelcomePage:
            Press(kNextLabel);
            break;
        case ProgramWindow::FolderPage:
            if (folderRefused_) {
                Press(kCancelLabel);
                break;
            }
            {
                Command setText = Step(Action::SetText, options_.destination, "settext the destination");
                setText.id = kIdFolderEdit;
                Play({setText, Step(Action::Click, std::string(kNextLabel), "click Weiter >")});
            }
            break;
        case ProgramWindow::ProgressPage:
            if (stopping_) Press(kCancelLabel);
            break;
        case ProgramWindow::FinishPage:
            finished_ = true;
            progress_.Clear();
            Press(kFinishLabel);
            break;
        default:
            break;
    }
}

void UnattendedRun::AnswerDialog(HWND dialog, const WindowReading& reading) {
    switch (reading.kind) {
        case ProgramWindow::CreateFolder:
            Press(kYesLabel);
            break;
        case ProgramWindow::FolderError:
            folderRefused_ = true;
            Say(options_.destinationHost + ": the program could not create this folder");
            Press(kOkLabel);
            break;
        case ProgramWindow::MemberError:
            outcomes_.Failed(reading.text, MemberErrorReason(reading.text));
            Press(kNoLabel);
            break;
        case ProgramWindow::MemberNotice:
            Press(kOkLabel);
            break;
        case ProgramWindow::Overwrite:
            AnswerOverwrite(reading);
            break;
        case ProgramWindow::Abandon:
            // Confirmed once: the extraction stops at its next check, while the pumping
            // around this question goes on and must not ask again.
            Press(stopping_ ? kCancelLabel : kContinueLabel);
            stopping_ = false;
            break;
        case ProgramWindow::Disk:
        case ProgramWindow::PartLocation:
            missingPart_ = reading.number;
            stopReason_ = "part " + std::to_string(reading.number) + " of the archive is missing";
            Say("part " + std::to_string(reading.number) + " of " + options_.archiveHost +
                " is missing: no file beside it carries that number");
            Press(kCancelLabel);
            break;
        case ProgramWindow::Password:
            AnswerPassword(reading);
            break;
        default:
            if (reading.kind == ProgramWindow::Other) {
                stopped_ = true;
                stopReason_ = "the run was stopped";
                Say("an unexpected question, declined: " + Utf8(reading.text));
                Decline(dialog);
            }
            break;
    }
}

// The password is typed once. A second question means that it did not fit; without a password
// there is nothing to type. Either way the run stops there: asking again could not help.
void UnattendedRun::AnswerPassword(const WindowReading& reading) {
    const std::string name = outcomes_.Current() ? *outcomes_.Current() : MemberName(reading.name);
    if (!options_.password) {
        Stop("the member is encrypted and no password was given");
        Say(name + " is encrypted: give its password with --password-file");
        Press(kCancelLabel);
        return;
    }
    if (passwordTyped_) {
        Stop("the password does not fit");
        Say(name + ": the password in " + options_.passwordFile + " does not fit");
        Press(kCancelLabel);
        return;
    }
    passwordTyped_ = true;
    Play({Step(Action::Type, *options_.password, "type the password"),
          Step(Action::Click, std::string(kOkLabel), "click OK")});
}

void UnattendedRun::AnswerOverwrite(const WindowReading& reading) {
    switch (options_.overwrite) {
        case Overwrite::All:
            Press(kYesToAllLabel);
            break;
        case Overwrite::None:
            outcomes_.Skipped("exists, kept (--overwrite none)");
            Press(kNoLabel);
            break;
        case Overwrite::Ask: {
            const std::string name = outcomes_.Current() ? *outcomes_.Current() : MemberName(reading.name);
            Stop("exists (--overwrite ask)");
            stopping_ = true;
            outcomes_.Skipped("exists (--overwrite ask)");
            Say(options_.destinationHost + "/" + name +
                " exists: give --overwrite all to replace such files or --overwrite none to keep them");
            Press(kNoLabel);
            break;
        }
    }
}

void UnattendedRun::Stop(std::string reason) {
    stopped_ = true;
    stopReason_ = std::move(reason);
}

// A question the run does not know is declined as a careful user would: Abbrechen where there
// is one, else Nein, else OK.
void UnattendedRun::Decline(HWND dialog) {
    for (std::string_view label : {kCancelLabel, kNoLabel, kOkLabel}) {
        if (HasButton(dialog, label)) {
            Press(label);
            return;
        }
    }
}

void UnattendedRun::Ended() {
    progress_.Clear();
    outcomes_.Stopped(stopReason_.empty() ? "the run ended before it" : stopReason_);
    if (watching == this) watching = nullptr;
}

int UnattendedRun::ExitStatus() const {
    if (folderRefused_) return kExitCannotCreate;
    if (stopped_) return kExitCancelled;
    if (missingPart_ != 0 || outcomes_.Failures() > 0) return kExitMembersFailed;
    if (!finished_) return kExitCancelled;
    return 0;
}

}  // namespace platform::runner
