// Reading a dialog on the screen as one of the program's prompts: which prompt it is, and the
// numbers and texts it shows, as sfx reads the program's windows (sfx/wizard_reading.h).
#pragma once

#include <string>

#include <windows.h>

#include "support/prompt_script.h"

namespace testsupport {

// A window's text (a dialog's caption, a control's text) and its class's name.
std::string WindowText(HWND hwnd);
std::string WindowClass(HWND hwnd);

// A dialog box or message box (the dialog class), shown.
bool IsDialogWindow(HWND hwnd);

// What the dialog shows. A dialog that is none of the five prompts, or a prompt whose question
// does not read as it must, comes back as a kMessageBox with its caption and text.
PromptCall ReadPrompt(HWND dialog);

// The call for a message: prompt name, numbers and texts in UTF-8.
std::string Describe(const PromptCall& call);

}  // namespace testsupport
