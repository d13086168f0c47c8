// The program's one bounded copy of a text into a fixed buffer.
#pragma once

// Copies src into dst (size bytes, size >= 1), cutting it to size - 1 characters; dst is always
// terminated. Returns the number of characters copied.
int CopyBounded(char* dst, int size, const char* src);
