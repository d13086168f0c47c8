// The store of a drive that shows a host folder: every call goes to the host's file system.
#pragma once

#include <string>

#include "platform/files/file_store.h"

namespace platform::files {

class HostStore final : public FileStore {
public:
    // root: an absolute host folder without a trailing '/' (except "/" itself).
    explicit HostStore(std::string root) : root_(std::move(root)) {}

    std::string PathOf(StorePath path) const;

    DosError Probe(StorePath path) const override;
    std::optional<std::vector<std::string>> Names(StorePath folder) const override;
    DosError Status(StorePath path, EntryStatus& status) const override;
    DosError SetAttributes(StorePath path, uint8_t attributes) override;
    DosError Open(StorePath path, Access access, std::unique_ptr<StoreFile>& file) override;
    DosError Create(StorePath path, uint8_t attributes, std::unique_ptr<StoreFile>& file) override;
    DosError Delete(StorePath path) override;
    DosError MakeFolder(StorePath path) override;
    DosError RemoveFolder(StorePath path) override;
    DosError Enter(StorePath folder) override;
    std::optional<std::vector<std::string>> WorkingFolder() const override;
    const std::string* HostRoot() const override { return &root_; }
    std::string Key(StorePath path) const override { return PathOf(path); }

private:
    std::string root_;
};

// The names of a host path between its '/' separators.
std::vector<std::string> SplitHostPath(std::string_view path);
// The host path made absolute, with its symbolic links resolved as far as it exists.
std::string CanonicalHostPath(std::string_view hostPath);
// The components of a canonical host path below root, when root holds it.
std::optional<std::vector<std::string>> ComponentsBelow(const std::string& root,
                                                        const std::string& path);
// The host's working folder.
std::optional<std::string> HostWorkingFolder();

}  // namespace platform::files
