// Centring a window on the screen: the prompts and the wizard window place themselves with it.
#pragma once

#include <windows.h>

// Moves hwnd so that its outer rectangle is centred on the screen, keeping its size, Z order
// and activation.
void CenterWindow(HWND hwnd);
