/*
 * Turns a window handle into a WindowReading, so that a caller can act on the kind of page or
 * question and the values in it. ReadProgramWindow sorts by window: the wizard goes to the page
 * reader, a dialog to the question reader, anything else comes back as Other. Questions are
 * matched against the program's own format strings, whose filled-in fields give the part number,
 * drive or name. Nothing is kept between calls and no window is changed, so each reading holds
 * only for the moment it was taken.
 */
#include "sfx/wizard_reading.h"

#include "archive/member_messages.h"
#include "common/ui_strings.h"
#include "platform/controls/controls.h"
#include "platform/controls/window_strings.h"
#include "platform/controls/window_reading.h"
#include "resources/resources.h"
#include "sfx/format_fields.h"
#include "ui/pages.h"
#include "ui/prompt_dialogs.h"
#include "ui/wizard_window.h"

namespace sfx {

namespace controls = platform::controls;

namespace {

std::string_view ProgramName() {
    return UiStrings[kTextProgramName];
}

WindowReading ReadWizardPage(HWND hwnd) {
    WindowReading reading;
    // The page is told by which controls exist, and the order of the tests decides: a window with
    // both Back and Next counts as the folder page, and Cancel means the finish page only when the
    // three controls before it are absent.
    if (GetDlgItem(hwnd, kIdBack)) {
        reading.kind = ProgramWindow::FolderPage;
    } else if (GetDlgItem(hwnd, kIdNext)) {
        reading.kind = ProgramWindow::WelcomePage;
    } else if (GetDlgItem(hwnd, kIdProgress)) {
        reading.kind = ProgramWindow::ProgressPage;
    } else if (GetDlgItem(hwnd, kIdCancel)) {
        reading.kind = ProgramWindow::FinishPage;  // "Fertig" alone
    }
    return reading;
}

// The disk prompt's message box: "Bitte legen Sie Datenträger N in Laufwerk X: ein".
void ReadDiskQuestion(WindowReading& reading) {
    const auto fields = FormatFields(kDiskQuestion, reading.text);
    if (!fields) return;
    const auto number = SmallNumber((*fields)[0]);
    const char drive = (*fields)[1][0];
    // Until both fields have proved usable the kind stays Other, so no half-read question is
    // reported as Disk. Drive C: gives index 2; a lower-case letter is refused.
    if (!number || drive < 'A' || drive > 'Z') return;
    reading.kind = ProgramWindow::Disk;
    reading.number = *number;
    reading.driveIndex = drive - 'A';
}

// Dialogs 110 and 120, told apart by their questions.
void ReadEditDialog(HWND dialog, WindowReading& reading) {
    if (const auto fields = FormatFields(kPartQuestion, reading.text)) {
        const auto number = SmallNumber((*fields)[0]);
        if (!number) return;
        reading.kind = ProgramWindow::PartLocation;
        reading.number = *number;
        // The path comes from the edit control, not from the question, which supplies only the
        // part number.
        reading.name = controls::WindowTextOf(GetDlgItem(dialog, IDC_ANSWER));
    } else if (const auto name = FormatFields(kPasswordQuestion, reading.text)) {
        reading.kind = ProgramWindow::Password;
        reading.name = (*name)[0];
    }
}

WindowReading ReadDialog(HWND dialog) {
    WindowReading reading;
    reading.caption = controls::WindowTextOf(dialog);
    reading.text = controls::StaticTexts(dialog);
    const std::string& caption = reading.caption;
    // The caption alone does not settle it: without a Yes button the window is tested against the
    // captions below.
    if (caption == UiStrings[kTextFolderTitle] && GetDlgItem(dialog, IDYES)) {
        reading.kind = ProgramWindow::CreateFolder;
    } else if (caption == kFolderErrorCaption) {
        reading.kind = ProgramWindow::FolderError;
    } else if (caption == UiStrings[kTextMemberErrorCaption]) {
        reading.kind =
            GetDlgItem(dialog, IDNO) ? ProgramWindow::MemberError : ProgramWindow::MemberNotice;
        // A damaged archive is reported under the same caption as a member error, so its wording
        // is tested afterwards and overrides the kind chosen from the buttons.
        if (const auto archive = FormatFields(kDamagedArchive, reading.text)) {
            reading.kind = ProgramWindow::ArchiveDamaged;
            reading.name = (*archive)[0];
        }
    } else if (caption == kOverwriteCaption) {
        if (const auto path = FormatFields(kOverwriteQuestion, reading.text)) {
            reading.kind = ProgramWindow::Overwrite;
            reading.name = (*path)[0];
        }
    } else if (caption == kAbandonCaption) {
        if (GetDlgItem(dialog, IDC_ABANDON) && GetDlgItem(dialog, IDC_CONTINUE))
            reading.kind = ProgramWindow::Abandon;
    } else if (caption == ProgramName()) {
        // Two sorts of question carry the bare program name as caption; the answer edit separates
        // the dialogs with an input from the disk message box.
        if (GetDlgItem(dialog, IDC_ANSWER)) {
            ReadEditDialog(dialog, reading);
        } else {
            ReadDiskQuestion(reading);
        }
    }
    return reading;
}

}  // namespace

bool IsWizardWindow(HWND hwnd) {
    return hwnd && controls::ClassNameOf(hwnd) == ProgramName();
}

WindowReading ReadProgramWindow(HWND hwnd) {
    if (IsWizardWindow(hwnd)) return ReadWizardPage(hwnd);
    if (controls::IsDialog(hwnd)) return ReadDialog(hwnd);
    return {};
}

bool CopiedPath(std::string_view status, std::string* path) {
    const auto fields = FormatFields(UiStrings[kTextCopied], status);
    // Any other status text returns false and leaves *path as it was.
    if (!fields) return false;
    *path = (*fields)[0];
    return true;
}

}  // namespace sfx
