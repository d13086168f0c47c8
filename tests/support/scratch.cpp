/*
 * Gives a test its own folder on disk and its own current directory as scoped objects, and moves
 * whole files in and out as byte vectors. The destructors clean up through error codes, because an
 * exception thrown from one would end the test program.
 */
#include "support/scratch.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace testsupport {

// The process id in the name keeps tests that ctest runs side by side out of each other's folders.
ScratchFolder::ScratchFolder(const std::filesystem::path& base, const std::string& name)
    : path_(base / (name + "." + std::to_string(getpid()))) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_, ignored);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CurrentFolder::CurrentFolder(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    // Throws when the folder cannot be entered; the destructor then does not run, and the process
    // stays where it was.
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one result covers the open
    // and the write call.
    return static_cast<bool>(out);
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace testsupport
