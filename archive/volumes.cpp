// Volume spanning: the automatic search for the next volume and the prompts that ask for it.
// The files are opened and read by the archive input (common/archive_input.h).
#include "archive/volumes.h"

#include <direct.h>
#include <dos.h>
#include <string.h>

#include "fs/dos_call.h"
#include "fs/long_names.h"
#include "common/archive_input.h"
#include "common/bounded_copy.h"
#include "common/globals.h"
#include "common/prompts.h"

namespace {

constexpr uint16_t kDosSetDta = 0x1A00;     // int 21h: set disk transfer area (DS:DX)
constexpr uint16_t kDosFindFirst = 0x4E00;  // int 21h: find first (CX attributes, DS:DX pattern)
constexpr uint16_t kDosFindNext = 0x4F00;   // int 21h: find next, state in the DTA
constexpr uint16_t kFindAttributes = 0x27;  // read-only, hidden, system, archive; no folders
constexpr int kPatternSize = 10;            // at most 4 + '*' + 4 and the terminator
constexpr int kFloppyDrives = 2;            // drive indices 0 and 1: A: and B:
constexpr int16_t kOtherDrive = 2;          // drive index of a path without a drive letter
constexpr uint16_t kLastVolume = 0xFFFF;    // the volume number is 16 bits: none follows this one

/* Drive index of the first volume: 'A'..'Z' and 'a'..'z' give 0..25; anything else (a network
   path, a relative one) counts as a hard disk. */
int16_t DriveIndexOf(const char* path) {
    const char c = path[0];
    if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<int16_t>(c - 'a');
    return kOtherDrive;
}

/* Compares two paths without regard to case, as MS-DOS does. */
int16_t SamePath(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return 0;
        if (x == '\0') return 1;
    }
}

/* Joins folder and name into out (kVolumePathSize bytes) with one backslash between them; an
   empty folder gives the name alone. Returns 0 when the result does not fit. */
int16_t JoinPath(const char* folder, const char* name, char* out) {
    int n = 0;
    for (; folder[n] != '\0'; ++n) {
        if (n >= kVolumePathSize - 1) return 0;
        out[n] = folder[n];
    }
    if (n > 0 && out[n - 1] != '\\' && out[n - 1] != ':') {
        if (n >= kVolumePathSize - 1) return 0;
        out[n++] = '\\';
    }
    for (int i = 0; name[i] != '\0'; ++i) {
        if (n >= kVolumePathSize - 1) return 0;
        out[n++] = name[i];
    }
    out[n] = '\0';
    return 1;
}

/* Whether the file found as folder\name is the first volume itself: the running program's
   own file may carry any number at 0x1E0, but it is never its own continuation. The found
   name is an 8.3 name, so the first volume's path is compared in its short form too. A
   relative folder is taken from the current folder. */
int16_t IsFirstVolume(const char* folder, const char* name) {
    char where[kVolumePathSize];  // the folder as a full path
    if (folder[0] == '\0' || (folder[1] != ':' && folder[0] != '\\')) {
        if (_getcwd(where, kVolumePathSize) == 0) return 0;
        if (folder[0] != '\0') {
            char joined[kVolumePathSize];
            if (!JoinPath(where, folder, joined)) return 0;
            CopyBounded(where, kVolumePathSize, joined);
        }
    } else {
        CopyBounded(where, kVolumePathSize, folder);
    }
    char candidate[kVolumePathSize];  // the found file's full path
    if (!JoinPath(where, name, candidate)) return 0;
    if (SamePath(candidate, archivePath)) return 1;
    char shortPath[kVolumePathSize];  // the first volume's path in its 8.3 form
    if (GetShortName(archivePath, shortPath, kVolumePathSize) > 0 && SamePath(candidate, shortPath))
        return 1;
    return 0;
}

/* Format notes: the pattern keeps the first volume's extension and up to four leading
   characters, so SETUP.EXE finds SETU*.EXE (SETUP.EXE itself, SETUP2.EXE, SETU3.EXE, ...);
   every candidate is told apart by the number at 0x1E0, not by its name. The first file in the
   search's order that carries the wanted number wins. The search runs in folder (the current
   folder when it is empty) and out receives the found name with that folder in front.
   skipFirst passes over the first volume's own file. */
