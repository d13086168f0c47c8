/*
 * Keeps open Win32 files in a fixed array whose index is the number callers hold; closing a file
 * nulls its slot, so AddFile may give that number to a later file.
 */
#include "platform/win32/file_table.h"

namespace platform::win32 {
namespace {

HANDLE openFiles[kHandleLimit];  // by number; null when free (numbers below 5 stay free)

}  // namespace

int AddFile(HANDLE file) {
    for (int i = kFirstHandle; i < kHandleLimit; ++i) {
        if (openFiles[i] == nullptr) {
            openFiles[i] = file;
            return i;
        }
    }
    ::CloseHandle(file);
    return -1;
}

HANDLE FileOf(int handle) {
    // The range is tested first, so a number outside the table never indexes it.
    if (handle < kFirstHandle || handle >= kHandleLimit || openFiles[handle] == nullptr)
        return INVALID_HANDLE_VALUE;
    return openFiles[handle];
}

bool CloseFile(int handle) {
    const HANDLE file = FileOf(handle);
    if (file == INVALID_HANDLE_VALUE) return false;
    openFiles[handle] = nullptr;
    ::CloseHandle(file);
    return true;
}

}  // namespace platform::win32
