// Reading the program's windows as an unattended run meets them: which page of the wizard is
// up, which question a dialog or message box asks, and the numbers and texts in it. The
// program's texts that tell them apart are written out here (code page 1252).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <windows.h>

namespace sfx {

enum class ProgramWindow {
    Other,          // not one of the program's windows, or a question not known here
    WelcomePage,    // the wizard on its first page
    FolderPage,     // the destination folder
    ProgressPage,   // the extraction running
    FinishPage,     // "Entpacken Fertig"
    CreateFolder,   // "Der Ordner ... existiert nicht.  Möchten Sie ihn erstellen?"
    FolderError,    // "Der Selbstentpacker konnte den Ordner ... nicht erstellen."
    MemberError,    // "Entpackungs Fehler" with Ja, Nein, Abbrechen: retry the member?
    MemberNotice,   // "Entpackungs Fehler" with OK only: the member cannot be retried
    Overwrite,      // "Die Datei "..." existiert bereits.  Überschreiben?"
    Abandon,        // "Entpackung Abbrechen": really stop the extraction?
    Disk,           // "Bitte legen Sie Datenträger N in Laufwerk X: ein"
    PartLocation,   // "Bitte geben Sie den Standort von Teil N des Archivs an."
    Password,       // "Die Datei ... ist verschlüsselt. ..."
};

struct WindowReading {
    ProgramWindow kind = ProgramWindow::Other;
    int number = 0;     // Disk, PartLocation: the part asked for
    std::string name;   // Overwrite: the path between the quotes; Password: the member's name
    std::string text;   // the question (a dialog's static texts, one line each); for Other the
                        // caption, a colon and the question
};

// The wizard's window class, also its caption and that of the program's own dialogs.
inline constexpr std::string_view kWizardClass = "Kalvero Selbstentpackendes Archiv";

// The wizard's private messages, sent to it by the extraction: the progress (wParam per mille,
// lParam the status line or 0) and the walk's end (wParam 1 when it ended, 0 when abandoned).
inline constexpr UINT kProgressMessage = WM_USER + 500;
inline constexpr UINT kDoneMessage = WM_USER + 501;

// Control ids of the wizard's pages.
inline constexpr int kIdBack = 100;
inline constexpr int kIdNext = 101;
inline constexpr int kIdFolderEdit = 103;
inline constexpr int kIdProgressBar = 104;

// Labels of the buttons an unattended run presses ('&' left out, as the responder finds them).
inline constexpr std::string_view kNextLabel = "Weiter >";
inline constexpr std::string_view kCancelLabel = "Abbrechen";
inline constexpr std::string_view kFinishLabel = "Fertig";
inline constexpr std::string_view kYesLabel = "Ja";
inline constexpr std::string_view kNoLabel = "Nein";
inline constexpr std::string_view kYesToAllLabel = "Ja zu Allem";
inline constexpr std::string_view kOkLabel = "OK";
inline constexpr std::string_view kContinueLabel = "Weiter";

// The status line's text for a member, " Kopiert: PATH"; the path, or nothing for any other.
bool CopiedPath(std::string_view status, std::string* path);

// The reason in a member error question: what follows "kann nicht entpackt werden: ", or the
// question's first sentence (up to the retry question) when it has no such part.
std::string MemberErrorReason(std::string_view question);

// Whether the window is the wizard's main window.
bool IsWizardWindow(HWND hwnd);

// What the window is.
WindowReading ReadProgramWindow(HWND hwnd);

// Whether the window has an enabled, visible button with this label.
bool HasButton(HWND hwnd, std::string_view label);

}  // namespace sfx
