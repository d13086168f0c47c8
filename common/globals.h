// The program's whole mutable state: plain globals, shared by every subsystem by name.
// One thread uses them; nothing is locked. Sizes are buffer sizes, terminator included.
#pragma once

#include <stdint.h>
#include <windows.h>

// Each global says what it holds, then which source files of the program write it (w) and read
// it (r), by file name.

// Program and platform
extern HINSTANCE hInst;    // the program's instance. w: win_main; r: win_main, pages, prompts
extern int16_t longNames;  // 1 when the long-file-name services are available.
                           // w: win_main; r: long_names, path_map
extern HWND hwndMain;      // the wizard window; owner of dialogs, receiver of progress.
                           // w: win_main; r: extract_all, progress, pages, page_painting, prompts,
                           // tools/sfx (a stop signal)

// Drawing objects and metrics, made at start-up and deleted at shutdown
extern HBRUSH hbrFace;       // COLOR_BTNFACE brush, the window class background. w, r: win_main
extern HPEN hpenRule;        // 2-pixel COLOR_BTNTEXT pen for the page rules.
                             // w: win_main; r: win_main, page_painting
extern HFONT hfontTitle;     // bold 16-point Arial for page titles.
                             // w: win_main; r: win_main, page_painting
extern int16_t baseUnitX;    // horizontal dialog base unit in pixels.
                             // w: win_main; r: dialog_units, wizard_window
extern int16_t baseUnitY;    // vertical dialog base unit in pixels. w: win_main; r: dialog_units
extern int16_t titleHeight;  // pixel height of "Xj" in hfontTitle. w: win_main; r: pages
extern int16_t textHeight;   // pixel height of "Xj" in the system font. w: win_main; r: pages

// Wizard pages and prompts
extern int16_t page;              // 0 welcome, 1 folder, 2 progress, 3 finished.
                                  // w, r: wizard_window; r: tools/sfx (the run's end)
extern HWND hwndPageText;         // intro edit (page 0) or status line (page 2).
                                  // w: pages; r: pages, wizard_window
extern HWND hwndBack;             // "< Zurück" (page 1). w, r: pages
extern HWND hwndNext;             // "Weiter >" (pages 0 and 1). w, r: pages
extern HWND hwndCancel;           // "Abbrechen" (pages 0..2) or "Fertig" (page 3). w, r: pages
extern HWND hwndFolderEdit;       // the destination folder's edit (page 1).
                                  // w: pages; r: pages, wizard_window
extern HWND hwndProgress;         // the progress bar's frame (page 2).
                                  // w: pages; r: pages, page_painting
extern int32_t progressPermille;  // progress value last drawn.
                                  // w: pages, wizard_window; r: page_painting, wizard_window
constexpr int kDialogTextSize = 300;
extern char dialogText[kDialogTextSize];  // text exchanged with the part and password dialogs.
                                          // w, r: prompts, prompt_dialogs
extern int16_t dialogCancelled;           // the part or password dialog was closed with Abbrechen.
                                          // w: prompts, prompt_dialogs; r: prompts
extern int16_t partNumber;       // part the part dialog asks for. w: prompts; r: prompt_dialogs
extern int16_t overwriteAnswer;  // 0 yes, 1 no, 2 yes to all.
                                 // w: prompts, prompt_dialogs; r: prompts

// Settings, read from the settings block
extern uint8_t confirmOverwrite;  // ask before replacing a file; cleared by "Ja zu Allem".
                                  // w: load_settings, extract_all, tools/sfx (--overwrite);
                                  // r: extract_all
extern uint8_t spanned;           // the archive spans volume files.
                                  // w: load_settings; r: archive_input, extract_all, page_painting
constexpr int kDefaultFolderSize = 260;
constexpr int kRunAfterSize = 300;
constexpr int kTitleSize = 80;
constexpr int kIntroTextSize = 1000;
extern char defaultFolder[kDefaultFolderSize];  // w: load_settings; r: win_main
extern char runAfter[kRunAfterSize];  // opened on "Fertig". w: load_settings; r: wizard_window
extern char title[kTitleSize];        // welcome page's heading. w: load_settings; r: page_painting
extern char introText[kIntroTextSize];  // welcome page's text. w: load_settings; r: pages

// Archive survey (single-file archives)
extern int32_t eocdOffset;        // the end record's file offset. w, r: load_settings
extern int16_t endRecordMissing;  // 1 when the survey found no whole end record: the file was
                                  // cut short. w: load_settings; r: extract_all
extern int32_t centralDirOffset;  // the central directory's file offset, 0 when not found.
                                  // w: load_settings; r: extract_all
extern int32_t entryCount;        // entries; in a spanned walk its bound.
                                  // w: load_settings, extract_all; r: extract_all, page_painting
extern int32_t totalBytes;        // uncompressed sizes summed. w: load_settings;
                                  // r: extract_all, inflate_io, page_painting

// Archive volumes and reading position
constexpr int kPathSize = 260;
extern char archivePath[kPathSize];  // the program's own executable, the first volume.
                                     // w: win_main; r: archive_input, volumes, member_messages
