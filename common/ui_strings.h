// The German texts of the wizard's pages and of the extraction's messages, in code page 1252,
// addressed by index.
#pragma once

constexpr int kUiStringCount = 18;
extern const char* const UiStrings[kUiStringCount];

// Indexes of the texts other parts use by name.
constexpr int kTextFolderTitle = 2;    // "Zielordner": the folder page's title, and the caption of
                                       // the question to make the folder
constexpr int kTextCopyAbandoned = 9;  // " Kopieren Abgebrochen"
constexpr int kTextCopied = 10;        // " Kopiert: %s"
constexpr int kTextMemberError = 11;   // the member error question, %s = the member's path
constexpr int kTextMemberErrorCaption = 12;
constexpr int kTextProgramName = 13;  // window class, wizard caption, disk prompt caption

// Text 13 itself, for what is laid out before the program runs (the dialog templates' captions).
constexpr char kProgramName[] = "Kalvero Selbstentpackendes Archiv";
