// Scratch folders and whole-file helpers for tests.
#pragma once

#include <stdint.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh empty folder base/name.PID (base is created when missing), removed with everything in it
// on destruction. An older folder of that name is emptied first.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::filesystem::path& base, const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Makes the process's current folder `folder` for the lifetime of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Empty when the file cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace testsupport
