// Centring a window on the screen.
#pragma once

#include <windows.h>

// Moves hwnd so that its outer rectangle is centred on the screen; its size, Z order and
// activation stay as they are.
void CenterWindow(HWND hwnd);
