// The C run-time's file, folder and drive functions as the program calls them (io.h and
// direct.h of platform/include): paths in code page 850, handles from the one handle table,
// results as the run-time gives them (0 or -1, a handle or -1). _splitpath is the layer's own,
// shared with the Linux layer.
#include <direct.h>
#include <io.h>
#include <windows.h>

#include "platform/win32/dos_files.h"
#include "platform/win32/wide_names.h"

using namespace platform::win32;

namespace {

constexpr int kDrives = 26;
constexpr int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 in 100 ns steps since 1601
constexpr int64_t kTicksPerSecond = 10000000;

// The drive letter a path names (its own, else the current folder's), 0 for none.
wchar_t DriveLetterOf(const wchar_t* path) {
    wchar_t current[kWidePathSize];
    if (path[0] != L'\0' && path[1] == L':') return path[0];
    const DWORD n = ::GetCurrentDirectoryW(kWidePathSize, current);
    return n >= 2 && n < kWidePathSize && current[1] == L':' ? current[0] : 0;
}

// Whether the path ends in a separator without being a root ("C:\", "\"): the run-time's stat
// finds nothing there, as MS-DOS does not.
bool EndsInSeparator(const wchar_t* path) {
    const size_t n = wcslen(path);
    if (n == 0 || (path[n - 1] != L'\\' && path[n - 1] != L'/')) return false;
    return !(n == 1 || (n == 3 && path[1] == L':'));
}

// The environment variable "=X:" in which the run-time keeps drive X's current folder.
void DriveVariable(wchar_t letter, wchar_t* name) {
    name[0] = L'=';
    name[1] = static_cast<wchar_t>(letter & ~0x20);
    name[2] = L':';
    name[3] = L'\0';
}

}  // namespace

int _open(const char* path, int flags) {
    if ((flags & 0x03) != _O_RDONLY) return -1;
    const WideText wide(path, CodePage::Oem850);
    int handle = -1;
    if (!wide.ok || OpenExisting(wide.text, 0, &handle) != kDosOk) return -1;
    return handle;
}

int32_t _lseek(int handle, int32_t offset, int origin) {
    int32_t position = 0;
    return SeekNumbered(handle, offset, origin, &position) == kDosOk ? position : -1;
}

int _read(int handle, void* buffer, unsigned count) {
    uint32_t done = 0;
    if (count > 0x7FFFFFFF || ReadNumbered(handle, buffer, count, &done) != kDosOk) return -1;
    return static_cast<int>(done);
}

int _close(int handle) {
    return CloseNumbered(handle) == kDosOk ? 0 : -1;
}

int _unlink(const char* path) {
    const WideText wide(path, CodePage::Oem850);
    return wide.ok && ::DeleteFileW(wide.text) ? 0 : -1;
}

int _stat(const char* path, struct _stat* buffer) {
    const WideText wide(path, CodePage::Oem850);
    if (!wide.ok || wide.text[0] == L'\0' || EndsInSeparator(wide.text) ||
        wcspbrk(wide.text, L"*?") != nullptr) {
        return -1;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide.text, GetFileExInfoStandard, &data)) return -1;
    const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    FILETIME local{};
    ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    const int64_t ticks = (static_cast<int64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    const int64_t seconds = (ticks - kUnixEpoch) / kTicksPerSecond;
    const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const wchar_t letter = DriveLetterOf(wide.text);
    buffer->st_dev = static_cast<int16_t>(letter != 0 ? (letter & ~0x20) - L'A' : 0);
    buffer->st_mode = static_cast<uint16_t>((folder ? _S_IFDIR : _S_IFREG) | _S_IREAD |
                                            (readOnly ? 0 : _S_IWRITE));
    buffer->st_nlink = 1;
    buffer->st_size = folder ? 0 : static_cast<int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
    buffer->st_mtime =
        static_cast<int32_t>(seconds < 0 ? 0 : (seconds > 0x7FFFFFFF ? 0x7FFFFFFF : seconds));
    return 0;
}

int _mkdir(const char* path) {
    const WideText wide(path, CodePage::Oem850);
    return wide.ok && ::CreateDirectoryW(wide.text, nullptr) ? 0 : -1;
}

int _rmdir(const char* path) {
    const WideText wide(path, CodePage::Oem850);
    return wide.ok && ::RemoveDirectoryW(wide.text) ? 0 : -1;
}

// The folder becomes current, its drive too (as the Win32 run-time does), and the drive's
// current folder is remembered for _chdrive.
int _chdir(const char* path) {
    const WideText wide(path, CodePage::Oem850);
    if (!wide.ok || !::SetCurrentDirectoryW(wide.text)) return -1;
    wchar_t current[kWidePathSize];
    const DWORD n = ::GetCurrentDirectoryW(kWidePathSize, current);
    if (n >= 2 && n < kWidePathSize && current[1] == L':') {
        wchar_t name[4];
        DriveVariable(current[0], name);
        ::SetEnvironmentVariableW(name, current);
    }
    return 0;
}

char* _getcwd(char* buffer, int size) {
    wchar_t current[kWidePathSize];
    const DWORD n = ::GetCurrentDirectoryW(kWidePathSize, current);
    if (buffer == nullptr || n == 0 || n >= kWidePathSize) return nullptr;
    return NarrowText(current, CodePage::Oem850, buffer, size) ? buffer : nullptr;
}

int _getdrive(void) {
    const wchar_t letter = DriveLetterOf(L"");
    return letter != 0 ? (letter & ~0x20) - L'A' + 1 : 0;
}

// Drive 1..26 becomes current, at the folder last current on it (its root the first time).
int _chdrive(int drive) {
    if (drive < 1 || drive > kDrives) return -1;
    wchar_t name[4];
    DriveVariable(static_cast<wchar_t>(L'A' + drive - 1), name);
    wchar_t folder[kWidePathSize];
    const DWORD n = ::GetEnvironmentVariableW(name, folder, kWidePathSize);
    if (n == 0 || n >= kWidePathSize) {
        folder[0] = name[1];
        folder[1] = L':';
        folder[2] = L'\\';
        folder[3] = L'\0';
    }
    return ::SetCurrentDirectoryW(folder) ? 0 : -1;
}
