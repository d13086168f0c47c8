// The dialog templates of the prompts. Positions and sizes are in dialog units of the dialogs'
// font, 8-point "MS Sans Serif"; each dialog sits at 0,0 and centres itself when it is shown.
// The rows are in tab order. Texts are code page 1252 (\xDC Ü, \xE4 ä, \xF6 ö, \xFC ü; a
// string is split behind an escape that a hex digit would follow).
#include "common/ui_strings.h"
#include "resources/resources.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
constexpr DWORD kText = SS_LEFT | WS_GROUP;  // a left-aligned static text
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kEdit = ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr const char* kFace = "MS Sans Serif";
constexpr int kPoints = 8;
constexpr const char* kProgramCaption = kProgramName;

const DLGITEMDEF abandonItems[] = {
    {"BUTTON", "&Weiter", IDC_CONTINUE, kDefaultButton, 50, 80, 50, 14},
    {"BUTTON", "Abbreche&n", IDC_ABANDON, kButton, 133, 80, 50, 14},
    {"STATIC", "#100", -1, SS_ICON, 11, 10, 18, 20},
    {"STATIC", "Das Archiv ist noch nicht v\xF6llig entpackt.", -1, kText, 45, 16, 173, 14},
    {"STATIC",
     "Wenn Sie wirklich die Entpackung abbrechen m\xF6"
     "chten, dr\xFC"
     "cken Sie auf "
     "'Abbrechen'. Wenn Sie damit weitermachen m\xF6"
     "chten, dr\xFC"
     "cken Sie auf 'Weiter'.",
     -1, kText, 12, 45, 210, 30},
};

const DLGITEMDEF overwriteItems[] = {
    {"BUTTON", "&Ja", IDC_YES, kDefaultButton, 11, 46, 50, 14},
    {"BUTTON", "&Ja zu Allem", IDC_YES_TO_ALL, kButton, 88, 46, 50, 14},
    {"STATIC", "", IDC_QUESTION, kText, 8, 7, 210, 30},
    {"BUTTON", "&Nein", IDC_NO, kButton, 165, 46, 50, 14},
};

const DLGITEMDEF partLocationItems[] = {
    {"BUTTON", "OK", IDOK, kDefaultButton, 28, 76, 50, 14},
    {"BUTTON", "Abbrechen", IDCANCEL, kButton, 113, 76, 50, 14},
    {"STATIC", "", IDC_QUESTION, kText, 6, 5, 174, 33},
    {"EDIT", "", IDC_ANSWER, kEdit, 10, 50, 167, 12},
};

// OK is not the default button here: Enter in the edit still answers IDOK.
const DLGITEMDEF passwordItems[] = {
    {"EDIT", "", IDC_ANSWER, kEdit | ES_PASSWORD, 10, 50, 167, 12},
    {"BUTTON", "OK", IDOK, kButton, 28, 76, 50, 14},
    {"BUTTON", "Abbrechen", IDCANCEL, kButton, 113, 76, 50, 14},
    {"STATIC", "", IDC_QUESTION, kText, 6, 5, 174, 33},
};

template <int N>
constexpr int CountOf(const DLGITEMDEF (&)[N]) {
    return N;
}

}  // namespace

const DLGTEMPLATEDEF abandonDialog = {
    kDialogStyle,    0,     0,       228,          103,
    kAbandonCaption, kFace, kPoints, abandonItems, CountOf(abandonItems)};

const DLGTEMPLATEDEF overwriteDialog = {
    kDialogStyle,           0, 0, 227, 62, kOverwriteCaption, kFace, kPoints, overwriteItems,
    CountOf(overwriteItems)};

// Only the part-location and password dialogs have a system menu and close from it.
const DLGTEMPLATEDEF partLocationDialog = {
    kDialogStyle | WS_SYSMENU, 0, 0, 187, 95, kProgramCaption, kFace, kPoints, partLocationItems,
    CountOf(partLocationItems)};

const DLGTEMPLATEDEF passwordDialog = {
    kDialogStyle | WS_SYSMENU, 0,     0,       187,           95,
    kProgramCaption,           kFace, kPoints, passwordItems, CountOf(passwordItems)};
