// The include graph of the tree is a stack. Every #include line (quoted and angle forms) of
// every source of the program and of the platform layer is read and checked against the tables
// below: a program folder includes only the folders beneath it, the platform's own headers and
// the standard library; a part of the layer includes only the parts beneath it. Tools, tests,
// benchmarks and fuzzers stand above both and may include either.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The program's folders from the bottom up: each may include the folders listed before it
// (and itself). The calls that go up (the decoder reads through ReadArchive, the driver asks
// through the prompts) are declared in common/.
const std::vector<std::string> kProgramOrder = {
    "common", "resources", "fs", "decode", "archive", "ui", "startup",
};

// The headers the platform serves the program (platform/include), in angle brackets.
const std::set<std::string> kPlatformHeaders = {
    "windows.h", "dos.h", "io.h", "direct.h", "shellapi.h",
};

// The compiler's own headers the program may use beside the standard library: the x86
// intrinsics of the CRC-32's carry-less multiplication.
const std::set<std::string> kCompilerHeaders = {"immintrin.h"};

// The C++ headers the program may use: those whose contents the compiler needs alone. The
// program's Windows build links no C++ run-time library (platform/win32), so containers,
// strings, streams and the like have no place in it; the C library's headers are there.
const std::set<std::string> kProgramCppHeaders = {"array",   "bit",    "cstddef",
                                                  "cstdint", "limits", "type_traits"};

// What each part of the layer may include of the others. The parts stand in the order
// platform/CMakeLists.txt's comment gives; a part uses only parts before it. The drawing
// library, the screens and the code pages know nothing of Windows; nothing but the shell and the
// responder reaches the file services from above.
const std::map<std::string, std::set<std::string>> kPlatformParts = {
    {"codepages", {}},
    {"files", {"codepages"}},
    {"gfx", {"codepages"}},
    {"gdi", {"gfx", "codepages"}},
    {"screen", {"gfx", "codepages"}},
    {"user", {"screen", "gdi", "gfx", "codepages"}},
    {"controls", {"user", "screen", "gdi", "gfx", "codepages"}},
    {"shell", {"files", "codepages"}},
    {"responder", {"controls", "user", "screen", "gdi", "gfx", "files", "codepages"}},
    {"windowing", {"controls", "user", "screen", "gdi", "gfx", "codepages"}},
    {"loader",
     {"windowing", "responder", "shell", "controls", "user", "screen", "gdi", "gfx", "files",
      "codepages"}},
    // The Win32 build's layer: its overlay serves the program's own headers (platform/include)
    // over the system's, and it shares the code pages and the host-free files of the files part.
    {"win32", {"include", "files", "codepages"}},
};

// Parts of the layer that know nothing of Windows: they do not include <windows.h>.
const std::set<std::string> kWithoutWindows = {"codepages", "gfx", "screen"};

