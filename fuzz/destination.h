// The destination folder as a fuzz input: what stands in DEST before the walk. The harness
// takes it from the tail of its input; with it the fuzzer meets names that exist already,
// under any case and through their short names, folders where files go and files where folders
// go, read-only files, and symbolic links among them.
//
// Layout: the input's last byte gives the length of a text in front of it (cut to what there
// is), one entry a line:
//   fPATH          a file, its bytes PATH itself
//   rPATH          the same, read-only
//   dPATH          a folder
//   lPATH>TARGET   a symbolic link to TARGET, the path of another entry (which need not exist)
// PATH and TARGET lie below DEST, '/' between their names. A name is 1 to 40 printable ASCII
// characters, none of them one that no DOS name holds, and not "." or ".."; an entry with
// another name, or whose folder cannot be made, is left out. At most kMostEntries are taken.
//
// The layer shows symbolic links on host folders only, so a destination with a link is made in
// a scratch folder on the host, shown as drive D:; any other in the memory drive of the
// volumes.
#pragma once

#include <dos.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_environment.h"

namespace fuzzing {

constexpr size_t kMostEntries = 16;
constexpr size_t kLongestName = 40;
constexpr char kHostDrive = 'D';

struct DestinationEntry {
    char kind = 'f';     // f, r, d or l
    std::string path;    // below DEST
    std::string target;  // l: below DEST
};

struct Destination {
    std::vector<DestinationEntry> entries;
    bool links = false;  // some entry is a link: DEST lies on the host drive
};

inline bool SoundName(std::string_view name) {
    if (name.empty() || name.size() > kLongestName || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c < 0x20 || c > 0x7E) return false;
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
    }
    return true;
}

inline bool SoundPath(std::string_view path) {
    if (path.empty()) return false;
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (!SoundName(path.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

inline Destination ParseDestination(std::string_view text) {
    Destination d;
    for (size_t start = 0; start < text.size() && d.entries.size() < kMostEntries;) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() < 2) continue;
        DestinationEntry entry;
        entry.kind = line[0];
        std::string_view path = line.substr(1);
        if (entry.kind == 'l') {
            const size_t arrow = path.find('>');
            if (arrow == std::string_view::npos) continue;
            entry.target = std::string(path.substr(arrow + 1));
            path = path.substr(0, arrow);
            if (!SoundPath(entry.target)) continue;
        } else if (entry.kind != 'f' && entry.kind != 'r' && entry.kind != 'd') {
            continue;
        }
        if (!SoundPath(path)) continue;
        entry.path = std::string(path);
        d.links = d.links || entry.kind == 'l';
        d.entries.push_back(std::move(entry));
    }
    return d;
}

// Splits the destination's text off the input: returns the input's length without it.
inline size_t TakeDestination(const uint8_t* data, size_t size, Destination* destination) {
    if (size < 2) return size;
    const size_t length = std::min<size_t>(data[size - 1], size - 2);
    const size_t rest = size - 1 - length;
    *destination =
        ParseDestination(std::string_view(reinterpret_cast<const char*>(data + rest), length));
    return rest;
}

// Sets the MS-DOS read-only attribute of a DOS path (interrupt 21h, 4301h).
inline void MakeReadOnly(const std::string& dosPath) {
    union _REGS in = {}, out = {};
    struct _SREGS segments = {};
    in.x.ax = 0x4301;
    in.x.cx = 0x01;
    segments.ds = _FP_SEG(dosPath.c_str());
    in.x.dx = _FP_OFF(dosPath.c_str());
    _intdosx(&in, &out, &segments);
}

// DEST made with its entries: in the memory drive letter, or (links) below the host folder.
// Returns the entries actually made.
inline std::vector<DestinationEntry> PutDestination(const Destination& d, char letter,
                                                    const std::filesystem::path& host) {
    namespace fs = std::filesystem;
    std::vector<DestinationEntry> made;
    const std::string dosDest = std::string(1, d.links ? kHostDrive : letter) + ":\\DEST\\";
    for (const DestinationEntry& e : d.entries) {
        bool ok = false;
        if (d.links) {
            std::error_code error;
            const fs::path at = host / "DEST" / e.path;
            if (fs::exists(fs::symlink_status(at, error))) continue;
            fs::create_directories(at.parent_path(), error);
            if (e.kind == 'd') {
                ok = fs::create_directory(at, error);
            } else if (e.kind == 'l') {
                // Relative, from the link's own folder, as a link inside a folder is made.
                const fs::path target = fs::path(e.target).lexically_relative(
                    fs::path(e.path).parent_path().empty() ? "." : fs::path(e.path).parent_path());
                fs::create_symlink(target.empty() ? fs::path(e.target) : target, at, error);
                ok = !error;
            } else {
                std::ofstream(at, std::ios::binary) << e.path;
                ok = fs::is_regular_file(at, error);
            }
        } else {
            const std::string path = "DEST/" + e.path;
            if (platform::files::ReadMemoryFile(letter, path)) continue;
            ok = e.kind == 'd' ? platform::files::PutMemoryFolder(letter, path)
                               : platform::files::PutMemoryFile(letter, path, e.path);
        }
        if (!ok) continue;
        if (e.kind == 'r') {
            std::string dos = dosDest + e.path;
            for (char& c : dos)
                if (c == '/') c = '\\';
            MakeReadOnly(dos);
        }
        made.push_back(e);
    }
    return made;
}

// What a file entry of DEST holds now, or nothing when it is no file any more.
inline std::optional<std::vector<uint8_t>> EntryBytes(const DestinationEntry& e, bool links,
                                                      char letter,
                                                      const std::filesystem::path& host) {
    if (!links) return platform::files::ReadMemoryFile(letter, "DEST/" + e.path);
    std::error_code error;
    const std::filesystem::path at = host / "DEST" / e.path;
    if (!std::filesystem::is_regular_file(at, error)) return std::nullopt;
    std::ifstream in(at, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace fuzzing
