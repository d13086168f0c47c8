// Reading windows from outside, as a user reads the screen: a window's descendants, its buttons
// by label, the question a dialog or message box asks and the button that declines it. The
// scripted responder reads the screen through these, and so does what drives a program through
// the responder.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::controls {

// The window's children, their children and so on, each child before its own children.
std::vector<HWND> Descendants(HWND hwnd);

// The first of the window's visible, enabled descendant buttons whose text is label, with or
// without its '&'; null when there is none.
HWND FindButton(HWND window, std::string_view label);

// Whether the window is a dialog box or a message box (of the dialog class).
bool IsDialog(HWND hwnd);

// The question a dialog asks: the texts of its visible static controls, icons left out, one
// line each.
std::string StaticTexts(HWND dialog);

// The button a careful user declines a question with: Abbrechen (IDCANCEL) where the dialog has
// one, else Nein (IDNO), else OK (IDOK), each visible and enabled; 0 when it has none of them.
int DecliningButton(HWND dialog);

}  // namespace platform::controls
