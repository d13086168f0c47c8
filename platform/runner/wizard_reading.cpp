/*
 * Tells which of the program's windows is on the screen and takes the useful parts out of its
 * texts. ReadProgramWindow goes by the window class: a wizard page is known by the controls it
 * holds, a dialog by its caption and then, where captions are shared, by its buttons, its edit or
 * its wording. No state is kept between calls, so each reading describes the window as it is at
 * that moment. The extracted names and reasons stay in the window's own code page; converting them
 * is the caller's part.
 */
#include "platform/runner/wizard_reading.h"

#include <optional>

#include "platform/controls/controls.h"
#include "platform/controls/text_layout.h"
#include "platform/controls/window_strings.h"

namespace platform::runner {
namespace {

// The questions' texts in code page 1252 (\xDC Ü, \xE4 ä, \xF6 ö, \xFC ü).
constexpr std::string_view kCopied = " Kopiert: ";
constexpr std::string_view kCannotExtract = "kann nicht entpackt werden: ";
constexpr std::string_view kRetryQuestion = "  Nochmals versuchen";
constexpr std::string_view kFolderCaption = "Zielordner";
constexpr std::string_view kFolderErrorCaption = "Ordner Erstellungsfehler";
constexpr std::string_view kMemberErrorCaption = "Entpackungs Fehler";
// The literal is split because a hex escape takes every hex digit after it: unsplit, the b and e
// of "berschreiben" would join \xDC.
constexpr std::string_view kOverwriteCaption = "\xDC" "berschreiben Confirmieren";
constexpr std::string_view kAbandonCaption = "Entpackung Abbrechen";
constexpr std::string_view kDiskBefore = "Bitte legen Sie Datentr\xE4ger ";
constexpr std::string_view kPartBefore = "Bitte geben Sie den Standort von Teil ";
// Also the beginning of kOverwriteBefore; the two cannot be confused, since each is looked for
// only under its own caption.
constexpr std::string_view kPasswordBefore = "Die Datei ";
constexpr std::string_view kPasswordAfter = " ist verschl\xFC" "sselt.";
constexpr std::string_view kOverwriteBefore = "Die Datei \"";
constexpr std::string_view kOverwriteAfter = "\" existiert bereits.";

constexpr int kAnswerEdit = 111;  // the edit of the part-location and password dialogs

// The texts of the dialog's visible static controls, one line each.
std::string StaticTexts(HWND dialog) {
    // Child order matters: callers match the start of the result, so the question must come from
    // the first static that is visible and not empty.
    std::string texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (controls::ClassNameOf(child) != "STATIC" || !IsWindowVisible(child)) continue;
        const std::string text = controls::WindowTextOf(child);
        if (text.empty()) continue;
        if (!texts.empty()) texts += '\n';
        texts += text;
    }
    return texts;
}

// The number at the start of text (one to five digits).
std::optional<int> LeadingNumber(std::string_view text) {
    // "12 ein" gives 12. The limit of five digits keeps value at 99999 or less, so the int cannot
    // overflow.
    int value = 0;
    size_t digits = 0;
    while (digits < text.size() && digits < 5 && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
    if (digits == 0) return std::nullopt;
    return value;
}

WindowReading ReadWizardPage(HWND hwnd) {
    WindowReading reading;
    // Back is tested before Next: a page with both is the folder page, and the other order would
    // take it for the welcome page.
    if (GetDlgItem(hwnd, kIdBack)) {
        reading.kind = ProgramWindow::FolderPage;
    } else if (GetDlgItem(hwnd, kIdNext)) {
        reading.kind = ProgramWindow::WelcomePage;
    } else if (GetDlgItem(hwnd, kIdProgressBar)) {
        reading.kind = ProgramWindow::ProgressPage;
    } else if (HasButton(hwnd, kFinishLabel)) {
        reading.kind = ProgramWindow::FinishPage;
    }
    return reading;
}

// A question of the program's own caption: the disk prompt, or dialogs 110 and 120.
void ReadOwnQuestion(HWND dialog, WindowReading& reading) {
    // A view into reading.text, which must stay unchanged while the view is in use; ReadDialog
    // adds the caption only after this returns.
    const std::string_view text = reading.text;
    if (GetDlgItem(dialog, kAnswerEdit) == nullptr) {
        if (!text.starts_with(kDiskBefore)) return;
        if (const auto number = LeadingNumber(text.substr(kDiskBefore.size()))) {
            reading.kind = ProgramWindow::Disk;
            reading.number = *number;
        }
        return;
    }
    if (text.starts_with(kPartBefore)) {
        if (const auto number = LeadingNumber(text.substr(kPartBefore.size()))) {
            reading.kind = ProgramWindow::PartLocation;
            reading.number = *number;
        }
        return;
    }
    // "Die Datei a.txt ist verschl\xFCsselt." gives the name a.txt.
    const size_t after = text.find(kPasswordAfter);
    if (text.starts_with(kPasswordBefore) && after != std::string_view::npos) {
        reading.kind = ProgramWindow::Password;
        reading.name = std::string(text.substr(kPasswordBefore.size(), after - kPasswordBefore.size()));
    }
}

WindowReading ReadDialog(HWND dialog) {
    WindowReading reading;
    reading.text = StaticTexts(dialog);
    const std::string caption = controls::WindowTextOf(dialog);
    if (caption == kFolderCaption && HasButton(dialog, kYesLabel)) {
        reading.kind = ProgramWindow::CreateFolder;
    } else if (caption == kFolderErrorCaption) {
        reading.kind = ProgramWindow::FolderError;
    } else if (caption == kMemberErrorCaption) {
        // Only an error that offers Nein is a MemberError, which the run counts as a failure;
        // without that button it is a notice to acknowledge.
        reading.kind = HasButton(dialog, kNoLabel) ? ProgramWindow::MemberError : ProgramWindow::MemberNotice;
    } else if (caption == kOverwriteCaption) {
        const std::string_view text = reading.text;
        const size_t after = text.find(kOverwriteAfter);
        if (text.starts_with(kOverwriteBefore) && after != std::string_view::npos) {
            reading.kind = ProgramWindow::Overwrite;
            reading.name = std::string(text.substr(kOverwriteBefore.size(), after - kOverwriteBefore.size()));
        }
    } else if (caption == kAbandonCaption) {
        reading.kind = ProgramWindow::Abandon;
    } else if (caption == kWizardClass) {
        ReadOwnQuestion(dialog, reading);
    }
    // The caption goes in front only for unrecognised dialogs, to identify them in the message;
    // MemberErrorReason gets its question without it.
    if (reading.kind == ProgramWindow::Other) reading.text = caption + ": " + reading.text;
    return reading;
}

}  // namespace

// The path is written only on a match; any other status leaves it untouched.
bool CopiedPath(std::string_view status, std::string* path) {
    if (!status.starts_with(kCopied)) return false;
    *path = std::string(status.substr(kCopied.size()));
    return true;
}

// "a.txt kann nicht entpackt werden: CRC falsch.  Nochmals versuchen?" gives "CRC falsch". A
// marker that is absent leaves its end of the text uncut.
std::string MemberErrorReason(std::string_view question) {
    std::string_view reason = question;
    if (const size_t at = reason.find(kCannotExtract); at != std::string_view::npos)
        reason = reason.substr(at + kCannotExtract.size());
    if (const size_t end = reason.find(kRetryQuestion); end != std::string_view::npos)
        reason = reason.substr(0, end);
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.remove_suffix(1);
    return std::string(reason);
}

bool IsWizardWindow(HWND hwnd) { return hwnd && controls::ClassNameOf(hwnd) == kWizardClass; }

bool HasButton(HWND hwnd, std::string_view label) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Hidden and disabled buttons do not count, so a page is not recognised by, nor a question
        // declined with, a button the user could not press.
        if (controls::ClassNameOf(child) != "BUTTON" || !IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
        const std::string text = controls::WindowTextOf(child);
        if (text == label || controls::ParseLabel(text).text == label) return true;
    }
    return false;
}

WindowReading ReadProgramWindow(HWND hwnd) {
    if (IsWizardWindow(hwnd)) return ReadWizardPage(hwnd);
    if (hwnd && controls::ClassNameOf(hwnd) == controls::kDialogClass) return ReadDialog(hwnd);
    return {};
}

}  // namespace platform::runner
