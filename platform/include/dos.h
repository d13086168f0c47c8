// The MS-DOS interrupt 21h call as a 16-bit program issues it, and the far-pointer helpers.
//
// A far pointer is a selector and an offset. The platform keeps a selector table, as a DOS
// extender does: _FP_SEG gives a selector whose base is the pointer's address and _FP_OFF the
// offset from that base, so a pointer split with both and handed over in a segment register and
// a general register reaches the service intact.
#pragma once

#include <stdint.h>

struct _WORDREGS {
    uint16_t ax, bx, cx, dx, si, di;
    uint16_t cflag;  // carry flag after the call: nonzero on failure
};

struct _BYTEREGS {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};

union _REGS {
    _WORDREGS x;
    _BYTEREGS h;
};

struct _SREGS {
    uint16_t es, cs, ss, ds;
};

// Issues interrupt 21h with the registers in *in and the segment registers in *segs; the
// registers that come back are stored in *out. Returns AX as it came back.
int _intdosx(const union _REGS* in, union _REGS* out, struct _SREGS* segs);

// Selector and offset of a far pointer.
uint16_t _FP_SEG(const volatile void* pointer);
uint16_t _FP_OFF(const volatile void* pointer);

// Layout of the disk transfer area that find first / find next (4Eh / 4Fh) fill in.
#pragma pack(push, 1)
struct _DOSFINDDATA {
    uint8_t reserved[21];  // the search's own state
    uint8_t attrib;
    uint16_t wr_time;
    uint16_t wr_date;
    uint32_t size;
    char name[13];  // 8.3 name, zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(_DOSFINDDATA) == 43, "the DTA is 43 bytes");

// File attribute bits.
constexpr uint8_t _A_NORMAL = 0x00;
constexpr uint8_t _A_RDONLY = 0x01;
constexpr uint8_t _A_HIDDEN = 0x02;
constexpr uint8_t _A_SYSTEM = 0x04;
constexpr uint8_t _A_VOLID = 0x08;
constexpr uint8_t _A_SUBDIR = 0x10;
constexpr uint8_t _A_ARCH = 0x20;
