// What a run of the wizard came to, told by sfx's exit status and on stderr. WinMain's own
// result (1 once its message loop has ended, 0 when its window class could not be registered)
// says only that the program ended; the status says how the extraction went.
#pragma once

namespace sfx {

// 0 the finished page was reached with every member written (files kept on the user's word
// included), 3 members failed, 4 the run was cancelled before the finished page, 70 the program
// could not start (WinMain returned 0).
int WizardExitStatus(int winMainResult);

// The member whose writing a stop cut short, and which the program removed: one line on stderr
// naming its file on the host. Nothing when there was none.
void TellCutShort();

}  // namespace sfx
