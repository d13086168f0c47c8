// GetVersion and the Windows version setting it reports.
#include <windows.h>

#include <cstdint>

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

}  // namespace platform::files

// Low word: Windows major in the low byte, minor in the high byte. High word: MS-DOS major in the
// high byte, minor in the low byte (7.0 beside Windows 3.95 and later, 5.0 beside 3.10).
DWORD GetVersion(void) {
    const auto& setting = platform::files::Setting();
    const bool longNames = setting.major > 3 || (setting.major == 3 && setting.minor >= 95);
    const uint32_t dos = longNames ? 0x0700u : 0x0500u;
    const uint32_t windows = static_cast<uint32_t>(setting.major & 0xFF) |
                             (static_cast<uint32_t>(setting.minor & 0xFF) << 8);
    return (dos << 16) | windows;
}
