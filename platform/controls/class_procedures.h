// The built-in classes' window procedures and the resets of their state (each control's file);
// classes.cpp registers them.
#pragma once

#include <windows.h>

namespace platform::controls {

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void ResetButtons();
void ResetEdits();
void ResetStatics();
void ResetDialogs();

}  // namespace platform::controls
