// MS-DOS error codes as interrupt 21h returns them in AX with the carry flag set, and how host
// errors map onto them.
#pragma once

#include <cstdint>

namespace platform::files {

enum DosError : uint16_t {
    kDosOk = 0,
    kDosInvalidFunction = 1,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyOpenFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidHandle = 6,
    kDosInvalidMemoryBlock = 9,  // a far pointer whose selector the table does not hold
    kDosInvalidAccessCode = 12,
    kDosInvalidDrive = 15,
    kDosCurrentDirectory = 16,  // removing a drive's current folder
    kDosNoMoreFiles = 18,
    kDosWriteFault = 29,        // a write the disk took only in part, found when the file is closed
    kDosSharingViolation = 32,  // the file is in use
    kDosFileExists = 80,
    kDosLongNamesUnsupported = 0x7100,  // AX after a 71xxh call on a system without long names
};

// The DOS error for a host errno value.
DosError DosErrorOf(int hostErrno);
// An errno value for a DOS error, as the C run-time sets errno.
int ErrnoOf(DosError error);

}  // namespace platform::files
