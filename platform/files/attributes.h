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
#include <optional>
#include <string>

#include "platform/files/dos_error.h"

namespace platform::files {

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
// The bits of a file that user.DOSATTRIB holds (read-only is its permissions).
constexpr uint8_t kStoredFileBits = kAttrHidden | kAttrSystem | kAttrArchive;

inline bool IsReadOnlyMode(mode_t mode) {
    return (mode & 0222) == 0;
}
// The process's umask, as read when first asked for (the layer never changes it).
mode_t ProcessUmask();

// What user.DOSATTRIB of an entry holds: its bits, or nothing when it has none.
using StoredBits = std::optional<uint8_t>;

// The attribute byte of a host file or folder from its status and its stored bits.
uint8_t DosAttributesOf(const struct stat& status, StoredBits stored);
// The stored bits of the entry a path reaches (a link at its end is not followed), or of an
// open file.
StoredBits StoredBitsAt(const std::string& path);
StoredBits StoredBitsOf(int fd);

// Where the calls that change an entry's attributes find it: open (fd), else by its name in
// an open folder, with a path that reaches it without following a link at its end for the
// calls on extended attributes, which take no folder.
struct AttributeTarget {
    int fd = -1;
    int folderFd = -1;
    std::string name;
    std::string path;
};
// Sets read-only, hidden, system and archive of a file or folder whose status the caller has
// taken; the folder and volume bits may not be set. known: the stored bits when the caller
// knows them (then nothing is written that is there already).
DosError SetDosAttributes(const AttributeTarget& target, const struct stat& status,
                          uint8_t attributes, std::optional<StoredBits> known = std::nullopt);

struct DosDateTime {
    uint16_t time;  // hours << 11 | minutes << 5 | seconds / 2
    uint16_t date;  // (year - 1980) << 9 | month << 5 | day
};

// The local date and time of a host time, held to the range MS-DOS can express (1980-01-01
// 00:00:00 .. 2107-12-31 23:59:58); odd seconds go down to the even second before.
DosDateTime DosDateTimeOf(time_t hostTime);
// The host time of a local DOS date and time. Fields out of range are brought into it (month and
// day 0 count as 1, hours above 23 as 23, and so on), so the packed date 0 of a ZIP member
// without a date becomes 1980-01-01. A local time that summer time skips is taken in the time
// before the change (02:30 on the morning clocks go forward is 03:30), one that it repeats as
// the later of the two. The zone is the one the C library has loaded (tzset): unlike mktime,
// the conversion does not look at /etc/localtime again each time.
time_t HostTimeOf(DosDateTime dosTime);

}  // namespace platform::files