extern int16_t archiveHandle;        // the open volume, -1 when none.
                                     // w: archive_input; r: archive_input, extract_all
extern int32_t archivePos;           // read position in the open volume; 0: none or no more.
                                     // w: load_settings, archive_input, volumes, extract_all;
                                     // r: archive_input, extract_all
extern int32_t volumeSize;           // length of the open volume.
                                     // w: load_settings, archive_input; r: archive_input,
                                     // extract_all
extern int16_t volumeIndex;          // number of the open volume, from 1. w: archive_input;
                                     // r: volumes, extract_all, extract_member, inflate_io
extern uint8_t moreVolumes;          // byte 0x1E2 of the open volume.
                                     // w: load_settings, archive_input; r: volumes
extern int32_t spanCarry;            // carried size read from a newly opened volume.
                                     // w: archive_input, extract_all, inflate_io;
                                     // r: extract_member, inflate_io
extern int32_t spanRemainder;        // bytes of the member in the volume opened while reading it.
                                     // w: extract_all, inflate_io; r: extract_all

// Extraction run
extern char destPath[kPathSize];  // destination folder, with the member's name while it is
                                  // handled. w: win_main, pages, wizard_window, extract_all;
                                  // r: pages, wizard_window, prompt_dialogs, extract_all
constexpr int kPasswordSize = 50;
constexpr int kPasswordMax = 40;
extern char password[kPasswordSize];  // the last accepted password.
                                      // w: win_main, extract_all; r: traditional_crypto
extern int16_t cancelRequested;       // the user abandons the extraction.
                                      // w: pages, wizard_window, prompts, prompt_dialogs,
                                      // extract_all, tools/sfx (a stop signal);
                                      // r: wizard_window, archive_input,
                                      // extract_all, extract_member, inflate
extern int32_t bytesWritten;          // output bytes written in this run.
                                      // w: extract_all, inflate_io; r: extract_all, inflate_io
extern int32_t bytesSincePump;        // output bytes since messages were let through.
                                      // w, r: inflate_io
extern int16_t sizeKnown;             // the member's compressed size is known from its header.
                                      // w: extract_all; r: extract_member
// What the finished page and the runner tell of the run's end.
extern int32_t membersFailed;         // members left unwritten after the error question, and the
                                      // entries the walk could not reach.
                                      // w: extract_all; r: page_painting, tools/sfx
extern int32_t membersKept;           // existing files kept by "Nein" to the overwrite question.
                                      // w: extract_all; r: page_painting, tools/sfx
extern char cutShortPath[kPathSize];  // the output path of the member whose writing a stop cut
                                      // short; its file was removed. Empty: none.
                                      // w: extract_all; r: tools/sfx

// Member input and decoding
constexpr int kInputBufferSize = 5000;
extern uint8_t inputBuffer[kInputBufferSize];  // archive input of the current member.
                                               // w: extract_member, inflate_io; r:
                                               // extract_member, inflate, inflate_fast, inflate_io
extern int16_t inputCount;       // valid bytes in inputBuffer. w: extract_member, inflate_io;
                                 // r: extract_member, inflate, inflate_fast, inflate_io
extern int16_t inputIndex;       // next byte of inputBuffer to deliver.
                                 // w: extract_member, inflate, inflate_fast, inflate_io;
                                 // r: inflate, inflate_fast, inflate_io
extern int32_t inputConsumed;    // input bytes delivered for the current member.
                                 // w: extract_member, inflate, inflate_fast, inflate_io;
                                 // r: inflate, inflate_fast, inflate_io
extern int32_t inputRemaining;   // input limit of the current member.
                                 // w: extract_member, inflate_io;
                                 // r: extract_member, inflate, inflate_io
extern int16_t memberEncrypted;  // the current member is encrypted.
                                 // w: extract_member; r: extract_member, inflate_io
extern uint32_t keys[3];         // key0, key1, key2 of the traditional encryption.
                                 // w, r: traditional_crypto
extern int16_t outputHandle;     // the current member's output file.
                                 // w: extract_member; r: extract_member, inflate_io

// Output checking: the CRC-32 of what is written is compared with the one the archive records,
// and a write that stores fewer bytes than asked (a full disk) fails the member.
extern uint32_t outputCrc;    // CRC-32 of the bytes written so far for the member.
                              // w: extract_member, inflate_io; r: extract_member
extern int16_t outputFailed;  // a write of the current member stored fewer bytes than asked,
                              // or would pass its size. w: extract_member, inflate_io;
                              // r: extract_member, inflate
extern int32_t outputSize;    // the current member's uncompressed size as its header gives it,
                              // -1 when the header does not know it.
                              // w: extract_member; r: inflate_io
extern int16_t memberFault;   // why the current member failed (kFault..., member_fault.h).
                              // w: extract_all, extract_member, and NoteFault for them and
                              // inflate_io; r: member_messages, extract_member, inflate_io

// Sets every member to its initial value: 0 or empty, volumeIndex 1, archiveHandle -1.
// The program starts in this state; tests use it to begin afresh.
void ResetGlobalState();
