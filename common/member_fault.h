// Why a member could not be extracted. The part that finds a fault first records it in
// memberFault (unless one is recorded already); the extraction driver starts every member at
// kFaultNone and words its error question after the fault.
#pragma once

#include <stdint.h>

#include "common/globals.h"

constexpr int16_t kFaultNone = 0;
constexpr int16_t kFaultWrite = 1;      // the output file cannot be created, or a write fell short
constexpr int16_t kFaultData = 2;       // the member's data does not decode
constexpr int16_t kFaultCrc = 3;        // the data decodes, but not to the CRC-32 recorded for it
constexpr int16_t kFaultTruncated = 4;  // the archive ends before the member's data does
constexpr int16_t kFaultCarry = 5;   // a continuation volume's carried size contradicts the member
constexpr int16_t kFaultHeader = 6;  // the member's directory entry or local header is damaged
constexpr int16_t kFaultName = 7;    // the name would reach outside the destination folder
constexpr int16_t kFaultNameLength = 8;    // the name does not fit behind the destination folder
constexpr int16_t kFaultOverrun = 9;       // the data gives more bytes than the header's size
constexpr int16_t kFaultTooLarge = 10;     // the output would pass the 2 GiB the counts hold
constexpr int16_t kFaultOverlap = 11;      // the entry points into data another entry claimed
constexpr int16_t kFaultFileInPlace = 12;  // a folder member's place holds a file that is kept
constexpr int16_t kFaultPathBlocked = 13;  // a folder on the member's path is a file

/* Records fault as the reason the current member failed, unless an earlier one is recorded. */
inline void NoteFault(int16_t fault) {
    if (memberFault == kFaultNone) memberFault = fault;
}
