// The controls of the wizard's four pages: made when a page is entered, destroyed when it is
// left. Every control is a child of hwndMain; the handles are kept in the globals.
#pragma once

// Child-window identifiers.
constexpr int kIdBack = 100;      // "< Zurück" (folder page)
constexpr int kIdNext = 101;      // "Weiter >" (welcome and folder pages)
constexpr int kIdCancel = 102;    // "Abbrechen" (pages 0..2) or "Fertig" (page 3)
constexpr int kIdPageEdit = 103;  // the intro text (page 0) or the destination folder (page 1)
constexpr int kIdProgress = 104;  // the progress bar's frame (page 2)
constexpr int kIdStatus = 106;    // the status line (page 2)

// Page 0: "Weiter >", "Abbrechen" and the read-only intro text.
void CreateWelcomePage();
void DestroyWelcomePage();

// Page 1: "< Zurück", "Weiter >", "Abbrechen" and the folder edit showing destPath.
void CreateFolderPage();
// Keeps what the user typed: the edit's text goes to destPath before the edit is destroyed.
void DestroyFolderPage();
// The folder edit holds Windows (code page 1252) text and destPath the OEM form the file system
// takes: the one is turned into the other with OemToAnsi to show it, AnsiToOem to take it.
void ShowDestination();
void ReadDestination();

// Page 2: "Abbrechen", the bar and the status line. Clears cancelRequested and
// progressPermille.
void CreateProgressPage();
void DestroyProgressPage();

// Page 3: "Fertig". It has no destroy function: the button goes with the window.
void CreateFinishPage();
