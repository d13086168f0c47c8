// Helpers for the mksfx tests: temporary folders, files, and the real peers (unzip, zip, 7z,
// python3) run as commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mksfx/builder.h"

namespace mksfx_test {

// A fresh folder under /tmp, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct CommandResult {
    int status = -1;     // exit status, -1 when the command did not exit normally
    std::string output;  // stdout and stderr together
};

CommandResult RunCommand(const std::string& command);
std::string Quote(const std::string& text);
bool HavePeer(const std::string& program);
// "mksfx" with the given arguments, each quoted.
CommandResult RunMksfx(const std::vector<std::string>& arguments);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& data);
void WriteFile(const std::string& path, const std::string& text);
std::vector<uint8_t> Bytes(const std::string& text);
// Deterministic bytes: random-looking (incompressible) or text-like (compressible).
std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed);
std::vector<uint8_t> TextBytes(size_t size, uint32_t seed);
// Inflates a raw Deflate stream expected to give `expected` bytes (one more is room to show a
// stream that gives too much). *result: zlib's result, Z_DATA_ERROR also when bytes are left
// behind the stream's end.
std::vector<uint8_t> InflateRaw(const std::vector<uint8_t>& stream, size_t expected, int* result);
// Entries of a folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& path);

// Runs python3 zipfile over an archive and compares every member with the expectation: each
// line of the manifest is "name<TAB>path of the expected bytes" (a name ending in '/' is a
// folder, path empty). Returns "OK" or the first difference.
std::string PythonCheck(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& manifest,
                        const std::string& password, const TempDir& scratch);

}  // namespace mksfx_test
