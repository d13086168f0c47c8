// GetVersion and the Windows version setting behind it.
#include <windows.h>

#include <cstdint>

#include "platform/files/dos_environment.h"

namespace platform::files {
namespace {

struct VersionSetting {
    int major = 3;
    int minor = 95;
};

VersionSetting& Setting() {
    static VersionSetting setting;
    return setting;
}

}  // namespace

void SetWindowsVersion(int major, int minor) {
    Setting().major = major;
    Setting().minor = minor;
}

// The same test a Windows 3.x program makes: anything but 3.0 to 3.11 has long file names.
bool LongNamesAvailable() {
    const auto& setting = Setting();
    return setting.major != 3 || setting.minor > 11;
}

}  // namespace platform::files

// Low word: Windows major in the low byte, minor in the high byte. High word: MS-DOS major in the
// high byte, minor in the low byte: 7.0 beside a Windows with long file names, 5.0 otherwise.
DWORD GetVersion(void) {
    using namespace platform::files;
    const uint32_t dos = LongNamesAvailable() ? 0x0700u : 0x0500u;
    const uint32_t windows = static_cast<uint32_t>(Setting().major & 0xFF) |
                             (static_cast<uint32_t>(Setting().minor & 0xFF) << 8);
    return (dos << 16) | windows;
}
