// Numbers as the welcome page shows them.
#pragma once

#include <stdint.h>

// Room for the longest result, "2,147,483,647" or "-2147483648", and the terminator.
constexpr int kThousandsSize = 14;

// Writes value in decimal into out (at least kThousandsSize bytes) with a comma between groups
// of three digits: 1234567 gives "1,234,567". A negative value is written without separators.
void FormatThousands(int32_t value, char* out);
