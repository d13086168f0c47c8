// The store of a memory drive: folders and files held in memory, reached without a system
// call.
//
// It behaves as a disk of its own with a FAT file system would: a file's size is the space it
// takes (a write far behind the end fills the gap with zeros), the disk holds at most its
// capacity in file bytes and a write beyond it is a full disk (fewer bytes, no error), and a
// file deleted while open lives on for its handles until the last of them is closed. Times are
// MS-DOS dates and times, as FAT keeps them; each write, and each change of a folder's
// entries, makes the file or folder modified now.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files/file_store.h"

namespace platform::files {

struct MemoryEntry;  // dos_environment.h: what a listing tells of one entry

class MemoryStore final : public FileStore {
public:
    explicit MemoryStore(uint64_t capacity);
    ~MemoryStore() override;

    DosError Probe(StorePath path) const override;
    std::optional<std::vector<std::string>> Names(StorePath folder) const override;
    Listing List(StorePath folder) const override;
    DosError Lookup(StorePath folder, const std::string& name,
                    std::string& storeName) const override;
    DosError KindOf(StorePath path, EntryKind& kind) const override;
    DosError Status(StorePath path, EntryStatus& status) const override;
    DosError SetAttributes(StorePath path, uint8_t attributes) override;
    DosError Open(StorePath path, Access access, std::unique_ptr<StoreFile>& file) override;
    DosError Create(StorePath path, uint8_t attributes, std::unique_ptr<StoreFile>& file) override;
    DosError Delete(StorePath path) override;
    DosError MakeFolder(StorePath path) override;
    DosError RemoveFolder(StorePath path) override;
    DosError Enter(StorePath folder) override;
    std::optional<std::vector<std::string>> WorkingFolder() const override { return std::nullopt; }
    const std::string* HostRoot() const override { return nullptr; }
    std::string Key(StorePath path) const override;
    // Every entry added or taken away counts: the short names of a memory folder are numbered
    // afresh at each look, so any change may move them.
    uint64_t NameChanges() const override { return nameChanges_; }

    // Puts a file with the archive attribute (replacing a file of that name), making the
    // folders on the way; false when a file stands on the way, a folder has the name, or the
    // bytes do not fit.
    bool PutFile(StorePath path, std::span<const uint8_t> bytes);
    // Makes a folder and the folders on the way; false when a file stands on the way or has
    // the name.
    bool PutFolder(StorePath path);
    std::optional<std::vector<uint8_t>> ReadFile(StorePath path) const;
    // Every folder and file, each folder before its entries, entries in byte order of names.
    std::vector<MemoryEntry> List() const;
    // Removes every folder and file.
    void Clear();

    struct Node;
    struct Space;

private:
    std::shared_ptr<Space> space_;
    std::shared_ptr<Node> root_;
    uint64_t nameChanges_ = 0;
};

}  // namespace platform::files
