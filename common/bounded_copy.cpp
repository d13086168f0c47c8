/*
 * Copies byte by byte: size 4 turns "abcdef" into "abc", returning 3.
 */
#include "common/bounded_copy.h"

int CopyBounded(char* dst, int size, const char* src) {
    int n = 0;  // characters copied
    for (; n < size - 1 && src[n] != '\0'; ++n) dst[n] = src[n];
    dst[n] = '\0';
    return n;
}
