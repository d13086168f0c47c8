// An unattended run: the wizard answered by sfx in place of a person, as the responder
// answers a script, with real input (a press of the button a user would press).
//
//   welcome page                 "Weiter >"
//   folder page                  the destination typed into the folder edit, "Weiter >"
//   "Zielordner" (create it?)    Ja
//   "Ordner Erstellungsfehler"   OK, then "Abbrechen" on the folder page: the run fails
//   password                     the password, OK; asked again (it does not fit) or without a
//                                password: Abbrechen, the run fails
//   overwrite                    ask: Nein, then "Abbrechen" on the progress page, confirmed;
//                                all: Ja zu Allem; none: Nein
//   "Entpackungs Fehler"         Nein (the member is told as failed), or OK to a notice
//   disk or part location        Abbrechen: the automatic search beside the first volume has
//                                already failed, the part is missing
//   finished page                "Fertig"
//   any other question           declined (Abbrechen, Nein or OK), the run fails
//
// It watches the wizard's progress messages through a subclass of the wizard window: the
// status line tells which member is under way, for the report and the terminal's progress line,
// which also gives the extraction's own counts (members, bytes written). At the end one line
// sums the run up: "sfx: 11 files, 52.3 MB extracted into ausgabe/; 1 failed".
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "platform/responder/responder.h"
#include "sfx/member_outcomes.h"
#include "sfx/progress_line.h"
#include "sfx/sfx_options.h"
#include "sfx/wizard_reading.h"

namespace sfx {

struct UnattendedOptions {
    std::string destination;      // the folder to extract into, as the program takes it (DOS, OEM)
    std::string destinationHost;  // the same on the host (UTF-8), for messages
    std::string archiveHost;      // the first volume on the host, for messages
    Overwrite overwrite = Overwrite::Ask;
    // The person running sfx said how existing files are to be treated: the program asks about
    // each, also when the archive itself does not ask.
    bool overwriteGiven = false;
    std::optional<std::string> password;  // code page 1252
    std::string passwordFile;             // where it came from, for messages
    bool progress = false;                // draw the progress line on stderr
    bool summary = false;                 // the closing line on stderr
    std::string destinationShown;         // DIR as the command line gave it, for the summary
    std::FILE* report = nullptr;          // each member's outcome, or null
};

class UnattendedRun {
public:
    explicit UnattendedRun(UnattendedOptions options);
    ~UnattendedRun();
    UnattendedRun(const UnattendedRun&) = delete;
    UnattendedRun& operator=(const UnattendedRun&) = delete;

    // The window manager's idle hook: answers what the screen shows now.
    void Tick();
    // A stop signal came: the run ends as stopped (once; later calls do nothing).
    void Interrupted(int signal);
    // The program has ended.
    void Ended();
    // 0 finished with every member, 3 members failed or a part missing, 4 stopped, 73 the
    // destination could not be made.
    int ExitStatus() const;

private:
    static LRESULT CALLBACK WatchWizard(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Watch(HWND wizard);
    void SawProgress(WPARAM permille, LPARAM status);

    void Answer(HWND active);
    void AnswerPage(HWND wizard, const WindowReading& reading);
    void AnswerDialog(HWND dialog, const WindowReading& reading);
    void AnswerPassword(HWND dialog, const WindowReading& reading);
    void AnswerOverwrite(HWND dialog, const WindowReading& reading);
    void Decline(HWND dialog);
    void Stop(std::string reason);
    platform::responder::Command Click(HWND window, int id);
    void Press(HWND window, int id);
    [[noreturn]] void CannotGoOn(const std::string& why);
    void Play(std::vector<platform::responder::Command> steps);
    void CheckStall(HWND active);
    void Say(const std::string& message);
    std::string MemberName(const std::string& shownPath) const;
    void Tally(const std::string& shownPath);
    void Summarize();

    UnattendedOptions options_;
    ProgressLine progress_;
    Progress now_;  // what the progress line shows
    MemberOutcomes outcomes_;
    int filesExtracted_ = 0;  // members told as extracted that are no folders
    uint64_t bytesExtracted_ = 0;
    std::unique_ptr<platform::responder::Responder> player_;  // the input of the answer under way
    HWND wizard_ = nullptr;                                   // the wizard window, once subclassed
    WNDPROCPTR wizardProcedure_ = nullptr;                    // its own procedure
    HWND seenActive_ = nullptr;                               // what was answered last: the active
    HWND seenChild_ = nullptr;                                // window and its first child
    uint32_t answeredAt_ = 0;                                 // when (GetTickCount)
    bool waitingForChange_ = false;                           // an answer was given to what is seen
    bool passwordTyped_ = false;
    bool folderRefused_ = false;
    bool stopping_ = false;  // the run is to be stopped on the progress page
    bool stopped_ = false;   // it was stopped, or a question was refused
    int missingPart_ = 0;
    bool finished_ = false;
    bool interrupted_ = false;
    std::string stopReason_;  // why a member under way was not extracted
};

}  // namespace sfx
