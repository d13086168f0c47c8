// The extraction's progress as the wizard window is told it.
#pragma once

#include <stdint.h>

// done out of total in per mille, in signed 32-bit arithmetic that truncates: above a total of
// 1000000 as done / (total / 1000), which cannot overflow, else as done * 1000 / total with the
// product kept to 32 bits; 0 for a total of 0. The result is not limited to 1000.
int32_t Permille(int32_t done, int32_t total);

// Sends WM_EXTRACT_PROGRESS to hwndMain with the low 16 bits of permille and text, the status
// line (null keeps the line as it is).
void SendProgress(int32_t permille, const char* text);
