// The layer's parts use only the parts below them, as platform/CMakeLists.txt lists them: the
// includes of every source file are read and checked against the parts each part may use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// What each part may include of the others. The drawing library, the screens and the code
// pages know nothing of Windows; nothing but the shell and the responder reaches the file
// services from above.
const std::map<std::string, std::set<std::string>>& Allowed() {
    static const std::map<std::string, std::set<std::string>> allowed = {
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
        {"runner", {"windowing", "responder", "shell", "controls", "user", "screen", "gdi", "gfx", "files", "codepages"}},
    };
    return allowed;
}

const std::set<std::string> kWithoutWindows = {"codepages", "gfx", "screen"};

TEST(Layering, EveryPartIncludesOnlyWhatLiesBelowIt) {
    const fs::path platform = fs::path(SFX_SOURCE_DIR) / "platform";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(platform)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string part = fs::relative(entry.path(), platform).begin()->string();
        if (part == "include") continue;  // the program's headers
        ++files;
        const auto allowed = Allowed().find(part);
        ASSERT_NE(allowed, Allowed().end()) << part << " is no part of the layer's order (platform/CMakeLists.txt)";
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const std::string where = entry.path().string() + ":" + std::to_string(number);
            if (line.rfind("#include <windows.h>", 0) == 0) {
                EXPECT_FALSE(kWithoutWindows.count(part)) << where << ": " << part << " knows nothing of Windows";
            }
            const std::string prefix = "#include \"platform/";
            if (line.rfind(prefix, 0) != 0) continue;
            const std::string used = line.substr(prefix.size(), line.find('/', prefix.size()) - prefix.size());
            if (used == part) continue;
            EXPECT_TRUE(allowed->second.count(used)) << where << ": " << part << " includes " << used;
        }
    }
    EXPECT_GT(files, 20) << "the layer's sources were not found under " << platform;
}

}  // namespace
