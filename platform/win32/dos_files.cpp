// The shared file services. Files are opened with every sharing mode allowed: the program opens
// each file once, and an archive on a share that another reader holds must still open.
#include "platform/win32/dos_files.h"

#include <dos.h>

#include "platform/win32/file_table.h"

namespace platform::win32 {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The largest value an int32_t holds, so a position that passes this limit fits SeekNumbered's
// result without loss.
constexpr int64_t kLargestPosition = 0x7FFFFFFF;

// The MS-DOS attribute bits (the program's dos.h) and their Win32 counterparts.
struct AttributeBit {
    uint8_t dos;
    DWORD win32;
};
constexpr AttributeBit kAttributeBits[] = {
    {_A_RDONLY, FILE_ATTRIBUTE_READONLY}, {_A_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
    {_A_SYSTEM, FILE_ATTRIBUTE_SYSTEM},   {_A_SUBDIR, FILE_ATTRIBUTE_DIRECTORY},
    {_A_ARCH, FILE_ATTRIBUTE_ARCHIVE},
};

// A read-only file is not written, as MS-DOS refuses it; Windows refuses it too, but Wine
// leaves it to the host, where a privileged user may write anything.
bool ReadOnly(const wchar_t* path) {
    // A missing file yields INVALID_FILE_ATTRIBUTES, which has every bit set. Without the test for
    // it, such a file would count as read-only and be refused as access denied, not reported as
    // not found by the open that follows.
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Takes CreateFileW's result directly, so that GetLastError still belongs to that call. When the
// table is full, AddFile has already closed the file and *handle is -1; after a failed open
// *handle is left as it was.
DosError Numbered(HANDLE file, int* handle) {
    if (file == INVALID_HANDLE_VALUE) return LastDosError();
    *handle = AddFile(file);
    return *handle < 0 ? kDosTooManyOpenFiles : kDosOk;
}

}  // namespace

DosError DosErrorOf(DWORD error) {
    // ERROR_SHARING_VIOLATION is 32, just past this range, so it and the higher codes that keep
    // their number are listed below.
    if (error < 0x20) return static_cast<DosError>(error);
    switch (error) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_FILE_EXISTS:
            return static_cast<DosError>(error);
        case ERROR_ALREADY_EXISTS:
        case ERROR_DIR_NOT_EMPTY:
        case ERROR_DISK_FULL:
            return kDosAccessDenied;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return kDosPathNotFound;
        default:
            return kDosAccessDenied;
    }
}

DosError LastDosError() {
    return DosErrorOf(::GetLastError());
}

DosError OpenExisting(const wchar_t* path, int access, int* handle) {
    static constexpr DWORD kRights[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    // Must come before kRights is indexed with access.
    if (access < 0 || access > 2) return kDosInvalidAccessCode;
    if (access != 0 && ReadOnly(path)) return kDosAccessDenied;
    // FILE_WRITE_ATTRIBUTES lets the time be set through the handle; a file whose attributes
    // may not be written is still opened without it.
    HANDLE file = ::CreateFileW(path, kRights[access] | FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a denied open is tried again. If the second try fails as well, its error is the one
    // Numbered reports.
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        file = ::CreateFileW(path, kRights[access], kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return Numbered(file, handle);
}

DosError CreateEmpty(const wchar_t* path, uint8_t attributes, int* handle) {
    // Tested before the call because CREATE_ALWAYS empties an existing file.
    if (ReadOnly(path)) return kDosAccessDenied;
    const DWORD win32 = Win32AttributesOf(static_cast<uint8_t>(attributes | _A_ARCH));
    return Numbered(::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                  CREATE_ALWAYS, win32, nullptr),
                    handle);
}

DosError SeekNumbered(int handle, int32_t offset, int origin, int32_t* position) {
    static constexpr DWORD kMethods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    const HANDLE file = FileOf(handle);
    if (file == INVALID_HANDLE_VALUE) return kDosInvalidHandle;
    if (origin < 0 || origin > 2) return kDosInvalidFunction;
    // A move by 0 from the current position changes nothing but yields that position, which is
    // kept to undo a seek that goes too far.
    LARGE_INTEGER now{};
    LARGE_INTEGER move{};
    if (!::SetFilePointerEx(file, move, &now, FILE_CURRENT)) return LastDosError();
    // Widening to 64 bits keeps the sign, so negative offsets move backwards.
    move.QuadPart = offset;
    LARGE_INTEGER reached{};
    if (!::SetFilePointerEx(file, move, &reached, kMethods[origin])) return LastDosError();
    // From position 0x7FFFFFF0, an offset of 0x20 with origin 1 reaches 0x80000010. That is over
    // the limit, so the file goes back to 0x7FFFFFF0 and *position is not written.
    if (reached.QuadPart < 0 || reached.QuadPart > kLargestPosition) {
        ::SetFilePointerEx(file, now, nullptr, FILE_BEGIN);
        return kDosAccessDenied;
    }
    *position = static_cast<int32_t>(reached.QuadPart);
    return kDosOk;
}

DosError ReadNumbered(int handle, void* buffer, uint32_t count, uint32_t* done) {
    const HANDLE file = FileOf(handle);
    if (file == INVALID_HANDLE_VALUE) return kDosInvalidHandle;
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, so the caller sees kDosOk and *done
    // 0. On an error *done is not written.
    if (!::ReadFile(file, buffer, count, &got, nullptr)) return LastDosError();
    *done = got;
    return kDosOk;
}

DosError WriteNumbered(int handle, const void* buffer, uint32_t count, uint32_t* done) {
    const HANDLE file = FileOf(handle);
    if (file == INVALID_HANDLE_VALUE) return kDosInvalidHandle;
    *done = 0;
    if (count == 0) return kDosOk;
    DWORD put = 0;
    if (!::WriteFile(file, buffer, count, &put, nullptr)) {
        const DWORD error = ::GetLastError();
        // A full disk falls through to the success path, where *done tells the caller how much was
        // written; other errors return with *done still 0.
        if (error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL) return DosErrorOf(error);
    }
    *done = put;
    return kDosOk;
}

DosError CloseNumbered(int handle) {
    return CloseFile(handle) ? kDosOk : kDosInvalidHandle;
}

DosError GetFileDateTime(int handle, uint16_t* time, uint16_t* date) {
    const HANDLE file = FileOf(handle);
    if (file == INVALID_HANDLE_VALUE) return kDosInvalidHandle;
    FILETIME written{};
    FILETIME local{};
    WORD dosDate = 0;
    WORD dosTime = 0;
    // The chain stops at the first call that fails, so LastDosError reports that one. The results
    // are written only after all three succeed.
    if (!::GetFileTime(file, nullptr, nullptr, &written) ||
        !::FileTimeToLocalFileTime(&written, &local) ||
        !::FileTimeToDosDateTime(&local, &dosDate, &dosTime)) {
        return LastDosError();
    }
    *time = dosTime;
    *date = dosDate;
    return kDosOk;
}

DosError SetFileDateTime(int handle, uint16_t time, uint16_t date) {
    const HANDLE file = FileOf(handle);
    if (file == INVALID_HANDLE_VALUE) return kDosInvalidHandle;
    FILETIME local{};
    FILETIME written{};
    // Win32 takes the date before the time, the reverse of this function's parameters. The steps
    // mirror GetFileDateTime in opposite order.
    if (!::DosDateTimeToFileTime(date, time, &local) ||
        !::LocalFileTimeToFileTime(&local, &written) ||
        !::SetFileTime(file, nullptr, nullptr, &written)) {
        // The two null arguments to SetFileTime leave the creation and last access times
        // unchanged.
        return LastDosError();
    }
    return kDosOk;
}

uint8_t DosAttributesOf(DWORD attributes) {
    uint8_t dos = 0;
    // Win32 attributes without an entry in the table, such as FILE_ATTRIBUTE_NORMAL, are dropped,
    // so a plain file gives 0.
    for (const AttributeBit& bit : kAttributeBits) {
        if (attributes & bit.win32) dos |= bit.dos;
    }
    return dos;
}

// The folder bit is the folder's own; it is not set on a file.
DWORD Win32AttributesOf(uint8_t attributes) {
    DWORD win32 = 0;
    for (const AttributeBit& bit : kAttributeBits) {
        if ((attributes & bit.dos) && bit.dos != _A_SUBDIR) win32 |= bit.win32;
    }
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it stands in just when no other bit was
    // set.
    return win32 != 0 ? win32 : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace platform::win32
