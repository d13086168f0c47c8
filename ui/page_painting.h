// The painters of the wizard's pages: the rules, the title and the lines of text drawn on the
// client area of hwndMain, and the progress bar drawn into its frame control.
#pragma once

#include <windows.h>

// Each paints its page into dc, the device context BeginPaint gave for hwndMain.
void PaintWelcomePage(HDC dc);
void PaintFolderPage(HDC dc);
void PaintProgressPage(HDC dc);
void PaintFinishPage(HDC dc);

// Paints the bar inside hwndProgress from progressPermille: blue up to the share reached,
// white behind it. Draws through a DC of its own; nothing is invalidated.
void DrawProgressBar();
