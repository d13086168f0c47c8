// _intdosx: the MS-DOS interrupt 21h services the program calls, over Win32.
//
//   1Ah set DTA (DS:DX)                  2Fh get DTA (-> ES:BX)
//   3Dh open (DS:DX, AL access mode)     3Eh close (BX)
//   4300h get attributes (DS:DX -> CX)   4301h set attributes (DS:DX, CX)
//   4Eh find first (DS:DX, CX mask)      4Fh find next
//   5700h get date and time (BX -> CX time, DX date)   5701h set them (BX, CX, DX)
//   7139h make folder (DS:DX)            7141h delete file (DS:DX, SI 0)
//   7160h name of a path (DS:SI -> ES:DI, 260 bytes): CL 0 full, 1 short, 2 long
// Paths are in code page 850. Failures set the carry flag with the MS-DOS error in AX; other
// functions fail with 1 (invalid function). Win32 always has long names, so the 71xxh
// functions are always there. A far pointer whose selector is unknown fails the call with 9.
#include <dos.h>
#include <string.h>
#include <windows.h>

#include "platform/files/int21_frame.h"
#include "platform/files/selectors.h"
#include "platform/win32/dos_files.h"
#include "platform/win32/dos_find.h"
#include "platform/win32/wide_names.h"

namespace platform::win32 {
namespace {

constexpr int kNameBufferSize = 260;  // an ES:DI buffer of 7160h, terminator included
constexpr int kMaxDosPath = 259;
constexpr uint16_t kFolderOrLabel = _A_SUBDIR | _A_VOLID;
constexpr uint16_t kSettable = _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH;

// Whether text ends within max characters; read no further than its terminator.
bool EndsWithin(const char* text, int max) {
    for (int i = 0; i <= max; ++i) {
        if (text[i] == '\0') return true;
    }
    return false;
}

// A zero-terminated path at selector:offset, at most kMaxDosPath characters, as UTF-16.
DosError FarPath(uint16_t selector, uint16_t offset, WideText* out) {
    const auto* text = static_cast<const char*>(files::ResolveFarPointer(selector, offset));
    if (text == nullptr) return kDosInvalidMemoryBlock;
    if (!EndsWithin(text, kMaxDosPath)) return kDosPathNotFound;
    *out = WideText(text, CodePage::Oem850);
    return out->ok ? kDosOk : kDosPathNotFound;
}

DosError Attributes(_REGS& regs, const _SREGS& segs) {
    WideText path(nullptr, CodePage::Oem850);
    const DosError error = FarPath(segs.ds, regs.x.dx, &path);
    if (error != kDosOk) return error;
    if (regs.h.al == 0x00) {
        const DWORD attributes = ::GetFileAttributesW(path.text);
        if (attributes == INVALID_FILE_ATTRIBUTES) return LastDosError();
        regs.x.cx = DosAttributesOf(attributes);
        return kDosOk;
    }
    if (regs.h.al == 0x01) {
        if (regs.x.cx & kFolderOrLabel) return kDosAccessDenied;
        const DWORD attributes = Win32AttributesOf(static_cast<uint8_t>(regs.x.cx & kSettable));
        return ::SetFileAttributesW(path.text, attributes) ? kDosOk : LastDosError();
    }
    return kDosInvalidFunction;
}

DosError FileDateTime(_REGS& regs) {
    if (regs.h.al == 0x00) return GetFileDateTime(regs.x.bx, &regs.x.cx, &regs.x.dx);
    if (regs.h.al == 0x01) return SetFileDateTime(regs.x.bx, regs.x.cx, regs.x.dx);
    return kDosInvalidFunction;
}

DosError Open(_REGS& regs, const _SREGS& segs) {
    const int access = regs.h.al & 0x07;
    if (access > 2) return kDosInvalidAccessCode;
    WideText path(nullptr, CodePage::Oem850);
    DosError error = FarPath(segs.ds, regs.x.dx, &path);
    if (error != kDosOk) return error;
    int handle = -1;
    error = OpenExisting(path.text, access, &handle);
    if (error == kDosOk) regs.x.ax = static_cast<uint16_t>(handle);
    return error;
}

DosError PathName(_REGS& regs, const _SREGS& segs) {
    const uint8_t kind = regs.h.cl;
    if (kind > 2) return kDosInvalidFunction;
    auto* out = static_cast<char*>(files::ResolveFarPointer(segs.es, regs.x.di));
    if (out == nullptr) return kDosInvalidMemoryBlock;
    WideText path(nullptr, CodePage::Oem850);
    const DosError error = FarPath(segs.ds, regs.x.si, &path);
    if (error != kDosOk) return error;
    // Every form is of the full path, as MS-DOS gives it.
    wchar_t full[kWidePathSize];
    wchar_t name[kWidePathSize];
    DWORD n = ::GetFullPathNameW(path.text, kWidePathSize, full, nullptr);
    if (n == 0 || n >= kWidePathSize) return n == 0 ? LastDosError() : kDosPathNotFound;
    if (kind == 0) {
        wcscpy(name, full);
    } else if (kind == 1) {
        n = ::GetShortPathNameW(full, name, kWidePathSize);
    } else {
        n = ::GetLongPathNameW(full, name, kWidePathSize);
    }
    if (n == 0) return LastDosError();
    if (n >= kWidePathSize || !NarrowText(name, CodePage::Oem850, out, kNameBufferSize))
        return kDosPathNotFound;
    return kDosOk;
}

DosError LongNameFunction(_REGS& regs, const _SREGS& segs) {
    WideText path(nullptr, CodePage::Oem850);
    switch (regs.h.al) {
        case 0x39: {
            const DosError error = FarPath(segs.ds, regs.x.dx, &path);
            if (error != kDosOk) return error;
            return ::CreateDirectoryW(path.text, nullptr) ? kDosOk : LastDosError();
        }
        case 0x41: {
            if (regs.x.si != 0) return kDosInvalidFunction;  // wildcards are not served
            const DosError error = FarPath(segs.ds, regs.x.dx, &path);
            if (error != kDosOk) return error;
            return ::DeleteFileW(path.text) ? kDosOk : LastDosError();
        }
        case 0x60:
            return PathName(regs, segs);
        default:
            return kDosInvalidFunction;
    }
}

DosError Dispatch(_REGS& regs, _SREGS& segs) {
    switch (regs.h.ah) {
        case 0x1A: {
            void* area = files::ResolveFarPointer(segs.ds, regs.x.dx);
            if (area == nullptr) return kDosInvalidMemoryBlock;
            SetTransferArea(area);
            return kDosOk;
        }
        case 0x2F:
            segs.es = files::SelectorFor(TransferArea());
            regs.x.bx = 0;
            return kDosOk;
        case 0x3D:
            return Open(regs, segs);
        case 0x3E:
            return CloseNumbered(regs.x.bx);
        case 0x43:
            return Attributes(regs, segs);
        case 0x4E: {
            const auto* pattern =
                static_cast<const char*>(files::ResolveFarPointer(segs.ds, regs.x.dx));
            if (pattern == nullptr) return kDosInvalidMemoryBlock;
            if (!EndsWithin(pattern, kMaxDosPath)) return kDosPathNotFound;
            regs.x.ax = 0;
            return FindFirst(pattern, regs.x.cx);
        }
        case 0x4F:
            regs.x.ax = 0;
            return FindNext();
        case 0x57:
            return FileDateTime(regs);
        case 0x71:
            return LongNameFunction(regs, segs);
        default:
            return kDosInvalidFunction;
    }
}

}  // namespace
}  // namespace platform::win32

int _intdosx(const union _REGS* in, union _REGS* out, struct _SREGS* segs) {
    return platform::files::ServeInt21(in, out, segs, platform::win32::Dispatch);
}
