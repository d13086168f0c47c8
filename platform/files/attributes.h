// MS-DOS file attributes and file times on host files.
//
// Read-only is the host's write permission: a file without any write bit is read-only.
// Hidden (0x02), system (0x04) and archive (0x20) live in the extended attribute
// user.DOSATTRIB as text, "0x" and the attribute byte in lower-case hexadecimal ("0x22" is
// hidden and archive), the form Samba 3 reads and writes. A file without the attribute counts as
// archive only, as a file written since its last backup does; a folder as nothing but 0x10. On
// a file system that takes no extended attributes these three bits are silently dropped. A
// folder's read-only bit goes into the extended attribute too, never into its permissions,
// since on MS-DOS a read-only folder still takes new files.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/files/dos_error.h"

namespace platform::files {

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

inline bool IsReadOnlyMode(mode_t mode) {
    return (mode & 0222) == 0;
}

// The attribute byte of a host file or folder whose stat the caller has taken.
uint8_t DosAttributesOf(const std::string& hostPath, const struct stat& status);
// Sets read-only, hidden, system and archive; the folder and volume bits may not be set.
DosError SetDosAttributes(const std::string& hostPath, uint8_t attributes);

struct DosDateTime {
    uint16_t time;  // hours << 11 | minutes << 5 | seconds / 2
    uint16_t date;  // (year - 1980) << 9 | month << 5 | day
};

// The local date and time of a host time, held to the range MS-DOS can express (1980-01-01
// 00:00:00 .. 2107-12-31 23:59:58); odd seconds go down to the even second before.
DosDateTime DosDateTimeOf(time_t hostTime);
// The host time of a local DOS date and time. Fields out of range are brought into it (month and
// day 0 count as 1, hours above 23 as 23, and so on), so the packed date 0 of a ZIP member
// without a date becomes 1980-01-01.
time_t HostTimeOf(DosDateTime dosTime);

}  // namespace platform::files
