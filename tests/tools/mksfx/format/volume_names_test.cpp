// Continuation volume names against the extractor's search pattern, and the pattern matcher
// against fnmatch.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mksfx/format/volume_names.h"

namespace {

// Checks each accepted continuation name against a search pattern put together here by hand, using
// both fnmatch and MatchesVolumePattern. The second test compares those two matchers over a grid
// of patterns and names, so the project's own matcher can stand in for fnmatch.
TEST(VolumeNameTest, ContinuationNamesMatchTheExtractorsPattern) {
    struct Case {
        const char* first;
        unsigned number;
        const char* expected;  // nullptr: refused
    };
    // The number goes in front of the last 4 characters, and an 8.3 stem is cut to make room:
    // INSTALLS with 12 keeps 6 characters and becomes INSTAL12.
    const Case cases[] = {
        {"SETUP.EXE", 2, "SETUP2.EXE"},
        {"SETUP.EXE", 10, "SETUP10.EXE"},
        {"setup.exe", 3, "setup3.exe"},
        {"INSTALLS.EXE", 2, "INSTALL2.EXE"},
        {"INSTALLS.EXE", 12, "INSTAL12.EXE"},
        {"INSTALLS.EXE", 9999, "INST9999.EXE"},
        {"INSTALLS.EXE", 10000, nullptr},  // would cut into the pattern's 4 leading characters
        {"A.EXE", 2, "A2.EXE"},
        {"DISK.EXE", 2, "DISK2.EXE"},
        {"SETUP.EX", 2, "SETU2P.EX"},  // the last 4 characters are "P.EX"
        {"ABCDEFGH", 2, nullptr},      // 8.3 without extension: no 8.3 name fits the pattern
        {"My Setup Archive.exe", 2, "My Setup Archive2.exe"},
        {"archive.tar.gz", 2, "archive.ta2r.gz"},
        {"AB.X", 2, nullptr},  // shorter than 5: the extractor never searches
    };
    for (const Case& c : cases) {
        std::string name, error;
        const bool ok = mksfx::ContinuationVolumeName(c.first, c.number, &name, &error);
        ASSERT_EQ(ok, c.expected != nullptr)
            << c.first << " #" << c.number << ": " << (ok ? name : error);
        if (!ok) continue;
        EXPECT_EQ(name, c.expected) << c.first << " #" << c.number;
        // The extractor's pattern: first min(4, n - 4) characters, '*', last 4 characters.
        const std::string first = c.first;
        // Refused names left through the continue above. That matters for a name shorter than 4,
        // where the unsigned n - 4 would wrap. "A.EXE" has n = 5, so its pattern is "A*.EXE".
        const size_t n = first.size();
        const std::string pattern =
            first.substr(0, std::min<size_t>(4, n - 4)) + "*" + first.substr(n - 4);
        EXPECT_EQ(mksfx::VolumeSearchPattern(first), pattern) << c.first;
        EXPECT_EQ(::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD), 0)
            << c.first << " -> " << name;
        EXPECT_TRUE(mksfx::MatchesVolumePattern(pattern, name)) << c.first << " -> " << name;
        // A long first name such as "My Setup Archive.exe" has no 8.3 form to keep.
        if (mksfx::IsShortName(first)) {
            EXPECT_TRUE(mksfx::IsShortName(name)) << c.first << " -> " << name;
        }
    }
}

TEST(VolumeNameTest, PatternMatcherAgreesWithFnmatch) {
    const char* patterns[] = {"SETU*.EXE", "A*.EXE", "S*ETUP", "arch*r.gz", "*"};
    const char* names[] = {"SETUP.EXE",      "setup2.exe",      "SETU.EXE", "SETUP.EX",
                           "A.EXE",          "AB.EXE",          "SETUP",    "S2ETUP",
                           "archive.tar.gz", "archive.ta2r.gz", "x",        ""};
    for (const char* pattern : patterns) {
        for (const char* name : names) {
            // fnmatch returns 0 for a match, hence the comparison. The star may stand for nothing:
            // "SETU*.EXE" takes "SETU.EXE".
            EXPECT_EQ(mksfx::MatchesVolumePattern(pattern, name),
                      ::fnmatch(pattern, name, FNM_CASEFOLD) == 0)
                << pattern << " vs " << name;
        }
    }
}

}  // namespace