// The headers of the C and C++ standard libraries.
const std::set<std::string> kStandardHeaders = {
    // C
    "assert.h",
    "complex.h",
    "ctype.h",
    "errno.h",
    "fenv.h",
    "float.h",
    "inttypes.h",
    "iso646.h",
    "limits.h",
    "locale.h",
    "math.h",
    "setjmp.h",
    "signal.h",
    "stdalign.h",
    "stdarg.h",
    "stdatomic.h",
    "stdbool.h",
    "stddef.h",
    "stdint.h",
    "stdio.h",
    "stdlib.h",
    "stdnoreturn.h",
    "string.h",
    "tgmath.h",
    "threads.h",
    "time.h",
    "uchar.h",
    "wchar.h",
    "wctype.h",
    // C++
    "algorithm",
    "any",
    "array",
    "atomic",
    "barrier",
    "bit",
    "bitset",
    "cassert",
    "cctype",
    "cerrno",
    "cfenv",
    "cfloat",
    "charconv",
    "chrono",
    "cinttypes",
    "climits",
    "clocale",
    "cmath",
    "codecvt",
    "compare",
    "complex",
    "concepts",
    "condition_variable",
    "coroutine",
    "csetjmp",
    "csignal",
    "cstdarg",
    "cstddef",
    "cstdint",
    "cstdio",
    "cstdlib",
    "cstring",
    "ctime",
    "cuchar",
    "cwchar",
    "cwctype",
    "deque",
    "exception",
    "execution",
    "expected",
    "filesystem",
    "format",
    "forward_list",
    "fstream",
    "functional",
    "future",
    "initializer_list",
    "iomanip",
    "ios",
    "iosfwd",
    "iostream",
    "istream",
    "iterator",
    "latch",
    "limits",
    "list",
    "locale",
    "map",
    "memory",
    "memory_resource",
    "mutex",
    "new",
    "numbers",
    "numeric",
    "optional",
    "ostream",
    "queue",
    "random",
    "ranges",
    "ratio",
    "regex",
    "scoped_allocator",
    "semaphore",
    "set",
    "shared_mutex",
    "source_location",
    "span",
    "sstream",
    "stack",
    "stdexcept",
    "stop_token",
    "streambuf",
    "string",
    "string_view",
    "syncstream",
    "system_error",
    "thread",
    "tuple",
    "type_traits",
    "typeindex",
    "typeinfo",
    "unordered_map",
    "unordered_set",
    "utility",
    "valarray",
    "variant",
    "vector",
    "version",
};

const fs::path kSource = SFX_SOURCE_DIR;

struct Include {
    int line;          // 1-based
    bool angle;        // <...> rather than "..."
    std::string name;  // what stands between the brackets or quotes
};

// Every #include of the file, in order.
std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        std::smatch match;
        if (std::regex_search(text, match, directive)) {
            includes.push_back({number, match[1] == "<", match[2]});
        }
    }
    return includes;
}

bool IsSource(const fs::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".cpp" || extension == ".h";
}

// Every source below folder, sorted, so that failures come in a steady order.
std::vector<fs::path> SourcesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The first component of a quoted include ("fs" of "fs/path_map.h"), if it has a folder.
std::optional<std::string> FolderOf(const std::string& name) {
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return std::nullopt;
    return name.substr(0, slash);
}

std::string Where(const fs::path& file, const Include& include) {
    const std::string shown = include.angle ? "<" + include.name + ">" : "\"" + include.name + "\"";
    return fs::relative(file, kSource).string() + ":" + std::to_string(include.line) + ": " + shown;
}

// The parts of the layer in the order platform/CMakeLists.txt's opening comment lists them.
std::vector<std::string> PlatformOrderOfCMakeLists() {
    std::ifstream in(kSource / "platform" / "CMakeLists.txt");
    static const std::regex row(R"(^#\s{2,}([a-z0-9]+)\s{2,}\S)");
    std::vector<std::string> order;
    std::string text;
    while (std::getline(in, text) && text.rfind('#', 0) == 0) {
        std::smatch match;
        if (std::regex_search(text, match, row)) order.push_back(match[1]);
    }
    return order;
}

TEST(Layering, ProgramFoldersIncludeOnlyWhatLiesBelowThem) {
    int files = 0;
    for (size_t level = 0; level < kProgramOrder.size(); ++level) {
        const std::string& folder = kProgramOrder[level];
        const std::set<std::string> below(kProgramOrder.begin(), kProgramOrder.begin() + level + 1);
        for (const fs::path& file : SourcesBelow(kSource / folder)) {
            ++files;
            for (const Include& include : IncludesOf(file)) {
                if (include.angle) {
                    EXPECT_TRUE(kPlatformHeaders.count(include.name) ||
                                kStandardHeaders.count(include.name) ||
                                kCompilerHeaders.count(include.name))
                        << Where(file, include) << ": " << folder
                        << " sees only the platform's own headers and the standard library";
                    const bool cpp = include.name.find('.') == std::string::npos;
                    EXPECT_FALSE(cpp && !kProgramCppHeaders.count(include.name))
                        << Where(file, include) << ": " << folder
                        << " uses no C++ header that needs the C++ run-time library";
                    continue;
                }
                const std::optional<std::string> used = FolderOf(include.name);
                EXPECT_TRUE(used && below.count(*used))
                    << Where(file, include) << ": " << folder
                    << " includes only its own folder and the program's folders below it";
            }
        }
    }
    EXPECT_GT(files, 50) << "the program's sources were not found under " << kSource;
}

