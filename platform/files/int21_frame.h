// The frame of an interrupt 21h call as a layer serves it: the registers taken in, the service
// run on copies of them, on failure the carry flag set and the MS-DOS error in AX, the registers
// given back. The Linux layer's services (int21.cpp) and the Win32 build's (platform/win32) run
// in the same frame.
#pragma once

#include <dos.h>
#include <stdint.h>

#include "platform/files/dos_error.h"

namespace platform::files {

// service(_REGS&, _SREGS&) returns the MS-DOS error, kDosOk on success. Returns AX as it comes
// back.
template <typename Service>
int ServeInt21(const _REGS* in, _REGS* out, _SREGS* segs, Service service) {
    _REGS regs{};
    if (in != nullptr) regs = *in;
    _SREGS segments{};
    if (segs != nullptr) segments = *segs;
    regs.x.cflag = 0;
    const uint16_t error = in != nullptr ? service(regs, segments) : kDosInvalidFunction;
    if (error != kDosOk) {
        regs.x.ax = error;
        regs.x.cflag = 1;
    }
    if (out != nullptr) *out = regs;
    if (segs != nullptr) *segs = segments;
    return regs.x.ax;
}

}  // namespace platform::files
