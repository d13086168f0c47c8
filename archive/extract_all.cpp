// The extraction driver: every member of the archive, in archive order, onto the disk.
//
// The ZIP records it reads are laid out in common/zip_records.h. Every value is checked before
// it places a read or sizes a copy: a header that cannot be read whole, a name that does not fit
// or would leave the destination folder, an offset beyond the volume fail the member; the walk
// always moves forward and always ends.
#include "archive/extract_all.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "archive/data_claims.h"
#include "archive/member_messages.h"
#include "archive/member_name.h"
#include "common/bounded_copy.h"
#include "decode/extract_member.h"
#include "common/member_fault.h"
#include "decode/traditional_crypto.h"
#include "fs/dos_call.h"
#include "fs/folders.h"
#include "fs/long_names.h"
#include "fs/path_map.h"
#include "common/archive_input.h"
#include "common/globals.h"
#include "common/progress.h"
#include "common/pump_messages.h"
#include "common/window_messages.h"
#include "common/prompts.h"
#include "common/ui_strings.h"
#include "common/zip_records.h"

namespace {

constexpr int32_t kSpannedEntryBound = 1000000;  // iterations of a spanned walk at most
constexpr int kNameSize = 1024;   // a stored name, raw; longer names do not fit destPath
constexpr int kExtraSize = 1024;  // the part of an extra field looked at for a Unicode Path
constexpr int kStatusSize = 300;  // " Kopiert: " and a path
constexpr int kAnswerSize = 300;  // a password answer
constexpr int32_t kLargestMember = 0x7FFFFFF0;  // compressed sizes the signed counts can carry

/* The message box of a failure that ends the walk before it begins: the archive is damaged. */
void TellDamagedArchive() {
    char text[kMemberMessageSize];  // the message
    FormatDamagedArchive(text);
    MessageBox(hwndMain, text, UiStrings[kTextMemberErrorCaption],
               MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

/* The walk is abandoned: " Kopieren Abgebrochen" and the end message with 0. */
void SendAbandoned() {
    SendProgress(0, UiStrings[kTextCopyAbandoned]);
    SendMessage(hwndMain, WM_EXTRACT_DONE, 0, 0);
}

/* Sets the MS-DOS attributes of path (int 21h 4301h); the result is not looked at. */
void SetAttributes(const char* path, uint16_t attributes) {
    CallDos(0x4301, 0, attributes, 0, path, nullptr);
}

/* Gives the file path the member's date and time: its short form opened for reading (3Dh),
   the time set through the handle (5701h), closed (3Eh). A file that does not open keeps the
   time of its writing. */
void SetDateAndTime(const char* path, uint16_t time, uint16_t date) {
    char shortPath[kPathSize];  // the file's 8.3 path
    if (GetShortName(path, shortPath, kPathSize) == 0) return;
    uint16_t handle = 0;
    if (!CallDos(0x3D00, 0, 0, 0, shortPath, &handle)) return;
    CallDos(0x5701, handle, time, date, nullptr, nullptr);
    CallDos(0x3E00, handle, 0, 0, nullptr, nullptr);
}

/* A member's name as the header stores it, and the first part of its extra field. */
struct StoredName {
    uint8_t raw[kNameSize];     // the name's bytes, at most kNameSize of them
    int32_t length;             // bytes in raw
    uint8_t extra[kExtraSize];  // the first part of the extra field, for a Unicode Path
    int32_t extraLength;        // bytes in extra
};

/* Reads the name of nameLength bytes at position (at most kNameSize of them) and the extra field
   of extraLength bytes behind it (at most kExtraSize; what a short read gives is taken). Returns
   1, or 0 with memberFault set when the name cannot be read. */
int16_t ReadStoredName(int32_t position, uint16_t nameLength, uint16_t extraLength,
                       StoredName* name) {
    name->length = nameLength < kNameSize ? nameLength : kNameSize;
    if (ReadVolumeAt(position, name->raw, name->length) != name->length) {
        NoteFault(kFaultHeader);
        return 0;
    }
    const int32_t got = ReadVolumeAt(position + nameLength, name->extra,
                                     extraLength < kExtraSize ? extraLength : kExtraSize);
    name->extraLength = got > 0 ? got : 0;
    return 1;
}

/* Places the member's name behind the prefix in destPath: UTF-8 names, as the flag or a
   matching Unicode Path field tells, in code page 850. Then every '/' in destPath becomes '\'
   and one trailing '\' of a folder's name goes. Returns 1, or 0 with memberFault set when the
   name does not fit (destPath then holds what fits, for showing) or would reach outside the
   destination folder. */
int16_t PlaceName(int prefix, const StoredName* name, int16_t utf8, int16_t* endsInSlash) {
    const int room = kPathSize - prefix;  // bytes behind the prefix, terminator included
    const uint8_t* text = name->raw;      // the name to place
    int32_t textLength = name->length;
    if (FindUnicodePath(name->extra, name->extraLength, name->raw, name->length, &text,
                        &textLength))
        utf8 = 1;

    int16_t fits = 1;
    if (utf8) {
        fits = Utf8ToOem(text, textLength, destPath + prefix, room) >= 0;
    } else {
        int32_t n = 0;
        for (; n < textLength && n < room - 1; ++n)
            destPath[prefix + n] = static_cast<char>(text[n]);
        destPath[prefix + n] = '\0';
        fits = n == textLength;
        for (int32_t i = 0; i < n; ++i) {
            if (text[i] == 0) fits = 0;  // a name with a zero byte would name another file
        }
    }
    for (char* p = destPath; *p != '\0'; ++p) {
        if (*p == '/') *p = '\\';
    }
    /* A character of the OEM set without a Windows form (a box-drawing line, say) is replaced
       when the file is created through the Windows call; the name is given that form here,
       so that the folder, the date, the time and the attributes reach the file it names. */
    char shown[kPathSize];  // the name in the Windows character set
    OemToAnsi(destPath + prefix, shown);
    AnsiToOem(shown, destPath + prefix);
    const int length = static_cast<int>(strlen(destPath));
    *endsInSlash = length > prefix && destPath[length - 1] == '\\';
    if (*endsInSlash) destPath[length - 1] = '\0';

    if (!fits) {
        NoteFault(kFaultNameLength);
        return 0;
    }
    if (!IsSafeMemberName(destPath + prefix)) {
        NoteFault(kFaultName);
        return 0;
    }
    return 1;
}

/* Whether the host system that wrote a member (the high byte of "version made by") keeps
   names in an MS-DOS or Windows code page: FAT, HPFS, NTFS and VFAT. Other hosts (Unix above
   all) write names as their system holds them, today UTF-8. */
int16_t FromDosHost(uint8_t host) {
    return host == 0 || host == 6 || host == 11 || host == 14;
}

/* Normal mode: reads the central directory header at position and the local header it names.
   *next is the position of the following directory header, or -1 when this one could not be
   read (the rest of the directory is then out of reach). Returns 1 with the member, or 0 with
   memberFault set; destPath holds the name whenever it could be read. */
int16_t ReadDirectoryMember(int32_t position, int prefix, Member* m, int32_t* next) {
    uint8_t header[kDirHeaderSize];  // the central directory header
    StoredName name;                 // the name and the first part of the extra field
    *next = -1;
    destPath[prefix] = '\0';
    if (ReadVolumeAt(position, header, kDirHeaderSize) != kDirHeaderSize ||
        !IsSignature(header, kDirSignature)) {
        NoteFault(kFaultHeader);
        return 0;
    }
    const uint16_t nameLength = Get16(header + kDirNameLength);
    const uint16_t extraLength = Get16(header + kDirExtraLength);
    const uint16_t commentLength = Get16(header + kDirCommentLength);
    const int64_t following =
        static_cast<int64_t>(position) + kDirHeaderSize + nameLength + extraLength + commentLength;
    if (following <= 0x7FFFFFFF) *next = static_cast<int32_t>(following);

    if (!ReadStoredName(position + kDirHeaderSize, nameLength, extraLength, &name)) return 0;
    int16_t endsInSlash = 0;
    const int16_t utf8 =
        (Get16(header + kDirFlags) & kFlagUtf8) != 0 ||
        (!FromDosHost(header[kDirHostSystem]) && IsUtf8Name(name.raw, name.length));
    const int16_t placed = PlaceName(prefix, &name, utf8, &endsInSlash);
    if (nameLength > name.length) {
        NoteFault(kFaultNameLength);
        return 0;
    }

    m->method = Get16(header + kDirMethod);
    m->time = Get16(header + kDirTime);
    m->date = Get16(header + kDirDate);
    m->crc = Get32(header + kDirCrc);
    m->crcKnown = 1;
    m->sizeRecorded = 1;
    m->compressedSize = Get32(header + kDirCompressedSize);
    m->size = Get32(header + kDirUncompressedSize);
    const uint32_t external = Get32(header + kDirExternalAttributes);
    m->attributes = static_cast<uint16_t>(external & 0xFFFF);
    /* A name ending in '/' is a folder also when a Unix writer's mode (the high 16 bits of the
       external attributes) says so, or when no data is stored for it, whatever its uncompressed
       size claims: other readers make such a member a folder, not a file. */
    const int16_t unixFolder =
        header[kDirHostSystem] == kHostUnix && ((external >> 16) & kUnixTypeMask) == kUnixFolder;
    m->folder = (external & kFolderAttribute) != 0 ||
                (endsInSlash && (m->compressedSize == 0 || unixFolder));
    if (!placed) return 0;

    /* The local header gives the encryption flag and where the data starts. */
    const uint32_t localOffset = Get32(header + kDirLocalOffset);
    uint8_t local[kLocalHeaderSize];
    if (localOffset > 0x7FFFFFFFu ||
        ReadVolumeAt(static_cast<int32_t>(localOffset), local, kLocalHeaderSize) !=
            kLocalHeaderSize ||
        !IsSignature(local, kLocalSignature)) {
        NoteFault(kFaultHeader);
        return 0;
    }
    m->flags = Get16(local + kLocalFlags);
    m->localTime = Get16(local + kLocalTime);
    m->localHeader = static_cast<int32_t>(localOffset);
    const int64_t dataStart = static_cast<int64_t>(localOffset) + kLocalHeaderSize +
                              Get16(local + kLocalNameLength) + Get16(local + kLocalExtraLength);
    if (dataStart + static_cast<int64_t>(m->compressedSize) > volumeSize) {
        NoteFault(kFaultTruncated);
        return 0;
    }
    m->dataStart = static_cast<int32_t>(dataStart);
    return 1;
}

/* Spanned mode: reads the local header at archivePos (where the scan found its signature) and
   moves archivePos to the member's data. Returns 1 with the member, or 0 with memberFault set.
   The member's values all come from the local header; the high byte of its flags carries the
   MS-DOS attributes (so flag bit 11 is not a UTF-8 mark here). */
int16_t ReadLocalMember(int prefix, Member* m) {
    uint8_t local[kLocalHeaderSize];  // the local header
    StoredName name;                  // the name and the first part of the extra field
    destPath[prefix] = '\0';
    if (ReadVolumeAt(archivePos, local, kLocalHeaderSize) != kLocalHeaderSize) {
        NoteFault(kFaultHeader);
        return 0;
    }
    const uint16_t nameLength = Get16(local + kLocalNameLength);
    const uint16_t extraLength = Get16(local + kLocalExtraLength);
    m->localHeader = archivePos;
    if (!ReadStoredName(archivePos + kLocalHeaderSize, nameLength, extraLength, &name)) return 0;
    int16_t endsInSlash = 0;
    const int16_t placed = PlaceName(prefix, &name, 0, &endsInSlash);

    m->flags = Get16(local + kLocalFlags);
    m->method = Get16(local + kLocalMethod);
    m->time = Get16(local + kLocalTime);
    m->localTime = m->time;
    m->date = Get16(local + kLocalDate);
    m->crc = Get32(local + kLocalCrc);
    m->crcKnown = (m->flags & kFlagDescriptor) == 0;
    m->sizeRecorded = m->crcKnown;
    m->compressedSize = Get32(local + kLocalCompressedSize);
    m->size = Get32(local + kLocalUncompressedSize);
    m->attributes = static_cast<uint16_t>(m->flags >> 8);
    m->folder = (m->attributes & kFolderAttribute) != 0 || (endsInSlash && m->compressedSize == 0);
    archivePos += kLocalHeaderSize + nameLength + extraLength;
    m->dataStart = archivePos;
    m->complete = 1;
    if (nameLength > name.length) NoteFault(kFaultNameLength);
    return placed && nameLength == name.length;
}

/* Whether password opens the encrypted member: the check byte is the high byte of its CRC-32,
   or, for a member written with a data descriptor (whose writer may not know the CRC-32 when
   it writes the header), the high byte of its DOS time. */
int16_t PasswordFits(const uint8_t* header, const Member* m) {
    if (CheckPassword(header, m->crc)) return 1;
    if ((m->flags & kFlagDescriptor) &&
        CheckPassword(header, static_cast<uint32_t>(m->localTime) << 16))
        return 1;
    return 0;
}

/* Tests the stored password on the member's encryption header and asks for another one until
   one fits; the prompt names the member by shownName. Returns 1 when one fits (the keys stand at
   the member's data), 0 when the header cannot be read (memberFault set), -1 when the user
   cancelled the prompt. */
int16_t ObtainPassword(const Member* m, const char* shownName) {
    uint8_t header[kEncryptionHeaderSize];  // the member's encryption header
    if (ReadVolumeAt(m->dataStart, header, kEncryptionHeaderSize) != kEncryptionHeaderSize) {
        NoteFault(kFaultTruncated);
        return 0;
    }
    if (password[0] != '\0' && PasswordFits(header, m)) return 1;
    for (;;) {
        char answer[kAnswerSize] = "";
        if (!AskPassword(shownName, answer)) return -1;
        if (answer[0] == '\0') continue;
        answer[kPasswordMax] = '\0';
        strcpy(password, answer);
        if (PasswordFits(header, m)) return 1;
    }
}

/* The overwrite question for an existing file. Returns 1 to write the member (the old file
   gone), 0 to leave the file as it is. The probe for the file is a Windows call, so it gets
   the path in the Windows character set, as the file's creation does. */
int16_t MayReplace(const Member* m) {
    const HFILE existing = _lopen(m->outPathAnsi, OF_READ);
    if (existing == HFILE_ERROR) return 1;
    _lclose(existing);
    const int16_t answer = AskOverwrite();
    if (answer == 1) {
        ++membersKept;
        return 0;
    }
    if (answer == 2) confirmOverwrite = 0;
    SetAttributes(m->outPath, 0);
    RemoveFile(m->outPath);
    return 1;
}

/* Makes the folder member: its parents, then (a file of its name removed) the folder itself.
   A file where the folder goes is an existing file as the overwrite question knows it: when
   the archive asks before replacing one, the user is asked, and a file kept fails the member
   (memberFault kFaultFileInPlace), as then do the members beneath it. Otherwise failures do not
   matter: a folder counts as made. Returns 1, or 0 for a kept file. */
int16_t MakeFolderMember(const Member* m) {
    char path[kPathSize];  // outPath, which CreatePathDirs writes to while it runs
    strcpy(path, m->outPath);
    CreatePathDirs(path);
    if (confirmOverwrite && PathKind(path) == kPathFile && !MayReplace(m)) {
        NoteFault(kFaultFileInPlace);
        return 0;
    }
    SetAttributes(path, 0);
    RemoveFile(path);
    MakeDir(path);
    return 1;
}

/* Whether the member's local header records its compressed size: it does unless the size is 0
   for a member that is not empty (a writer that streamed it). */
int16_t SizeKnownOf(const Member* m) {
    return (m->compressedSize != 0 || m->size == 0) ? 1 : 0;
}

/* Writes the file member. Returns ExtractMember's result. */
int16_t WriteFileMember(const Member* m) {
    sizeKnown = SizeKnownOf(m);
    SetAttributes(m->outPath, 0);
    RemoveFile(m->outPath);
    const int16_t ok = ExtractMember(m);
    if (ok) SetDateAndTime(m->outPath, m->time, m->date);
    return ok;
}

/* Removes what was written of a member that did not end well, so that no file that looks
   complete is left behind. Returns 1 when there was such a file. Only a member whose output the
   walk itself created comes here: a refused name never names a file to remove. */
int16_t RemoveUnfinished(const Member* m) {
    SetAttributes(m->outPath, 0);
    return RemoveFile(m->outPath) == 0 ? 1 : 0;
}

/* Spanned mode: moves archivePos behind the member whose local header lay at headerPos of
   volume headerVolume. A member whose data ran on into later volumes ends spanRemainder bytes
   into the volume now open; one within its volume ends its compressed size behind its data
   start, 12 bytes earlier for an encrypted member, so that the scan starts inside the end of its
   data. The position never passes the volume's end and never stays at or before the header, so
   the walk moves on. */
void AdvanceSpanned(const Member* m, int32_t headerPos, int16_t headerVolume) {
    if (archivePos == 0) return;
    if (volumeIndex != headerVolume) {
        archivePos += spanRemainder;
    } else if (m->complete) {
        int64_t end = static_cast<int64_t>(m->dataStart) + m->compressedSize;
        if (end > volumeSize) end = volumeSize;
        archivePos = static_cast<int32_t>(end);
    }
    if (m->encrypted && archivePos >= kEncryptionHeaderSize) archivePos -= kEncryptionHeaderSize;
    if (volumeIndex == headerVolume && archivePos <= headerPos)
        archivePos = headerPos + kSignatureSize;
}

}  // namespace

/* Format notes: normal mode walks the central directory entry by entry, spanned mode scans
   the volumes for local headers (the records are in common/zip_records.h). The member's name
   goes behind the destination prefix in destPath while it is handled and is cut off again after
   it. The names derived from it (its Windows form for the texts shown, the output path and that
   path's Windows form) are worked out once per member, as soon as the name is placed.

   A single-file archive whose survey found no whole end record was cut short: its directory is
   out of reach, and the walk says so once and ends. In normal mode every entry claims the
   archive's bytes from its local header to the end of its data (archive/data_claims.h); an
   entry that points into bytes claimed before fails as damaged. A retried entry keeps the claim
   it made. */
void ExtractAll() {
    const int entryLength = static_cast<int>(strlen(destPath));
    int prefix = entryLength;
    if (prefix == 0 || destPath[prefix - 1] != '\\') {
        if (prefix < kPathSize - 1) destPath[prefix++] = '\\';
        destPath[prefix] = '\0';
    }

    int32_t dirPos = centralDirOffset;  // the next central directory header (normal mode)
    bytesWritten = 0;
    membersFailed = 0;
    membersKept = 0;
    cutShortPath[0] = '\0';
    if (!spanned && endRecordMissing) {
        TellDamagedArchive();
        destPath[entryLength] = '\0';
        if (!cancelRequested) SendMessage(hwndMain, WM_EXTRACT_DONE, 1, 0);
        return;
    }
    if (spanned) entryCount = kSpannedEntryBound;
    DataClaims claims;       // the parts of the archive the entries have claimed
    int32_t claimedBy = -1;  // the entry that made the last claim
    BeginDataClaims(&claims, spanned ? 0 : entryCount);

    for (int32_t member = 0; member < entryCount;) {
        PumpMessages();
        if (cancelRequested) {
            EndDataClaims(&claims);
            SendAbandoned();
            destPath[entryLength] = '\0';
            return;
        }

        Member m = {};
        memberFault = kFaultNone;
        int32_t nextDirPos = -1;   // normal mode: the entry after this one, -1 out of reach
        int32_t headerPos = 0;     // spanned mode: this member's local header
        int16_t headerVolume = 0;  // and the volume it lies in
        int16_t read = 0;          // the headers were read and the name placed
        if (spanned) {
            SeekNextLocalHeader();
            if (archivePos == 0) break;
            headerPos = archivePos;
            headerVolume = volumeIndex;
            read = ReadLocalMember(prefix, &m);
        } else {
            read = ReadDirectoryMember(dirPos, prefix, &m, &nextDirPos);
        }
        char shown[kPathSize];  // destPath in the Windows character set, for the texts shown
        OemToAnsi(destPath, shown);
        MapPathName(destPath, m.outPath);
        OemToAnsi(m.outPath, m.outPathAnsi);

        char status[kStatusSize];  // " Kopiert: " and the member's path
        if (!spanned || volumeSize != 0) {
            if (spanned || nextDirPos >= 0) {
                snprintf(status, kStatusSize, UiStrings[kTextCopied], shown);
                SendProgress(
                    spanned ? Permille(headerPos, volumeSize) : Permille(bytesWritten, totalBytes),
                    status);
            }
        }

        if (read && !spanned && claimedBy != member) {
            const int64_t end = static_cast<int64_t>(m.dataStart) + m.compressedSize;
            if (ClaimArchiveData(&claims, m.localHeader, static_cast<int32_t>(end))) {
                claimedBy = member;
            } else {
                NoteFault(kFaultOverlap);
                read = 0;
            }
        }

        spanCarry = 0;
        spanRemainder = 0;
        int16_t proceed = 1;
        int16_t success = 0;
        int16_t wrote = 0;  // the member's output file was made (and may hold a part of it)
        if (read && m.folder) {
            success = MakeFolderMember(&m);
        } else if (read) {
            m.encrypted = (m.flags & kFlagEncrypted) != 0;
            if (m.compressedSize > static_cast<uint32_t>(kLargestMember) ||
                (m.encrypted && SizeKnownOf(&m) &&
                 m.compressedSize < static_cast<uint32_t>(kEncryptionHeaderSize))) {
                NoteFault(kFaultHeader);
                read = 0;
            }
        }
        if (read && !m.folder && m.encrypted) {
            const int16_t got = ObtainPassword(&m, shown + prefix);
            if (got < 0) {  // the prompt was cancelled: no message, destPath kept
                EndDataClaims(&claims);
                return;
            }
            if (got == 0) read = 0;
        }
        if (read && !m.folder && confirmOverwrite && !MayReplace(&m)) proceed = 0;
        if (read && !m.folder && proceed) {
            success = WriteFileMember(&m);
            wrote = 1;
            if (cancelRequested) {
                if (!success && RemoveUnfinished(&m))
                    CopyBounded(cutShortPath, kPathSize, m.outPath);
                break;
            }
        }

        if (spanned) AdvanceSpanned(&m, headerPos, headerVolume);
        if (success) {
            SetAttributes(m.outPath, static_cast<uint16_t>(m.attributes & ~kFolderAttribute));
        }

        int16_t retry = 0;
        if (!success && proceed) {
            char text[kMemberMessageSize];  // the error question
            if (!spanned && nextDirPos < 0) {
                FormatEntryError(text, member + 1);
            } else {
                FormatMemberError(text, shown);
            }
            const int answer = MessageBox(hwndMain, text, UiStrings[kTextMemberErrorCaption],
                                          MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL);
            if (answer == IDYES) {
                if (!spanned) {
                    retry = 1;
                } else if (volumeIndex == headerVolume && archiveHandle >= 0) {
                    archivePos = headerPos;
                    retry = 1;
                } else {
                    FormatNoRetry(text, shown);
                    MessageBox(hwndMain, text, UiStrings[kTextMemberErrorCaption],
                               MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
                }
            }
            if (!retry) {  // the member stays unwritten, and no part of it stays behind
                ++membersFailed;
                if (wrote) RemoveUnfinished(&m);
            }
            if (answer == IDCANCEL) {
                EndDataClaims(&claims);
                SendAbandoned();
                cancelRequested = 1;
                destPath[entryLength] = '\0';
                return;
            }
        }
        if (!spanned && !retry) {
            if (nextDirPos < 0) {  // the rest of the directory is out of reach
                membersFailed += entryCount - member - 1;
                break;
            }
            dirPos = nextDirPos;
        }
        if (spanned && archiveHandle < 0) break;  // the next volume was not to be had
        destPath[prefix] = '\0';
        if (!retry) ++member;
    }

    EndDataClaims(&claims);
    destPath[entryLength] = '\0';
    if (!cancelRequested) SendMessage(hwndMain, WM_EXTRACT_DONE, 1, 0);
}