int16_t SearchVolume(const char* folder, const char* name, int16_t volume, char* out,
                     int16_t skipFirst) {
    const int n = static_cast<int>(strlen(name));
    if (n < 5) return 0;

    char pattern[kPatternSize];
    const int lead = n - 4 < 4 ? n - 4 : 4;
    int p = 0;
    for (int i = 0; i < lead; ++i) pattern[p++] = name[i];
    pattern[p++] = '*';
    for (int i = n - 4; i < n; ++i) pattern[p++] = name[i];
    pattern[p] = '\0';
    char where[kVolumePathSize];  // the pattern with the folder in front
    if (!JoinPath(folder, pattern, where)) return 0;

    _DOSFINDDATA found;  // the disk transfer area of this search
    memset(&found, 0, sizeof found);
    CallDos(kDosSetDta, 0, 0, 0, &found, nullptr);
    for (int16_t more = CallDos(kDosFindFirst, 0, kFindAttributes, 0, where, nullptr); more;
         more = CallDos(kDosFindNext, 0, 0, 0, nullptr, nullptr)) {
        char candidate[sizeof found.name + 1];
        memcpy(candidate, found.name, sizeof found.name);
        candidate[sizeof found.name] = '\0';
        char path[kVolumePathSize];  // the candidate with its folder
        if (!JoinPath(folder, candidate, path)) continue;
        uint16_t number = 0;
        if (ReadVolumeNumber(path, &number) && number == static_cast<uint16_t>(volume) &&
            !(skipFirst && IsFirstVolume(folder, candidate))) {
            CopyBounded(out, kVolumePathSize, path);
            return 1;
        }
    }
    return 0;
}

/* The folder that a part-location answer names: the answer itself when it is a folder (one
   trailing backslash dropped, roots kept), else the folder part of a path to a file. Returns 0
   when the answer names no folder. */
int16_t AnswerFolder(const char* answer, char* folder) {
    CopyBounded(folder, kVolumePathSize, answer);
    int n = static_cast<int>(strlen(folder));
    if (n > 3 && folder[n - 1] == '\\') folder[--n] = '\0';
    struct _stat info;
    if (n > 0 && _stat(folder, &info) == 0 && (info.st_mode & _S_IFDIR)) return 1;
    if (n == 3 && folder[1] == ':' && folder[2] == '\\') return 1;  // a root
    char* name = const_cast<char*>(FileNamePart(folder));
    if (name == folder) return 0;
    if (name - folder == 1 || (name - folder == 3 && folder[1] == ':')) {
        *name = '\0';  // the file lies in a root: keep its backslash
    } else {
        name[-1] = '\0';
    }
    return 1;
}

/* Looks for the wanted volume after a part-location answer: in the current folder by the
   answer's name part, as the automatic search does, then in the folder the answer names, by
   the answer's name when it names a file there, else by the first volume's name. */
int16_t FindAnsweredVolume(const char* answer, int16_t wanted, char* found) {
    if (SearchVolume("", FileNamePart(answer), wanted, found, 1)) return 1;
    char folder[kVolumePathSize];  // the folder the answer names
    if (!AnswerFolder(answer, folder)) return 0;
    struct _stat info;
    const int16_t namesFile = _stat(answer, &info) == 0 && !(info.st_mode & _S_IFDIR);
    const char* name = namesFile ? FileNamePart(answer) : FileNamePart(archivePath);
    return SearchVolume(folder, name, wanted, found, 1);
}

/* Asks for the next volume until it is found and opens, or until the user declines. Returns 1
   with the volume open, or 0.

   The part-location prompt always starts with the text the user gave last (the first volume's
   path the first time), also after a file was found that would not open: the found name is
   kept apart from the user's text. After a disk prompt the first volume's own path may name
   the new disk's file, so it is not passed over there. */
int16_t AskForVolume(int16_t driveIndex) {
    const int16_t wanted = static_cast<int16_t>(volumeIndex + 1);
    char answer[kVolumePathSize] = "";  // the path shown in and taken from the prompt
    for (;;) {
        char found[kVolumePathSize] = "";  // the name the search returns
        int16_t got = 0;
        if (driveIndex < kFloppyDrives) {
            if (!AskForDisk(wanted, driveIndex)) return 0;
            got = SearchVolume("", FileNamePart(archivePath), wanted, found, 0);
        } else {
            if (answer[0] == '\0') CopyBounded(answer, kVolumePathSize, archivePath);
            if (!AskPartLocation(answer, wanted, driveIndex)) return 0;
            answer[kVolumePathSize - 1] = '\0';
            if (answer[0] == '\0') CopyBounded(answer, kVolumePathSize, archivePath);
            got = FindAnsweredVolume(answer, wanted, found);
        }
        if (got && OpenVolume(found)) return 1;
    }
}

}  // namespace

const char* FileNamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\') name = p + 1;
    }
    return name;
}

int16_t FindVolumeFile(const char* name, int16_t volume, char* out) {
    return SearchVolume("", name, volume, out, 1);
}

void OpenNextVolume() {
    if (moreVolumes == 0 || static_cast<uint16_t>(volumeIndex) == kLastVolume) {
        archivePos = 0;
        return;
    }
    const int16_t driveIndex = DriveIndexOf(archivePath);
    const int16_t wanted = static_cast<int16_t>(volumeIndex + 1);

    char found[kVolumePathSize] = "";
    const int16_t opened = FindVolumeFile(FileNamePart(archivePath), wanted, found)
                               ? OpenVolume(found)
                               : AskForVolume(driveIndex);
    if (!opened) archivePos = 0;
}
