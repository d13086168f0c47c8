// The dialog procedures of the prompts (ui/prompts.h). They exchange their data with the prompt
// functions through the globals dialogText, dialogCancelled, partNumber and overwriteAnswer;
// each answers WM_INITDIALOG with TRUE and every other message with FALSE.
#pragma once

#include <windows.h>

// The prompts' questions, wsprintf formats in code page 1252 (\xDC Ü, \xE4 ä, \xFC ü; a string
// is split behind an escape that a hex digit would follow).
constexpr char kDiskQuestion[] = "Bitte legen Sie Datentr\xE4ger %d in Laufwerk %c: ein";
constexpr char kPartQuestion[] = "Bitte geben Sie den Standort von Teil %d des Archivs an.";
constexpr char kPasswordQuestion[] =
    "Die Datei %s ist verschl\xFCsselt.  Bitte geben Sie das Entschl\xFCsselungskennwort an.";
constexpr char kOverwriteQuestion[] =
    "Die Datei \"%s\" existiert bereits.  \xDC"
    "berschreiben?";

// Dialog 110: where part partNumber lies; dialogText is the path shown in the edit and, after
// OK, the text typed there. Abbrechen, Escape and Close set dialogCancelled.
BOOL CALLBACK PARTDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog 120: the password of the member named in dialogText; after OK dialogText holds the
// typed password. Abbrechen, Escape and Close set dialogCancelled and cancelRequested.
BOOL CALLBACK PASSWORDDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog 108: may the file destPath be replaced? overwriteAnswer becomes 0 (Ja), 1 (Nein) or
// 2 (Ja zu Allem). Only the three buttons close it.
BOOL CALLBACK OVERWRITEDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog 107: abandon the extraction? Ends with IDC_ABANDON or IDC_CONTINUE; only the two
// buttons close it. Exported from the program by this name.
extern "C" BOOL CALLBACK CANCELDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
