// Reading the program's windows as they come up: which page of the wizard is up, which question
// a dialog or message box asks, and the numbers and texts in it. The window class, the captions,
// the questions and the control ids it goes by are the program's own, from its headers: a
// question the program words anew is read in its new words. Texts are code page 1252, as the
// windows hold them.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace sfx {

enum class ProgramWindow {
    Other,           // not one of the program's windows, or a question not known here
    WelcomePage,     // the wizard on its first page
    FolderPage,      // the destination folder
    ProgressPage,    // the extraction running
    FinishPage,      // "Entpacken Fertig"
    CreateFolder,    // "Der Ordner ... existiert nicht.  Möchten Sie ihn erstellen?"
    FolderError,     // "Der Selbstentpacker konnte den Ordner ... nicht erstellen."
    MemberError,     // "Entpackungs Fehler" with Ja, Nein, Abbrechen: retry the member?
    MemberNotice,    // "Entpackungs Fehler" with OK only: the member cannot be retried
    ArchiveDamaged,  // "Entpackungs Fehler" with OK only: the archive is cut short
    Overwrite,       // dialog 108: "Die Datei "..." existiert bereits.  Überschreiben?"
    Abandon,         // dialog 107: really stop the extraction?
    Disk,            // "Bitte legen Sie Datenträger N in Laufwerk X: ein"
    PartLocation,    // dialog 110: "Bitte geben Sie den Standort von Teil N des Archivs an."
    Password,        // dialog 120: "Die Datei ... ist verschlüsselt. ..."
};

struct WindowReading {
    ProgramWindow kind = ProgramWindow::Other;
    int number = 0;       // Disk, PartLocation: the part asked for
    int driveIndex = -1;  // Disk: the drive asked for (0 = A:)
    std::string name;     // Overwrite: the path between the quotes; Password: the member's name;
                          // PartLocation: the path the edit holds; ArchiveDamaged: the archive's
                          // file name
    std::string caption;  // a dialog's caption
    std::string text;     // a dialog's question: its static texts, one line each
};

// Whether the window is the wizard's main window.
bool IsWizardWindow(HWND hwnd);

// What the window is: a page of the wizard, one of the program's questions, or Other.
WindowReading ReadProgramWindow(HWND hwnd);

// The status line's text for a member, " Kopiert: PATH"; the path, or nothing for any other.
bool CopiedPath(std::string_view status, std::string* path);

}  // namespace sfx
