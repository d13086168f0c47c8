// The listings of host folders with their short names (short_names.h), kept between lookups
// (a drive in memory needs none: its folders are read at no cost).
// Reading a folder and numbering its aliases is the costly part of resolving a DOS path, and a
// program that extracts thousands of files looks into the same few folders again and again.
//
// A kept listing stands for its folder while the folder's inode and modification time are the
// ones it was read with:
//   - A listing read from the host is kept only when the folder's modification time was older
//     than a few seconds then, so that no change within the same tick of the file system's
//     clock can slip past the comparison (the "racy" case); a younger folder is read each time.
//   - A change this process makes through the file services (a file created or deleted, a
//     folder made or removed) is written into the kept listing, which then takes the folder's
//     time of right after the change; a folder made by this process starts with an empty kept
//     listing. Only a change by another process in that same instant would go unseen, until
//     the folder changes again.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/short_names.h"

namespace platform::files {

// The names of a folder, as the store reads them.
using ReadNames = std::function<std::optional<std::vector<std::string>>()>;

// The listing of a host folder: the kept one while it holds, else the names read and numbered
// (and kept when the folder has settled). Null when the folder cannot be read.
Listing HostListing(const std::string& hostFolder, const ReadNames& read);
// Names numbered into a listing, in byte order.
Listing NumberedListing(std::vector<std::string> names);

// Around one change of a folder's entries by this process: made before the change (it checks
// that the kept listing of the path's folder is still current), told after it.
class FolderChange {
public:
    explicit FolderChange(const std::string& hostPath);
    void FileAdded();    // hostPath is a file now
    void FolderAdded();  // hostPath is a new, empty folder
    void Removed();      // hostPath is gone
private:
    std::string folder_;
    std::string name_;
};

// Forgets every kept listing.
void ForgetListings();

}  // namespace platform::files
