// The program's whole mutable state: plain globals, shared by every subsystem by name.
// One thread uses them; nothing is locked. Sizes are buffer sizes, terminator included.
#pragma once

#include <stdint.h>
#include <windows.h>

// Program and platform
extern HINSTANCE hInst;            // the program's instance
extern int16_t longNames;          // 1 when the long-file-name services are available
extern HWND hwndMain;              // the wizard window; owner of dialogs, receiver of progress

// Drawing objects and metrics, made at start-up and deleted at shutdown
extern HBRUSH hbrFace;             // COLOR_BTNFACE brush, the window class background
extern HPEN hpenRule;              // 2-pixel COLOR_BTNTEXT pen for the page rules
extern HFONT hfontTitle;           // bold 16-point Arial for page titles
extern int16_t baseUnitX;          // dialog base units in pixels
extern int16_t baseUnitY;
extern int16_t titleHeight;        // pixel height of "Xj" in hfontTitle
extern int16_t textHeight;         // pixel height of "Xj" in the system font

// Wizard pages and prompts
extern int16_t page;               // 0 welcome, 1 folder, 2 progress, 3 finished
extern HWND hwndPageText;          // intro edit (page 0) or status line (page 2)
extern HWND hwndBack;
extern HWND hwndNext;
extern HWND hwndCancel;            // "Abbrechen" (pages 0..2) or "Fertig" (page 3)
extern HWND hwndFolderEdit;
extern HWND hwndProgress;
extern int32_t progressPermille;   // progress value last drawn
constexpr int kDialogTextSize = 300;
extern char dialogText[kDialogTextSize];  // text exchanged with the part and password dialogs
extern int16_t dialogCancelled;
extern int16_t partNumber;
extern int16_t overwriteAnswer;    // 0 yes, 1 no, 2 yes to all

// Settings, read from the settings block
extern uint8_t confirmOverwrite;
extern uint8_t spanned;
constexpr int kDefaultFolderSize = 260;
constexpr int kRunAfterSize = 300;
constexpr int kTitleSize = 80;
constexpr int kIntroTextSize = 1000;
extern char defaultFolder[kDefaultFolderSize];
extern char runAfter[kRunAfterSize];
extern char title[kTitleSize];
extern char introText[kIntroTextSize];

// Archive survey (single-file archives)
extern int32_t eocdOffset;
extern int32_t centralDirOffset;
extern int32_t entryCount;
extern int32_t totalBytes;

// Archive volumes and reading position
constexpr int kPathSize = 260;
extern char archivePath[kPathSize];  // the program's own executable, the first volume
extern int16_t archiveHandle;        // the open volume, -1 when none
extern int32_t archivePos;           // read position in the open volume; 0: none or no more
extern int32_t volumeSize;
extern int16_t volumeIndex;          // number of the open volume, from 1
extern uint8_t moreVolumes;          // byte 0x1E2 of the open volume
extern int32_t spanCarry;            // carried size read from a newly opened volume
extern int32_t spanRemainder;        // bytes of the member in the volume opened while reading it

// Extraction run
extern char destPath[kPathSize];     // destination folder, with the member's name while it is handled
constexpr int kPasswordSize = 50;
constexpr int kPasswordMax = 40;
extern char password[kPasswordSize]; // the last accepted password
extern int16_t cancelRequested;      // the user abandons the extraction
extern int32_t bytesWritten;
extern int32_t bytesSincePump;
extern int16_t sizeKnown;            // the member's compressed size is known from its header

// Member input and decoding
constexpr int kInputBufferSize = 5000;
extern uint8_t inputBuffer[kInputBufferSize];
extern int16_t inputCount;           // valid bytes in inputBuffer
extern int16_t inputIndex;           // next byte of inputBuffer to deliver
extern int32_t inputConsumed;        // input bytes delivered for the current member
extern int32_t inputRemaining;       // input limit of the current member
extern int16_t memberEncrypted;
extern uint32_t keys[3];             // key0, key1, key2 of the traditional encryption
extern int16_t outputHandle;         // the current member's output file

// Output checking: the CRC-32 of what is written is compared with the one the archive records,
// and a write that stores fewer bytes than asked (a full disk) fails the member.
extern uint32_t outputCrc;           // CRC-32 of the bytes written so far for the member
extern int16_t outputFailed;         // a write of the current member stored fewer bytes than asked
extern int16_t memberFault;          // why the current member failed (kFault..., member_fault.h)

// Sets every member to its initial value: 0 or empty, volumeIndex 1, archiveHandle -1.
// The program starts in this state; tests use it to begin afresh.
void ResetGlobalState();
