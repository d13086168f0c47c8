/*
 * Turns the inputs named by the caller into one flat list of entries, reading names and metadata
 * but no file contents. CollectInputs checks each input and hands it to AddEntry, which appends it
 * and, for a folder, calls CollectFolder; that calls AddEntry again for each child it accepts, so
 * the walk is depth first. The first error ends the walk and leaves the entries gathered so far in
 * the list.
 */
#include "mksfx/files/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "mksfx/format/zip_records.h"
#include "platform/codepages/code_pages.h"

namespace fs = std::filesystem;

namespace mksfx {
namespace {

// Read-only is set only when nobody may write: mode 0444 gets it, 0464 does not.
uint8_t DosAttributes(const struct stat& info) {
    uint8_t attributes = S_ISDIR(info.st_mode) ? kAttributeFolder : kAttributeArchive;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttributeReadOnly;
    return attributes;
}

// A folder's st_size describes the host's directory and not member data, so it is recorded as 0.
HostEntry MakeEntry(const std::string& path, const std::string& name, const struct stat& info) {
    HostEntry entry;
    entry.path = path;
    entry.folder = S_ISDIR(info.st_mode);
    entry.size = entry.folder ? 0 : static_cast<uint64_t>(info.st_size);
    entry.name = entry.folder ? name + "/" : name;
    entry.attributes = DosAttributes(info);
    ToDosDateTime(info.st_mtime, &entry.dosDate, &entry.dosTime);
    return entry;
}

void Warn(bool quiet, const std::string& text) {
    if (!quiet) std::cerr << "mksfx: warning: " << platform::codepages::PrintableText(text) << "\n";
}

bool CollectFolder(const std::string& path, const std::string& name, bool quiet,
                   std::vector<HostEntry>* entries, std::string* error);

// Adds a file, or a folder and everything below it.
bool AddEntry(const std::string& path, const std::string& name, const struct stat& info, bool quiet,
              std::vector<HostEntry>* entries, std::string* error) {
    // The entry goes in before the descent, which is what puts a folder ahead of its contents.
    entries->push_back(MakeEntry(path, name, info));
    return !S_ISDIR(info.st_mode) || CollectFolder(path, name, quiet, entries, error);
}

bool IsFileOrFolder(const struct stat& info) {
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

bool CollectFolder(const std::string& path, const std::string& name, bool quiet,
                   std::vector<HostEntry>* entries, std::string* error) {
    std::error_code code;
    std::vector<std::string> children;
    // The error_code overloads report through `code` instead of throwing. A failed step also ends
    // the loop, so `code` must be tested afterwards to tell a failure from the end of the folder.
    for (fs::directory_iterator it(path, code), end; !code && it != end; it.increment(code)) {
        children.push_back(it->path().filename().string());
    }
    if (code) {
        *error = "cannot read folder " + path + ": " + code.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the member order repeatable. It compares
    // bytes, so "B" comes before "a".
    std::sort(children.begin(), children.end());
    // The children are looked at relative to the folder, so that each look resolves one name
    // and not the whole path again (with many files the path walks were most of the time).
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        *error = "cannot read folder " + path + ": " + std::strerror(errno);
        return false;
    }
    // Closes the folder on every way out. It stays open during the recursion, so each level of
    // nesting holds one descriptor.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{folder};
    for (const std::string& child : children) {
        const std::string childPath = path + "/" + child;
        const std::string childName = name + "/" + child;
        struct stat info {};
        // This look describes a link itself; following it at once would make a linked folder look
        // like a real one.
        if (::fstatat(folder, child.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            *error = "cannot read " + childPath + ": " + std::strerror(errno);
            return false;
        }
        if (S_ISLNK(info.st_mode)) {
            // The second look follows the link and overwrites `info`, so the entry gets the
            // target's size, time and mode under the link's own name.
            if (::fstatat(folder, child.c_str(), &info, 0) != 0) {
                Warn(quiet, "skipping dangling link " + childPath);
                continue;
            }
            // A link to a folder may point back to one of its parents, and following it could
            // recurse without end.
            if (S_ISDIR(info.st_mode)) {
                Warn(quiet, "skipping link to a folder " + childPath);
                continue;
            }
        }
        if (!IsFileOrFolder(info)) {
            Warn(quiet, "skipping special file " + childPath);
        } else if (!AddEntry(childPath, childName, info, quiet, entries, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The date packs years since 1980, month and day into 7, 4 and 5 bits: 2024-03-15 gives (44 << 9)
// | (3 << 5) | 15 = 22639. Seconds are stored halved, so odd ones round down, and a leap second
// counts as 59.
void ToDosDateTime(std::time_t when, uint16_t* dosDate, uint16_t* dosTime) {
    struct tm local {};
    if (::localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        *dosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 00:00:00
        *dosTime = 0;
        return;
    }
    // tm_year counts from 1900, so 207 is 2107, the last year that seven bits can hold.
    if (local.tm_year > 207) {
        *dosDate = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);  // 2107-12-31 23:59:58
        *dosTime = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    *dosDate = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                     local.tm_mday);
    *dosTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                     (std::min(local.tm_sec, 59) / 2));
}

bool CollectInputs(const std::vector<std::string>& inputs, bool quiet,
                   std::vector<HostEntry>* entries, std::string* error) {
    for (const std::string& input : inputs) {
        struct stat info {};
        // stat follows links, so a link to a folder named directly as an input is packed, unlike
        // one found below it.
        if (::stat(input.c_str(), &info) != 0) {
            *error = "cannot read " + input + ": " + std::strerror(errno);
            return false;
        }
        // The member name is the input's own last part; "dir/", "dir/." and "./dir" all give "dir".
        fs::path normal = fs::absolute(fs::path(input)).lexically_normal();
        if (normal.filename().empty()) normal = normal.parent_path();
        const std::string name = normal.filename().string();
        // The root folder ends up here: its parent is itself, so its name stays empty.
        if (name.empty() || name == "/") {
            *error = "cannot pack " + input + ": it has no name to give its members";
            return false;
        }
        if (!IsFileOrFolder(info)) {
            *error = "cannot pack " + input + ": not a file or folder";
            return false;
        }
        if (!AddEntry(input, name, info, quiet, entries, error)) return false;
    }
    return true;
}

}  // namespace mksfx
