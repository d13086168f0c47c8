// The program's resources: the dialog templates of the prompts and the program's icon, with the
// numbers of the resources and of the controls the dialog procedures address.
#pragma once

#include <windows.h>

// Resource numbers
constexpr int IDI_ARCHIVE = 100;        // the program's icon: the wizard's class icon, dialog 107
constexpr int IDD_ABANDON = 107;        // "Entpackung Abbrechen": abandon the extraction?
constexpr int IDD_OVERWRITE = 108;      // "Überschreiben Confirmieren": replace a file?
constexpr int IDD_PART_LOCATION = 110;  // where the next part of the archive lies
constexpr int IDD_PASSWORD = 120;       // the password of an encrypted member

// Controls of the dialogs
constexpr int IDC_ABANDON = 108;     // 107: "Abbreche&n", ends the dialog with 108
constexpr int IDC_CONTINUE = 109;    // 107: "&Weiter", ends the dialog with 109
constexpr int IDC_ANSWER = 111;      // 110, 120: the edit the answer is typed into
constexpr int IDC_QUESTION = 112;    // 108, 110, 120: the question, set at run time
constexpr int IDC_YES = 113;         // 108: "&Ja"
constexpr int IDC_YES_TO_ALL = 114;  // 108: "&Ja zu Allem"
constexpr int IDC_NO = 115;          // 108: "&Nein"

// Captions (code page 1252: \xDC Ü)
constexpr char kAbandonCaption[] = "Entpackung Abbrechen";  // 107
constexpr char kOverwriteCaption[] =                        // 108
    "\xDC"
    "berschreiben Confirmieren";

extern const DLGTEMPLATEDEF abandonDialog;       // 107
extern const DLGTEMPLATEDEF overwriteDialog;     // 108
extern const DLGTEMPLATEDEF partLocationDialog;  // 110
extern const DLGTEMPLATEDEF passwordDialog;      // 120
extern const ICONDEF archiveIcon;                // 100
