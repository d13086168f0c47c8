// Interrupt 21h calls: the one place where the program's register records meet _intdosx.
#include "fs/dos_call.h"

int16_t CallDos(uint16_t ax, union _REGS* registers, struct _SREGS* segments) {
    registers->x.ax = ax;
    _intdosx(registers, registers, segments);
    return registers->x.cflag ? 0 : 1;
}

int16_t CallDos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, const void* pointer,
                uint16_t* result) {
    union _REGS registers = {};
    struct _SREGS segments = {};
    registers.x.bx = bx;
    registers.x.cx = cx;
    registers.x.dx = dx;
    if (pointer != nullptr) {
        segments.ds = _FP_SEG(pointer);
        registers.x.dx = _FP_OFF(pointer);
    }
    const int16_t ok = CallDos(ax, &registers, &segments);
    if (result != nullptr) *result = registers.x.ax;
    return ok;
}
