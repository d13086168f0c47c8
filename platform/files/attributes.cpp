// DOS attributes kept in host permissions and in user.DOSATTRIB; DOS dates and times.
#include "platform/files/attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>

namespace platform::files {
namespace {

constexpr const char* kXattrName = "user.DOSATTRIB";
// The bits the extended attribute holds for files and for folders.
constexpr uint8_t kFileXattrBits = kAttrHidden | kAttrSystem | kAttrArchive;
constexpr uint8_t kFolderXattrBits = kFileXattrBits | kAttrReadOnly;

std::optional<uint8_t> ReadXattr(const std::string& hostPath) {
    // Room for what Samba 4 writes behind the text: its binary form, which is not read here.
    char text[256];
    const ssize_t length = getxattr(hostPath.c_str(), kXattrName, text, sizeof text - 1);
    if (length < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text + 2, text + length, value, 16);
    if (error != std::errc{}) return std::nullopt;
    (void)end;
    return static_cast<uint8_t>(value & 0xFF);
}

// Stores the bits, or removes the attribute when they equal what its absence means. A file
// system without extended attributes loses them without complaint.
void WriteXattr(const std::string& hostPath, uint8_t bits, uint8_t absentMeans) {
    const bool present = ReadXattr(hostPath).has_value();
    if (bits == absentMeans) {
        if (present && removexattr(hostPath.c_str(), kXattrName) == 0) return;
        if (!present) return;
    }
    char text[8];
    const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
    (void)setxattr(hostPath.c_str(), kXattrName, text, static_cast<size_t>(length), 0);
}

// The process's umask, read without changing it where the kernel tells it.
mode_t CurrentUmask() {
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[128];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr) {
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        }
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The write bits a new file would get: the owner's always, group and others as the umask
// lets them.
mode_t WriteBitsFromUmask() {
    return static_cast<mode_t>((0222 & ~CurrentUmask()) | 0200);
}

}  // namespace

uint8_t DosAttributesOf(const std::string& hostPath, const struct stat& status) {
    const auto stored = ReadXattr(hostPath);
    if (S_ISDIR(status.st_mode)) {
        return static_cast<uint8_t>(kAttrDirectory | (stored.value_or(0) & kFolderXattrBits));
    }
    uint8_t attributes = stored ? (*stored & kFileXattrBits) : kAttrArchive;
    if (IsReadOnlyMode(status.st_mode)) attributes |= kAttrReadOnly;
    return attributes;
}

DosError SetDosAttributes(const std::string& hostPath, uint8_t attributes) {
    if (attributes & (kAttrDirectory | kAttrVolume)) return kDosAccessDenied;
    struct stat status {};
    if (stat(hostPath.c_str(), &status) != 0) return DosErrorOf(errno);
    if (S_ISDIR(status.st_mode)) {
        WriteXattr(hostPath, attributes & kFolderXattrBits, 0);
        return kDosOk;
    }
    const uint8_t xattrBits = attributes & kFileXattrBits;
    // An unprivileged process may change extended attributes only while it may write the file,
    // so they go first when the file becomes read-only and last when it stops being so.
    if (attributes & kAttrReadOnly) {
        WriteXattr(hostPath, xattrBits, kAttrArchive);
        if (!IsReadOnlyMode(status.st_mode) &&
            chmod(hostPath.c_str(), status.st_mode & 07555) != 0) {
            return DosErrorOf(errno);
        }
    } else {
        if (IsReadOnlyMode(status.st_mode) &&
            chmod(hostPath.c_str(), (status.st_mode & 07777) | WriteBitsFromUmask()) != 0) {
            return DosErrorOf(errno);
        }
        WriteXattr(hostPath, xattrBits, kAttrArchive);
    }
    return kDosOk;
}

DosDateTime DosDateTimeOf(time_t hostTime) {
    struct tm local {};
    if (localtime_r(&hostTime, &local) == nullptr || local.tm_year < 80) {
        return DosDateTime{0, (0 << 9) | (1 << 5) | 1};
    }
    if (local.tm_year > 207)
        return DosDateTime{(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31};
    const auto time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                            (std::min(local.tm_sec, 59) / 2));
    const auto date = static_cast<uint16_t>(((local.tm_year - 80) << 9) |
                                            ((local.tm_mon + 1) << 5) | local.tm_mday);
    return DosDateTime{time, date};
}

time_t HostTimeOf(DosDateTime dosTime) {
    struct tm local {};
    local.tm_year = 80 + (dosTime.date >> 9);
    local.tm_mon = std::clamp((dosTime.date >> 5) & 0x0F, 1, 12) - 1;
    local.tm_mday = std::clamp(dosTime.date & 0x1F, 1, 31);
    local.tm_hour = std::min(dosTime.time >> 11, 23);
    local.tm_min = std::min((dosTime.time >> 5) & 0x3F, 59);
    local.tm_sec = std::min((dosTime.time & 0x1F) * 2, 58);
    local.tm_isdst = -1;
    return mktime(&local);
}

}  // namespace platform::files
