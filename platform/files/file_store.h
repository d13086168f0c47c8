// What a drive letter shows: a tree of folders and files, reached by the names below the
// drive's root. A host store shows a host folder; a memory store holds its tree in memory.
//
// The store does the primitive work, as the host's system calls do it; MS-DOS's rules (what is
// refused, what a missing name means, which handle is given out) are made above it, once for
// every kind of drive, so that the kinds cannot drift apart.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files/attributes.h"
#include "platform/files/dos_error.h"
#include "platform/files/folder_listing.h"

namespace platform::files {

// Names below a drive's root as the store holds them (UTF-8); empty: the root.
using StorePath = std::span<const std::string>;

enum class Access { Read = 0, Write = 1, ReadWrite = 2 };

// A folder's entries with their short names, as a store gives them out: a listing handed out
// stays as it is; the store's own may change on.
using Listing = std::shared_ptr<const FolderListing>;

struct EntryStatus {
    bool folder = false;
    uint64_t size = 0;       // bytes of a file; 0 for a folder
    DosDateTime modified{};  // local date and time of the last modification
    uint8_t attributes = 0;  // the MS-DOS attribute byte (kAttrDirectory for a folder)
};

// An open file of a store. Positions run from 0 to 2^31 - 1; reads and writes start at the
// current position and move it.
class StoreFile {
public:
    virtual ~StoreFile() = default;
    // Up to count bytes; fewer only at the end of the file.
    virtual DosError Read(void* buffer, uint32_t count, uint32_t& done) = 0;
    // Up to count bytes; a full disk gives fewer (possibly 0) without an error.
    virtual DosError Write(const void* buffer, uint32_t count, uint32_t& done) = 0;
    virtual DosError Position(int64_t& position) = 0;
    virtual DosError Size(int64_t& size) = 0;
    virtual DosError MoveTo(int64_t position) = 0;
    virtual DosError Modified(DosDateTime& modified) = 0;
    virtual DosError SetModified(DosDateTime modified) = 0;
    virtual DosError Close() = 0;
    // The program holds the file as part of what it runs (pinned_files.h); a store whose files
    // no other program sees has nothing to do.
    virtual void HoldInUse() {}
};

class FileStore {
public:
    virtual ~FileStore() = default;

    // Whether an entry of this name exists: kDosOk, kDosFileNotFound when it does not, or
    // another error when the folder that would hold it cannot be searched (a file on the way).
    virtual DosError Probe(StorePath path) const = 0;
    // The names of a folder's entries ("." and ".." left out), in no particular order; nothing
    // when it is no folder or cannot be read.
    virtual std::optional<std::vector<std::string>> Names(StorePath folder) const = 0;
    // The entries of a folder with their short names; null when it is no folder or cannot be
    // read.
    virtual Listing List(StorePath folder) const = 0;
    // The entry of a folder that a DOS name means: the one of that exact name, else the one of
    // that short name, else one whose name differs only in case (short_names.h). kDosOk with
    // its name, kDosFileNotFound when there is none, or another error when the folder cannot be
    // searched.
    virtual DosError Lookup(StorePath folder, const std::string& name,
                            std::string& storeName) const = 0;
    // The short name of an entry of a folder (short_names.h); the generic form lists the folder.
    virtual std::string ShortNameOf(StorePath folder, const std::string& name) const;
    // What an entry is, without the cost of its status where the store can tell.
    virtual DosError KindOf(StorePath path, EntryKind& kind) const = 0;
    virtual DosError Status(StorePath path, EntryStatus& status) const = 0;
    // Sets read-only, hidden, system and archive of an existing entry.
    virtual DosError SetAttributes(StorePath path, uint8_t attributes) = 0;

    // Opens an existing file.
    virtual DosError Open(StorePath path, Access access, std::unique_ptr<StoreFile>& file) = 0;
    // Creates a file with these attributes, or empties an existing one and gives it them, and
    // opens it for reading and writing.
    virtual DosError Create(StorePath path, uint8_t attributes,
                            std::unique_ptr<StoreFile>& file) = 0;
    virtual DosError Delete(StorePath path) = 0;
    // kDosAccessDenied when an entry of the name exists.
    virtual DosError MakeFolder(StorePath path) = 0;
    // Removes an empty folder; kDosPathNotFound when it is gone, kDosAccessDenied otherwise.
    virtual DosError RemoveFolder(StorePath path) = 0;

    // Makes a folder the one the host works in, where the store is the host's.
    virtual DosError Enter(StorePath folder) = 0;
    // The host's working folder below the store's root, where the store shows it.
    virtual std::optional<std::vector<std::string>> WorkingFolder() const = 0;
    // The host folder the store shows; nullptr for a store of its own.
    virtual const std::string* HostRoot() const = 0;
    // A text that names the entry alone among the entries of every store (two drives may show
    // the same host folder).
    virtual std::string Key(StorePath path) const = 0;

    // A store that keeps what it learnt of a folder takes in what others changed, when it is
    // time to look (folder_watch.h); every call does this itself, a caller that keeps
    // resolutions of its own asks for it first.
    virtual void CatchUp() const {}
    // Counts the changes after which a DOS name may resolve otherwise than before (an entry
    // added or taken away by others, a kept folder forgotten).
    virtual uint64_t NameChanges() const { return 0; }
    // Forgets what it keeps of its folders.
    virtual void Forget() {}
};

}  // namespace platform::files
