// The prompts: each shows one modal question owned by the wizard window and returns the answer.
// The dialogs are resources 107, 108, 110 and 120; the disk prompt is a message box.
#include "common/prompts.h"

#include "common/bounded_copy.h"
#include "resources/resources.h"
#include "common/globals.h"
#include "ui/prompt_dialogs.h"
#include "common/ui_strings.h"

namespace {

constexpr int kDiskQuestionSize = 200; /* the disk prompt's text */
constexpr int kDialogFailed = -1;      /* DialogBox could not make the dialog */

}  // namespace

/* "Insert disk N in drive X:". Any answer but Cancel means the disk is in the drive; the caller
   looks for the volume again. */
int16_t AskForDisk(int16_t volumeNumber, int16_t driveIndex) {
    char question[kDiskQuestionSize]; /* the text with the disk's number and drive letter */
    wsprintf(question, kDiskQuestion, volumeNumber, 'A' + driveIndex);
    if (MessageBox(hwndMain, question, UiStrings[kTextProgramName], MB_OKCANCEL) == IDCANCEL) {
        cancelRequested = 1;
        return 0;
    }
    return 1;
}

/* Where part `part` lies, with path offered for editing. A dialog that cannot be made counts as
   a cancel: the caller would otherwise take the unchanged path for an answer and ask again
   without end. */
int16_t AskPartLocation(char* path, int16_t part, int16_t /* driveIndex: not shown */) {
    CopyBounded(dialogText, kDialogTextSize, path);
    partNumber = part;
    dialogCancelled = 0;
    if (DialogBox(hInst, MAKEINTRESOURCE(IDD_PART_LOCATION), hwndMain, PARTDLGPROC) ==
        kDialogFailed) {
        return 0;
    }
    if (dialogCancelled) return 0;
    CopyBounded(path, kDialogTextSize, dialogText);
    return 1;
}

/* The password of memberName. A dialog that cannot be made counts as a cancel, which stops the
   extraction, rather than as an empty password asked for again and again. */
int16_t AskPassword(const char* memberName, char* answer) {
    CopyBounded(dialogText, kDialogTextSize, memberName);
    dialogCancelled = 0;
    if (DialogBox(hInst, MAKEINTRESOURCE(IDD_PASSWORD), hwndMain, PASSWORDDLGPROC) ==
        kDialogFailed) {
        dialogCancelled = 1;
        cancelRequested = 1;
    }
    if (dialogCancelled) return 0;
    CopyBounded(answer, kDialogTextSize, dialogText);
    return 1;
}

/* May destPath be replaced? Without a dialog the answer stays "Nein". */
int16_t AskOverwrite() {
    overwriteAnswer = 1;
    DialogBox(hInst, MAKEINTRESOURCE(IDD_OVERWRITE), hwndMain, OVERWRITEDLGPROC);
    return overwriteAnswer;
}

/* Abandon the extraction? Only "Abbreche&n" says yes. */
int16_t ConfirmCancel() {
    return DialogBox(hInst, MAKEINTRESOURCE(IDD_ABANDON), hwndMain, CANCELDLGPROC) == IDC_ABANDON
               ? 1
               : 0;
}
