// The dialog procedures of the prompts.
#include "ui/prompt_dialogs.h"

#include <stdio.h>

#include "resources/resources.h"
#include "common/globals.h"
#include "ui/center_window.h"

namespace {

constexpr int kPartQuestionSize = 300;      /* the question of dialog 110 */
constexpr int kPasswordQuestionSize = 400;  /* the question of dialog 120 */
constexpr int kOverwriteQuestionSize = 400; /* the question of dialog 108 */

// Each question holds its format with the longest text it is given: a member name of
// dialogText's 299 characters, a path of destPath's 259.
static_assert(sizeof kPasswordQuestion - 2 + kDialogTextSize - 1 <= kPasswordQuestionSize);
static_assert(sizeof kOverwriteQuestion - 2 + kPathSize - 1 <= kOverwriteQuestionSize);
static_assert(sizeof kPartQuestion - 2 + 6 <= kPartQuestionSize);

/* Keeps the dialog above every other top-level window, where it is not lost behind another
   program while the extraction waits for it. */
void MakeTopmost(HWND hdlg) {
    SetWindowPos(hdlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

/* Sets the text of one of the dialog's controls. */
void SetItemText(HWND hdlg, int id, const char* text) {
    SendDlgItemMessage(hdlg, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

/* The buttons of dialogs 110 and 120: OK reads the text typed into the edit into dialogText,
   cut to its 299 characters; Abbrechen (also Escape and Close) sets dialogCancelled; either
   ends the dialog. Returns 1 when the dialog was cancelled. */
int16_t AnswerCommand(HWND hdlg, WPARAM id) {
    if (id == IDOK) {
        SendDlgItemMessage(hdlg, IDC_ANSWER, WM_GETTEXT, kDialogTextSize,
                           reinterpret_cast<LPARAM>(dialogText));
        EndDialog(hdlg, 0);
    } else if (id == IDCANCEL) {
        dialogCancelled = 1;
        EndDialog(hdlg, 0);
        return 1;
    }
    return 0;
}

}  // namespace

/* Dialog 110. The focus starts in the location field with its text selected: a user types the
   place of the part at once, or confirms the place shown with Enter. FALSE tells the dialog
   manager that the focus is set. */
BOOL CALLBACK PARTDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    char question[kPartQuestionSize]; /* the question with the part's number */
    switch (message) {
        case WM_INITDIALOG:
            wsprintf(question, kPartQuestion, partNumber);
            SetItemText(hdlg, IDC_QUESTION, question);
            SetItemText(hdlg, IDC_ANSWER, dialogText);
            CenterWindow(hdlg);
            MakeTopmost(hdlg);
            SetFocus(GetDlgItem(hdlg, IDC_ANSWER));
            SendDlgItemMessage(hdlg, IDC_ANSWER, EM_SETSEL, 0, MAKELPARAM(0, -1));
            return FALSE;
        case WM_COMMAND:
            AnswerCommand(hdlg, wParam);
            return FALSE;
    }
    return FALSE;
}

/* Dialog 120. The edit starts empty, has the focus and shows the typed characters masked. */
BOOL CALLBACK PASSWORDDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    char question[kPasswordQuestionSize]; /* the question with the member's name */
    switch (message) {
        case WM_INITDIALOG:
            wsprintf(question, kPasswordQuestion, dialogText);
            SetItemText(hdlg, IDC_QUESTION, question);
            CenterWindow(hdlg);
            MakeTopmost(hdlg);
            SetFocus(GetDlgItem(hdlg, IDC_ANSWER));
            return TRUE;
        case WM_COMMAND:
            if (AnswerCommand(hdlg, wParam)) cancelRequested = 1;
            return FALSE;
    }
    return FALSE;
}

/* Dialog 108. It is not made topmost, and Escape (IDCANCEL) is left alone: only an answer
   closes it. */
BOOL CALLBACK OVERWRITEDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    char question[kOverwriteQuestionSize]; /* the question with the output path */
    char shown[kPathSize];                 /* destPath in the Windows character set */
    switch (message) {
        case WM_INITDIALOG:
            /* destPath holds the OEM characters the file system takes; the dialog shows
               Windows characters. */
            OemToAnsi(destPath, shown);
            snprintf(question, sizeof question, kOverwriteQuestion, shown);
            SetItemText(hdlg, IDC_QUESTION, question);
            CenterWindow(hdlg);
            return TRUE;
        case WM_COMMAND:
            switch (wParam) {
                case IDC_YES:
                    overwriteAnswer = 0;
                    EndDialog(hdlg, 0);
                    break;
                case IDC_YES_TO_ALL:
                    overwriteAnswer = 2;
                    EndDialog(hdlg, 0);
                    break;
                case IDC_NO:
                    overwriteAnswer = 1;
                    EndDialog(hdlg, 0);
                    break;
            }
            return FALSE;
    }
    return FALSE;
}

/* Dialog 107. The focus starts on "&Weiter", the default button, so that a stray Enter goes on
   with the extraction; Escape (IDCANCEL) is left alone. */
extern "C" BOOL CALLBACK CANCELDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            CenterWindow(hdlg);
            MakeTopmost(hdlg);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDC_ABANDON || wParam == IDC_CONTINUE) EndDialog(hdlg, wParam);
            return FALSE;
    }
    return FALSE;
}