TEST(Layering, PlatformPartsIncludeOnlyWhatLiesBelowThem) {
    const fs::path platform = kSource / "platform";
    int files = 0;
    for (const fs::path& file : SourcesBelow(platform)) {
        const std::string part = fs::relative(file, platform).begin()->string();
        const std::vector<Include> includes = IncludesOf(file);
        ++files;
        if (part == "include") {
            // The program's view of the platform: standard headers and one another only.
            for (const Include& include : includes) {
                const bool itself = include.angle ? kPlatformHeaders.count(include.name) != 0
                                                  : fs::exists(platform / "include" / include.name);
                EXPECT_TRUE(itself || (include.angle && kStandardHeaders.count(include.name)))
                    << Where(file, include) << ": platform/include stands on nothing but itself";
            }
            continue;
        }
        const auto allowed = kPlatformParts.find(part);
        ASSERT_NE(allowed, kPlatformParts.end())
            << fs::relative(file, kSource).string() << ": " << part
            << " is no part of the layer's order (the table above, platform/CMakeLists.txt)";
        for (const Include& include : includes) {
            if (include.angle) {
                EXPECT_FALSE(include.name == "windows.h" && kWithoutWindows.count(part))
                    << Where(file, include) << ": " << part << " knows nothing of Windows";
                // Libraries of the host (SDL2, FreeType, libpng) are its to use; the program
                // and the tools, which stand above the layer, are not.
                const std::optional<std::string> folder = FolderOf(include.name);
                EXPECT_FALSE(folder &&
                             (*folder == "tools" ||
                              std::count(kProgramOrder.begin(), kProgramOrder.end(), *folder)))
                    << Where(file, include) << ": " << part << " stands below the program";
                continue;
            }
            // "platform/part/..." from the tree's root, or a path relative to the file itself.
            const std::string prefix = "platform/";
            std::optional<std::string> used = include.name.rfind(prefix, 0) == 0
                                                  ? FolderOf(include.name.substr(prefix.size()))
                                                  : std::nullopt;
            const fs::path relative = (file.parent_path() / include.name).lexically_normal();
            if (!used && fs::exists(relative))
                used = fs::relative(relative, platform).begin()->string();
            EXPECT_TRUE(used && (*used == part || allowed->second.count(*used)))
                << Where(file, include) << ": " << part
                << " includes only its own part and the layer's parts it stands on";
        }
    }
    EXPECT_GT(files, 20) << "the layer's sources were not found under " << platform;
}

// The table of the layer's parts follows the order its CMakeLists.txt gives: every part there
// is in the table, and each stands only on parts listed before it.
TEST(Layering, ThePlatformTableFollowsTheOrderOfItsCMakeLists) {
    const std::vector<std::string> order = PlatformOrderOfCMakeLists();
    ASSERT_FALSE(order.empty()) << "no list of parts in platform/CMakeLists.txt's comment";
    for (const auto& [part, uses] : kPlatformParts) {
        if (!fs::is_directory(kSource / "platform" / part)) continue;  // moved elsewhere
        const auto at = std::find(order.begin(), order.end(), part);
        if (at == order.end()) {
            ADD_FAILURE() << part << " is not in platform/CMakeLists.txt's list";
            continue;
        }
        for (const std::string& used : uses) {
            if (used == "include") continue;  // the program's headers, beneath every part
            const auto usedAt = std::find(order.begin(), order.end(), used);
            EXPECT_TRUE(usedAt < at) << part << " stands on " << used
                                     << ", which platform/CMakeLists.txt does not list before it";
        }
    }
    for (const std::string& part : order) {
        EXPECT_TRUE(kPlatformParts.count(part)) << part
                                                << " of platform/CMakeLists.txt is not "
                                                   "in the table";
    }
}

}  // namespace
