// _intdosx: the MS-DOS interrupt 21h services a 16-bit Windows program calls.
//
//   1Ah set DTA (DS:DX)                  2Fh get DTA (-> ES:BX)
//   3Dh open (DS:DX, AL access mode)     3Eh close (BX)
//   4300h get attributes (DS:DX -> CX)   4301h set attributes (DS:DX, CX)
//   4Eh find first (DS:DX, CX mask)      4Fh find next
//   5700h get date and time (BX -> CX time, DX date)   5701h set them (BX, CX, DX)
//   7139h make folder (DS:DX)            7141h delete file (DS:DX, SI 0; SI 1 wildcards with
//                                        CL allowed and CH required attributes)
//   7160h name of a path (DS:SI -> ES:DI, 260 bytes): CL 0 full, 1 short, 2 long
// Paths are in the OEM character set. Failures set the carry flag with the MS-DOS error in AX;
// other functions fail with 1 (invalid function). Without long names (Windows 3.1) every 71xxh
// call fails with AX = 7100h, as on MS-DOS before 7.0. A far pointer whose selector is unknown
// fails the call with 9 (invalid memory block address).
#include <dos.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/attributes.h"
#include "platform/files/dos_environment.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_operations.h"
#include "platform/files/find_files.h"
#include "platform/files/handle_table.h"
#include "platform/files/int21_frame.h"
#include "platform/files/selectors.h"

