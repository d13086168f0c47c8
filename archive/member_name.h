// A member's name as the extraction uses it: in the OEM code page (850), and checked before it
// is placed behind the destination folder.
#pragma once

#include <stdint.h>

// Converts length bytes of UTF-8 at utf8 into code page 850 in out (size bytes, terminated).
// A character without a code-page-850 form, and every byte of a malformed sequence, becomes
// '_'. Returns the length written, or -1 when it does not fit (out is then cut and terminated).
int32_t Utf8ToOem(const uint8_t* utf8, int32_t length, char* out, int32_t size);

// 1 when the length bytes at name are well-formed UTF-8 with at least one character beyond
// ASCII: the mark of a UTF-8 name from a writer that does not flag it.
int16_t IsUtf8Name(const uint8_t* name, int32_t length);

// Looks in the extra field (extraLength bytes) for an Info-ZIP Unicode Path field that belongs
// to the stored name (its CRC-32 matches the name's nameLength bytes). Returns 1 with the UTF-8
// name in *utf8 and *utf8Length, or 0 when there is none or it does not match.
int16_t FindUnicodePath(const uint8_t* extra, int32_t extraLength, const uint8_t* name,
                        int32_t nameLength, const uint8_t** utf8, int32_t* utf8Length);

// 1 when a member name (with '\' separators) names something inside the destination folder: it
// is not empty, does not start with '\', carries no drive ("C:"), and has no component made
// only of dots and blanks ("..", ".", and the forms a file system may read as either). 0
// otherwise.
int16_t IsSafeMemberName(const char* name);
