#include "sfx/unattended.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "common/globals.h"
#include "common/member_fault.h"
#include "common/window_messages.h"
#include "platform/codepages/code_pages.h"
#include "platform/controls/controls.h"
#include "platform/controls/window_strings.h"
#include "platform/controls/window_reading.h"
#include "platform/files/dos_environment.h"
#include "platform/user/window.h"
#include "resources/resources.h"
#include "sfx/member_reasons.h"
#include "terminal/progress_figures.h"
#include "sfx/stop_signals.h"
#include "ui/pages.h"

namespace sfx {

namespace codepages = platform::codepages;
namespace controls = platform::controls;
namespace responder = platform::responder;
namespace user = platform::user;

namespace {

using responder::Action;
using responder::Command;

constexpr int kStepTimeoutMs = 30000;  // for a button to be there (a loaded machine)
constexpr uint32_t kStallMs = 60000;   // for what was answered to go away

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
      outcomes_([this](const std::string& line) { Say(line); }, options_.report) {
    outcomes_.OnExtracted([this](const std::string& path) { Tally(path); });
}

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
    std::string name =
        StartsWithIgnoringCase(shownPath, folder) ? shownPath.substr(folder.size()) : shownPath;
    for (char& c : name)
        if (c == '\\') c = '/';
    return Utf8(name);
}

// The wizard's procedure runs behind this one: the messages are looked at before the wizard
// handles them, while the status text they point to is valid.
LRESULT CALLBACK UnattendedRun::WatchWizard(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UnattendedRun* run = watching;
    if (!run) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_EXTRACT_PROGRESS) {
        run->SawProgress(wParam, lParam);
    } else if (message == WM_EXTRACT_DONE && wParam != 0) {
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
    now_.permille = static_cast<uint16_t>(permille);
    std::string path;
    if (status != 0 && CopiedPath(reinterpret_cast<const char*>(status), &path)) {
        now_.name = MemberName(path);
        ++now_.member;
        outcomes_.Began(path, now_.name);
    }
    // The extraction's own counts, as it draws the bar. A spanned archive's members and sizes
    // are not known before its end, and its bar is of the volume open.
    now_.members = spanned ? 0 : entryCount;
    now_.volume = spanned ? volumeIndex : 0;
    now_.bytesDone = static_cast<uint32_t>(bytesWritten);
    now_.bytesTotal = spanned ? 0 : static_cast<uint32_t>(totalBytes);
    progress_.Update(now_);
}

// A member told as extracted, as it lies on the host: a folder, or a file and its size.
void UnattendedRun::Tally(const std::string& shownPath) {
    std::string oem = shownPath;
    for (char& c : oem) c = static_cast<char>(codepages::AnsiToOemChar(static_cast<uint8_t>(c)));
    const std::string host = platform::files::HostPathOf(oem);
    // One look at the host per member: its kind and its size together.
    struct stat status {};
    const bool found = !host.empty() && stat(host.c_str(), &status) == 0;
    if (found && S_ISDIR(status.st_mode)) return;
    ++filesExtracted_;
    if (found && S_ISREG(status.st_mode)) bytesExtracted_ += static_cast<uintmax_t>(status.st_size);
}

void UnattendedRun::Summarize() {
    std::string folder = options_.destinationShown;
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string line =
        std::to_string(filesExtracted_) + (filesExtracted_ == 1 ? " file, " : " files, ") +
        terminal::SizeText(bytesExtracted_) + " extracted into " + codepages::PrintableText(folder);
    if (outcomes_.Failures() > 0) line += "; " + std::to_string(outcomes_.Failures()) + " failed";
    if (outcomes_.Skips() > 0) line += "; " + std::to_string(outcomes_.Skips()) + " skipped";
    std::fprintf(stderr, "sfx: %s\n", line.c_str());
    std::fflush(stderr);
}

void UnattendedRun::Play(std::vector<Command> steps) {
    responder::Script script;
    script.steps = std::move(steps);
    responder::Options options;
    options.step_timeout_ms = kStepTimeoutMs;
    options.on_failure = [this](const std::string& message) { CannotGoOn(message); };
    player_ = std::make_unique<responder::Responder>(std::move(script), std::move(options));
    player_->Tick();
}

// The click on the window's button of this id, which the responder finds by its label, as a
// user finds it.
Command UnattendedRun::Click(HWND window, int id) {
    HWND button = GetDlgItem(window, id);
    if (!button)
        CannotGoOn(Utf8(controls::WindowTextOf(window)) + " has no button " + std::to_string(id));
    return responder::ClickOn(button);
}

void UnattendedRun::Press(HWND window, int id) {
    Play({Click(window, id)});
}

void UnattendedRun::CannotGoOn(const std::string& why) {
    Say("the unattended run cannot go on: " + why);
    std::_Exit(kExitScriptFailed);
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
    for (const std::string& text : texts)
        shown += (shown.empty() ? "\"" : ", \"") + Utf8(text) + "\"";
    CannotGoOn("the program did not take the answer to " + shown);
}

void UnattendedRun::Answer(HWND active) {
    const WindowReading reading = ReadProgramWindow(active);
    if (IsWizardWindow(active)) {
        Watch(active);
        AnswerPage(active, reading);
    } else {
        AnswerDialog(active, reading);
    }
    if (player_) {
        waitingForChange_ = true;
        answeredAt_ = GetTickCount();
    }
}

void UnattendedRun::AnswerPage(HWND wizard, const WindowReading& reading) {
    switch (reading.kind) {
        case ProgramWindow::WelcomePage:
            Press(wizard, kIdNext);
            break;
        case ProgramWindow::FolderPage:
            if (folderRefused_) {
                Press(wizard, kIdCancel);
                break;
            }
            // The archive's setting to ask before replacing a file, read at the start, is set
            // over by the person's --overwrite before the extraction begins.
            if (options_.overwriteGiven && options_.overwrite != Overwrite::All)
                confirmOverwrite = 1;
            {
                // The edit holds Windows text; the program turns it into the OEM form.
                Command setText = Step(Action::SetText, Oem850ToAnsi(options_.destination),
                                       "settext the destination");
                setText.id = kIdPageEdit;
                Play({setText, Click(wizard, kIdNext)});
            }
            break;
        case ProgramWindow::ProgressPage:
            if (stopping_) Press(wizard, kIdCancel);
            break;
        case ProgramWindow::FinishPage:
            finished_ = true;
            progress_.Clear();
            Press(wizard, kIdCancel);  // "Fertig"
            break;
        default:
            break;
    }
}

void UnattendedRun::AnswerDialog(HWND dialog, const WindowReading& reading) {
    switch (reading.kind) {
        case ProgramWindow::CreateFolder:
            Press(dialog, IDYES);
            break;
        case ProgramWindow::FolderError:
            folderRefused_ = true;
            Say(options_.destinationHost + ": the program could not create this folder");
            Press(dialog, IDOK);
            break;
        case ProgramWindow::MemberError:
            outcomes_.Failed(reading.text, MemberFailureReason(memberFault, reading.text));
            Press(dialog, IDNO);
            break;
        case ProgramWindow::MemberNotice:
            Press(dialog, IDOK);
            break;
        case ProgramWindow::ArchiveDamaged:
            outcomes_.ArchiveFailed(Utf8(reading.name),
                                    "the archive is damaged: the end of its central directory is "
                                    "missing, the file was cut short; nothing was extracted");
            Press(dialog, IDOK);
            break;
        case ProgramWindow::Overwrite:
            AnswerOverwrite(dialog, reading);
            break;
        case ProgramWindow::Abandon:
            // Confirmed once: the extraction stops at its next check, while the pumping
            // around this question goes on and must not ask again.
            Press(dialog, stopping_ ? IDC_ABANDON : IDC_CONTINUE);
            stopping_ = false;
            break;
        case ProgramWindow::Disk:
        case ProgramWindow::PartLocation:
            missingPart_ = reading.number;
            stopReason_ = "part " + std::to_string(reading.number) + " of the archive is missing";
            Say("part " + std::to_string(reading.number) + " of " + options_.archiveHost +
                " is missing: no file beside it carries that number");
            Press(dialog, IDCANCEL);
            break;
        case ProgramWindow::Password:
            AnswerPassword(dialog, reading);
            break;
        default:
            if (reading.kind == ProgramWindow::Other) {
                stopped_ = true;
                stopReason_ = "the run was stopped";
                Say("an unexpected question, declined: " +
                    Utf8(reading.caption + ": " + reading.text));
                Decline(dialog);
            }
            break;
    }
}

// The password is typed once. A second question means that it did not fit; without a password
// there is nothing to type. Either way the run stops there: asking again could not help.
void UnattendedRun::AnswerPassword(HWND dialog, const WindowReading& reading) {
    const std::string name = outcomes_.Current() ? *outcomes_.Current() : MemberName(reading.name);
    if (!options_.password) {
        Stop("the member is encrypted and no password was given");
        Say(name + " is encrypted: give its password with --password-file");
        Press(dialog, IDCANCEL);
        return;
    }
    if (passwordTyped_) {
        Stop("the password does not fit");
        Say(name + ": the password in " + options_.passwordFile + " does not fit");
        Press(dialog, IDCANCEL);
        return;
    }
    passwordTyped_ = true;
    Play({Step(Action::Type, *options_.password, "type the password"), Click(dialog, IDOK)});
}

void UnattendedRun::AnswerOverwrite(HWND dialog, const WindowReading& reading) {
    switch (options_.overwrite) {
        case Overwrite::All:
            Press(dialog, IDC_YES_TO_ALL);
            break;
        case Overwrite::None:
            outcomes_.Skipped("exists, kept (--overwrite none)");
            Press(dialog, IDC_NO);
            break;
        case Overwrite::Ask: {
            const std::string name =
                outcomes_.Current() ? *outcomes_.Current() : MemberName(reading.name);
            Stop("exists (--overwrite ask)");
            stopping_ = true;
            outcomes_.Skipped("exists (--overwrite ask)");
            Say(options_.destinationHost + "/" + name +
                " exists: give --overwrite all to replace such files or --overwrite none to keep "
                "them");
            Press(dialog, IDC_NO);
            break;
        }
    }
}

void UnattendedRun::Stop(std::string reason) {
    stopped_ = true;
    stopReason_ = std::move(reason);
}

// A question the run does not know is declined as a careful user would.
void UnattendedRun::Decline(HWND dialog) {
    if (const int button = controls::DecliningButton(dialog)) Press(dialog, button);
}

void UnattendedRun::Interrupted(int signal) {
    if (interrupted_) return;
    interrupted_ = true;
    player_.reset();
    Stop(std::string("stopped by ") + SignalName(signal));
    Say(stopReason_);
}

void UnattendedRun::Ended() {
    progress_.Clear();
    std::string reason = stopReason_.empty() ? "the run ended before it" : stopReason_;
    // The program removed what the stop left of the member being written.
    if (cutShortPath[0] != '\0') reason += "; cut short and removed";
    outcomes_.Stopped(reason);
    if (watching == this) watching = nullptr;
    // Once the extraction has begun, what it did; a run stopped before it has its message.
    if (options_.summary && (now_.member > 0 || finished_)) Summarize();
}

int UnattendedRun::ExitStatus() const {
    if (interrupted_) return kExitCancelled;
    if (folderRefused_) return kExitCannotCreate;
    if (stopped_) return kExitCancelled;
    if (missingPart_ != 0 || outcomes_.Failures() > 0) return kExitMembersFailed;
    if (!finished_) return kExitCancelled;
    return 0;
}

}  // namespace sfx