namespace platform::files {
namespace {

constexpr size_t kNameBufferSize = 260;  // an ES:DI buffer of 7160h, terminator included

// A zero-terminated path at selector:offset, at most kMaxDosPath characters.
DosError ReadFarPath(uint16_t selector, uint16_t offset, std::string& path) {
    const auto* text = static_cast<const char*>(ResolveFarPointer(selector, offset));
    if (text == nullptr) return kDosInvalidMemoryBlock;
    const size_t length = strnlen(text, kMaxDosPath + 1);
    if (length > kMaxDosPath) return kDosPathNotFound;
    path.assign(text, length);
    return kDosOk;
}

// The path is resolved where the program holds it, without a copy.
DosError ResolveFarPath(uint16_t selector, uint16_t offset, ResolvedPath& resolved) {
    const auto* text = static_cast<const char*>(ResolveFarPointer(selector, offset));
    if (text == nullptr) return kDosInvalidMemoryBlock;
    const size_t length = strnlen(text, kMaxDosPath + 1);
    if (length > kMaxDosPath) return kDosPathNotFound;
    return ResolveDosPath(std::string_view(text, length), CodePage::Oem850, resolved);
}

DosError ExistingFarPath(uint16_t selector, uint16_t offset, ResolvedPath& resolved) {
    const DosError error = ResolveFarPath(selector, offset, resolved);
    if (error != kDosOk) return error;
    return resolved.exists ? kDosOk : kDosFileNotFound;
}

DosError Attributes(_REGS& regs, const _SREGS& segs) {
    ResolvedPath resolved;
    DosError error = ExistingFarPath(segs.ds, regs.x.dx, resolved);
    if (error != kDosOk) return error;
    FileStore& store = *resolved.Store();
    if (regs.h.al == 0x00) {
        EntryStatus status;
        error = store.Status(resolved.components, status);
        if (error == kDosOk) regs.x.cx = status.attributes;
        return error;
    }
    if (regs.h.al == 0x01) {
        const auto attributes = static_cast<uint8_t>(regs.x.cx & 0x3F);
        if (attributes & (kAttrDirectory | kAttrVolume)) return kDosAccessDenied;
        return store.SetAttributes(resolved.components, attributes);
    }
    return kDosInvalidFunction;
}

DosError FileDateTime(_REGS& regs) {
    if (regs.h.al == 0x00) {
        DosDateTime dateTime{};
        const DosError error = GetHandleTime(regs.x.bx, dateTime);
        if (error == kDosOk) {
            regs.x.cx = dateTime.time;
            regs.x.dx = dateTime.date;
        }
        return error;
    }
    if (regs.h.al == 0x01) return SetHandleTime(regs.x.bx, DosDateTime{regs.x.cx, regs.x.dx});
    return kDosInvalidFunction;
}

DosError Open(_REGS& regs, const _SREGS& segs) {
    const int access = regs.h.al & 0x07;
    if (access > 2) return kDosInvalidAccessCode;
    ResolvedPath resolved;
    DosError error = ResolveFarPath(segs.ds, regs.x.dx, resolved);
    if (error != kDosOk) return error;
    int handle = -1;
    error = OpenExistingFile(resolved, static_cast<Access>(access), handle);
    if (error == kDosOk) regs.x.ax = static_cast<uint16_t>(handle);
    return error;
}

DosError DeleteLongName(_REGS& regs, const _SREGS& segs) {
    if (regs.x.si == 0) {
        ResolvedPath resolved;
        const DosError error = ResolveFarPath(segs.ds, regs.x.dx, resolved);
        return error != kDosOk ? error : DeleteDosFile(resolved);
    }
    if (regs.x.si != 1) return kDosInvalidFunction;
    std::string pattern;
    DosError error = ReadFarPath(segs.ds, regs.x.dx, pattern);
    if (error != kDosOk) return error;
    std::vector<FolderMatch> matches;
    error = MatchLongNamePattern(pattern, regs.h.cl, regs.h.ch, matches);
    if (error != kDosOk) return error;
    if (matches.empty()) return kDosFileNotFound;
    for (const FolderMatch& match : matches) {
        if (match.attributes & kAttrReadOnly) {
            error = kDosAccessDenied;
        } else if (const DosError deleted = match.path.Store()->Delete(match.path.components);
                   deleted != kDosOk) {
            error = deleted;
        }
    }
    return error;
}

DosError PathName(_REGS& regs, const _SREGS& segs) {
    const uint8_t kind = regs.h.cl;
    if (kind > 2) return kDosInvalidFunction;
    auto* out = static_cast<char*>(ResolveFarPointer(segs.es, regs.x.di));
    if (out == nullptr) return kDosInvalidMemoryBlock;
    ResolvedPath resolved;
    DosError error = ResolveFarPath(segs.ds, regs.x.si, resolved);
    if (error != kDosOk) return error;
    if (kind != 0 && !resolved.exists) return kDosFileNotFound;
    const auto name = DosFormOf(resolved, kind == 1 ? NameForm::Short : NameForm::Long);
    if (!name || name->size() + 1 > kNameBufferSize) return kDosPathNotFound;
    std::memcpy(out, name->c_str(), name->size() + 1);
    return kDosOk;
}

DosError LongNameFunction(_REGS& regs, const _SREGS& segs) {
    if (!LongNamesAvailable()) return kDosLongNamesUnsupported;
    switch (regs.h.al) {
        case 0x39: {
            ResolvedPath resolved;
            const DosError error = ResolveFarPath(segs.ds, regs.x.dx, resolved);
            return error != kDosOk ? error : MakeDosFolder(resolved);
        }
        case 0x41:
            return DeleteLongName(regs, segs);
        case 0x60:
            return PathName(regs, segs);
        default:
            return kDosLongNamesUnsupported;
    }
}

DosError Dispatch(_REGS& regs, _SREGS& segs) {
    switch (regs.h.ah) {
        case 0x1A: {
            void* dta = ResolveFarPointer(segs.ds, regs.x.dx);
            if (dta == nullptr) return kDosInvalidMemoryBlock;
            SetDiskTransferArea(dta);
            return kDosOk;
        }
        case 0x2F:
            segs.es = SelectorFor(DiskTransferArea());
            regs.x.bx = 0;
            return kDosOk;
        case 0x3D:
            return Open(regs, segs);
        case 0x3E:
            return CloseHandle(regs.x.bx);
        case 0x43:
            return Attributes(regs, segs);
        case 0x4E: {
            std::string pattern;
            const DosError error = ReadFarPath(segs.ds, regs.x.dx, pattern);
            if (error != kDosOk) return error;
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
}  // namespace platform::files

int _intdosx(const union _REGS* in, union _REGS* out, struct _SREGS* segs) {
    return platform::files::ServeInt21(in, out, segs, platform::files::Dispatch);
}
