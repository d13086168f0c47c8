// Host errors to MS-DOS errors and back.
#include "platform/files/dos_error.h"

#include <cerrno>

namespace platform::files {

// Several host errors share one DOS code, so a round trip through ErrnoOf can change the value:
// ENOTDIR becomes kDosPathNotFound and comes back as ENOENT.
DosError DosErrorOf(int hostErrno) {
    switch (hostErrno) {
        case 0:
            return kDosOk;
        case ENOENT:
            return kDosFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kDosPathNotFound;
        case EMFILE:
        case ENFILE:
            return kDosTooManyOpenFiles;
        case EBADF:
            return kDosInvalidHandle;
        case EEXIST:
            return kDosFileExists;
        // An errno without a case still counts as a failure, never as kDosOk.
        default:
            return kDosAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, ENOSPC, EBUSY, ...
    }
}

int ErrnoOf(DosError error) {
    switch (error) {
        case kDosOk:
            return 0;
        case kDosFileNotFound:
        case kDosPathNotFound:
        case kDosInvalidDrive:
        case kDosNoMoreFiles:
            return ENOENT;
        case kDosTooManyOpenFiles:
            return EMFILE;
        case kDosInvalidHandle:
            return EBADF;
        case kDosFileExists:
            return EEXIST;
        // DosErrorOf never yields this code: it turns ENOSPC into kDosAccessDenied, which comes
        // back as EACCES.
        case kDosWriteFault:
            return ENOSPC;
        case kDosInvalidFunction:
        case kDosInvalidAccessCode:
        case kDosInvalidMemoryBlock:
            return EINVAL;
        // Takes kDosAccessDenied, kDosCurrentDirectory, kDosSharingViolation and
        // kDosLongNamesUnsupported, and any enumerator added without a case.
        default:
            return EACCES;
    }
}

}  // namespace platform::files
