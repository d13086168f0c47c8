/*
 * Defines the storage behind the shared globals and can put it back to its starting values. Static
 * storage starts zeroed, so only the variables whose neutral value is not 0 carry an initializer.
 * ResetGlobalState repeats those values by hand, so a global added or given another initial value
 * here needs the same change there, or a second run in one process starts differently from the
 * first.
 */
#include "common/globals.h"

#include <string.h>

HINSTANCE hInst;
int16_t longNames;
HWND hwndMain;

HBRUSH hbrFace;
HPEN hpenRule;
HFONT hfontTitle;
int16_t baseUnitX;
int16_t baseUnitY;
int16_t titleHeight;
int16_t textHeight;

int16_t page;
HWND hwndPageText;
HWND hwndBack;
HWND hwndNext;
HWND hwndCancel;
HWND hwndFolderEdit;
HWND hwndProgress;
int32_t progressPermille;
char dialogText[kDialogTextSize];
int16_t dialogCancelled;
int16_t partNumber;
int16_t overwriteAnswer;

uint8_t confirmOverwrite;
uint8_t spanned;
char defaultFolder[kDefaultFolderSize];
char runAfter[kRunAfterSize];
char title[kTitleSize];
char introText[kIntroTextSize];

int32_t eocdOffset;
int16_t endRecordMissing;
int32_t centralDirOffset;
int32_t entryCount;
int32_t totalBytes;

char archivePath[kPathSize];
// 0 can be a valid file handle, so "none open" needs a value outside the valid range.
int16_t archiveHandle = -1;
int32_t archivePos;
int32_t volumeSize;
// Volumes count from 1: the executable is volume 1, and opening the first continuation volume
// makes this 2.
int16_t volumeIndex = 1;
uint8_t moreVolumes;
int32_t spanCarry;
int32_t spanRemainder;

char destPath[kPathSize];
char password[kPasswordSize];
int16_t cancelRequested;
int32_t bytesWritten;
int32_t bytesSincePump;
int16_t sizeKnown;
int32_t membersFailed;
int32_t membersKept;
char cutShortPath[kPathSize];

uint8_t inputBuffer[kInputBufferSize];
int16_t inputCount;
int16_t inputIndex;
int32_t inputConsumed;
int32_t inputRemaining;
int16_t memberEncrypted;
uint32_t keys[3];
int16_t outputHandle;

uint32_t outputCrc;
int16_t outputFailed;
// 0 is a real size, that of an empty member, so -1 stands for unknown.
int32_t outputSize = -1;
int16_t memberFault;

// Overwrites the variables only: it closes no file, destroys no window and deletes no drawing
// object. Whatever the handles refer to must be released beforehand, since their values are lost
// here.
void ResetGlobalState() {
    hInst = 0;
    longNames = 0;
    hwndMain = 0;

    hbrFace = 0;
    hpenRule = 0;
    hfontTitle = 0;
    baseUnitX = 0;
    baseUnitY = 0;
    titleHeight = 0;
    textHeight = 0;

    page = 0;
    hwndPageText = 0;
    hwndBack = 0;
    hwndNext = 0;
    hwndCancel = 0;
    hwndFolderEdit = 0;
    hwndProgress = 0;
    progressPermille = 0;
    // sizeof gives the full buffer size here because dialogText is an array; for a pointer it
    // would clear only the pointer's own bytes.
    memset(dialogText, 0, sizeof dialogText);
    dialogCancelled = 0;
    partNumber = 0;
    overwriteAnswer = 0;

    confirmOverwrite = 0;
    spanned = 0;
    memset(defaultFolder, 0, sizeof defaultFolder);
    memset(runAfter, 0, sizeof runAfter);
    memset(title, 0, sizeof title);
    memset(introText, 0, sizeof introText);

    eocdOffset = 0;
    endRecordMissing = 0;
    centralDirOffset = 0;
    entryCount = 0;
    totalBytes = 0;

    memset(archivePath, 0, sizeof archivePath);
    archiveHandle = -1;
    archivePos = 0;
    volumeSize = 0;
    volumeIndex = 1;
    moreVolumes = 0;
    spanCarry = 0;
    spanRemainder = 0;

    memset(destPath, 0, sizeof destPath);
    memset(password, 0, sizeof password);
    cancelRequested = 0;
    bytesWritten = 0;
    bytesSincePump = 0;
    sizeKnown = 0;
    membersFailed = 0;
    membersKept = 0;
    memset(cutShortPath, 0, sizeof cutShortPath);

    memset(inputBuffer, 0, sizeof inputBuffer);
    inputCount = 0;
    inputIndex = 0;
    inputConsumed = 0;
    inputRemaining = 0;
    memberEncrypted = 0;
    memset(keys, 0, sizeof keys);
    outputHandle = 0;

    outputCrc = 0;
    outputFailed = 0;
    outputSize = -1;
    memberFault = 0;
}
