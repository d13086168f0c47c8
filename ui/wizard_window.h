// The wizard window: one top-level window whose procedure holds the page flow.
#pragma once

#include <windows.h>

// The caption of the message that the destination folder could not be made.
constexpr char kFolderErrorCaption[] = "Ordner Erstellungsfehler";

// The window procedure of the wizard window, exported from the program by this name: the page
// flow, the buttons and the Enter and Escape keys, the painting of the current page, the start
// of the extraction and its progress messages.
extern "C" LRESULT CALLBACK WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
