// Interrupt 21h, the MS-DOS services, as the program issues them.
#pragma once

#include <dos.h>
#include <stdint.h>

// Issues interrupt 21h function ax (stored in AX) with the other general registers in
// *registers and the segment registers in *segments; the returned registers replace *registers.
// Returns 1, or 0 when the carry flag reports failure.
int16_t CallDos(uint16_t ax, union _REGS* registers, struct _SREGS* segments);

// The common form: BX, CX and DX as given and, when pointer is given, DS:DX pointing at it
// (in place of dx); every other register starts at 0, so none carries a stale value into the
// service. *result (when given) receives AX. Returns 1, or 0 when the carry flag reports
// failure.
int16_t CallDos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, const void* pointer,
                uint16_t* result);
