// The files a running archive must not replace, and the names it was given for itself.
//
// On Windows a program's own file and the files it has open are in use: they cannot be deleted,
// emptied or written over. The layer holds the running archive and its volumes so:
//   - the module: the file the program was started from (SetModulePath, else the running
//     executable), kept open from the start;
//   - the volumes still to come of a spanned set: the files in the module's folder whose short
//     names match the pattern the program searches its volumes by (the module's name, its first
//     four characters at most, '*', its extension: SETUP.EXE gives SETU*.EXE);
//   - the files of such names elsewhere that the program has opened for reading through the C
//     run-time's _open, which is how it opens each volume it reads and the candidates it looks
//     at for the next one (a set on a disk other than the module's). They are held open for the
//     run, so that no other file can take their place in the pin.
// A member of such a name then fails as a file in use does ("diese Datei wird vieleicht gerade
// verwendet"), and the set stays whole.
//
// The name GetModuleFileName gives out is pinned too: every short name on its path stays the
// one given, even when the folder is read afresh with new names in it, and the module's own
// name reaches the file that was started (its open descriptor) whatever is put in its place.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/folder_listing.h"

namespace platform::files {

// Starts a run's pins: the module's file opened and held.
void PinModule(const std::string& hostPath);
// The module's DOS name as given out: its short name in its folder, and each short name on
// the way (by the folders' device and inode), are pinned.
void PinShortName(dev_t folderDevice, ino_t folderInode, std::string name, uint32_t ordinal);
void PinVolumePattern(dev_t folderDevice, ino_t folderInode, std::string_view moduleShortName);
// Whether a short name matches the volume pattern.
bool IsVolumeName(std::string_view shortName);
// A file of a volume's name that the program opened for reading (through _open); the
// descriptor is duplicated and held.
void PinOpenedFile(int fd);

std::vector<PinnedShortName> PinnedNamesIn(dev_t folderDevice, ino_t folderInode);
// Whether a folder is the module's, where the volume pattern holds (and short names matter).
bool IsModuleFolder(dev_t folderDevice, ino_t folderInode);
// Whether an existing entry (its folder, its short name there, and its own device and inode) is
// in use.
bool IsInUse(dev_t folderDevice, ino_t folderInode, std::string_view shortName, dev_t device,
             ino_t inode);
// A new descriptor of the module's file when folder and name are where it was started from
// (its own name there); -1 otherwise.
int OpenPinnedModule(dev_t folderDevice, ino_t folderInode, std::string_view name);

void ResetPins();

}  // namespace platform::files
