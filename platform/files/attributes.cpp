// DOS attributes kept in host permissions and in user.DOSATTRIB; DOS dates and times.
#include "platform/files/attributes.h"

#include <fcntl.h>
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
constexpr uint8_t kFileXattrBits = kStoredFileBits;
constexpr uint8_t kFolderXattrBits = kFileXattrBits | kAttrReadOnly;

std::optional<uint8_t> ParseStored(const char* text, ssize_t length) {
    if (length < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text + 2, text + length, value, 16);
    if (error != std::errc{}) return std::nullopt;
    (void)end;
    return static_cast<uint8_t>(value & 0xFF);
}

// Room for what Samba 4 writes behind the text: its binary form, which is not read here.
constexpr size_t kStoredRoom = 256;

// Stores the bits, or removes the attribute when they equal what its absence means; nothing
// when the caller knows they are there already. A file system without extended attributes
// loses them without complaint.
void WriteStored(const AttributeTarget& target, uint8_t bits, uint8_t absentMeans,
                 std::optional<StoredBits> known) {
    if (known && bits == absentMeans && !known->has_value()) return;  // absent already
    if (known && bits != absentMeans && *known == bits) return;
    if (bits == absentMeans) {
        if (target.fd >= 0) {
            (void)fremovexattr(target.fd, kXattrName);
        } else {
            (void)lremovexattr(target.path.c_str(), kXattrName);
        }
        return;
    }
    char text[8];
    const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
    if (target.fd >= 0) {
        (void)fsetxattr(target.fd, kXattrName, text, static_cast<size_t>(length), 0);
    } else {
        (void)lsetxattr(target.path.c_str(), kXattrName, text, static_cast<size_t>(length), 0);
    }
}

int ChangeMode(const AttributeTarget& target, mode_t mode) {
    if (target.fd >= 0) return fchmod(target.fd, mode);
    // Not through a link: glibc refuses the change when the name is one.
    return fchmodat(target.folderFd, target.name.c_str(), mode, AT_SYMLINK_NOFOLLOW);
}

// The process's umask, read once without changing it where the kernel tells it.
mode_t ReadUmask() {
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
    return static_cast<mode_t>((0222 & ~ProcessUmask()) | 0200);
}

// The zone's offset from UTC at a moment, in seconds.
time_t OffsetFromUtc(time_t when) {
    struct tm parts {};
    if (localtime_r(&when, &parts) == nullptr) return 0;
    return parts.tm_gmtoff;
}

}  // namespace

mode_t ProcessUmask() {
    static const mode_t mask = ReadUmask();
    return mask;
}

StoredBits StoredBitsAt(const std::string& path) {
    char text[kStoredRoom];
    return ParseStored(text, lgetxattr(path.c_str(), kXattrName, text, sizeof text - 1));
}

StoredBits StoredBitsOf(int fd) {
    char text[kStoredRoom];
    return ParseStored(text, fgetxattr(fd, kXattrName, text, sizeof text - 1));
}

uint8_t DosAttributesOf(const struct stat& status, StoredBits stored) {
    if (S_ISDIR(status.st_mode)) {
        return static_cast<uint8_t>(kAttrDirectory | (stored.value_or(0) & kFolderXattrBits));
    }
    uint8_t attributes = stored ? (*stored & kFileXattrBits) : kAttrArchive;
    if (IsReadOnlyMode(status.st_mode)) attributes |= kAttrReadOnly;
    return attributes;
}

DosError SetDosAttributes(const AttributeTarget& target, const struct stat& status,
                          uint8_t attributes, std::optional<StoredBits> known) {
    if (attributes & (kAttrDirectory | kAttrVolume)) return kDosAccessDenied;
    if (S_ISDIR(status.st_mode)) {
        WriteStored(target, attributes & kFolderXattrBits, 0, known);
        return kDosOk;
    }
    if (!S_ISREG(status.st_mode)) return kDosAccessDenied;
    const uint8_t stored = attributes & kFileXattrBits;
    // An unprivileged process may change extended attributes only while it may write the file,
    // so they go first when the file becomes read-only and last when it stops being so.
    if (attributes & kAttrReadOnly) {
        WriteStored(target, stored, kAttrArchive, known);
        if (!IsReadOnlyMode(status.st_mode) && ChangeMode(target, status.st_mode & 07555) != 0)
            return DosErrorOf(errno);
    } else {
        if (IsReadOnlyMode(status.st_mode) &&
            ChangeMode(target, (status.st_mode & 07777) | WriteBitsFromUmask()) != 0) {
            return DosErrorOf(errno);
        }
        WriteStored(target, stored, kAttrArchive, known);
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
    // The fields read as UTC, then moved by the zone's offset from UTC at that moment. Around a
    // change of summer time the offsets some hours before and after are tried too: a local
    // time the change repeats fits two of them (the earlier is taken), one it skips none.
    const time_t asUtc = timegm(&local);
    const time_t first = asUtc - OffsetFromUtc(asUtc);
    const time_t second = asUtc - OffsetFromUtc(first);
    constexpr time_t kAround = 6 * 3600;
    std::optional<time_t> fitting;
    for (const time_t near : {first, second, second - kAround, second + kAround}) {
        const time_t candidate = asUtc - OffsetFromUtc(near);
        if (OffsetFromUtc(candidate) == asUtc - candidate && (!fitting || candidate < *fitting))
            fitting = candidate;
    }
    return fitting ? *fitting : std::max(first, second);
}

}  // namespace platform::files
