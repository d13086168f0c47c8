// The walk over the inputs: entries in name order, folders before their contents, links to
// files followed, links to folders, dangling links and special files left out.
#include "mksfx/files/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

using namespace mksfx_test;

namespace {

// The tree holds ten items; the seven that the walk must report are in the table, the dangling
// link, the link to a folder and the FIFO are missing from it.
TEST(CollectInputs, WalksFoldersInNameOrderAndSkipsWhatIsNoFile) {
    TempDir dir;
    const std::string in = dir / "in";
    std::filesystem::create_directories(in + "/sub/deeper");
    // Written before a.txt, so that creation order and name order differ.
    WriteFile(in + "/b.txt", std::string(5, 'b'));
    WriteFile(in + "/a.txt", std::string(3, 'a'));
    WriteFile(in + "/sub/deeper/c.bin", std::string(7, 'c'));
    // Link targets are relative to the link's own folder: this one leads to in/b.txt.
    ASSERT_EQ(::symlink("b.txt", (in + "/link-to-file").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (in + "/dangling").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (in + "/link-to-folder").c_str()), 0);
    // Opening a FIFO for reading blocks until a writer comes, so one taken for a file could hang
    // the program.
    ASSERT_EQ(::mkfifo((in + "/sub/fifo").c_str(), 0644), 0);

    std::vector<mksfx::HostEntry> entries;
    std::string error;
    ASSERT_TRUE(mksfx::CollectInputs({in}, true, &entries, &error)) << error;
    // Names start at the input's own last part, and a folder ends in a slash and has size 0.
    const struct {
        const char* name;
        bool folder;
        uint64_t size;
    } expected[] = {
        {"in/", true, 0},
        {"in/a.txt", false, 3},
        {"in/b.txt", false, 5},
        {"in/link-to-file", false, 5},
        {"in/sub/", true, 0},
        {"in/sub/deeper/", true, 0},
        {"in/sub/deeper/c.bin", false, 7},
    };
    // ASSERT, since the loop below indexes the table by the entries' count.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name) << "entry " << i;
        EXPECT_EQ(entries[i].folder, expected[i].folder) << expected[i].name;
        EXPECT_EQ(entries[i].size, expected[i].size) << expected[i].name;
    }

    entries.clear();
    // A missing input named by the caller fails the call, unlike a dangling link met inside a
    // folder.
    EXPECT_FALSE(mksfx::CollectInputs({dir / "missing"}, true, &entries, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
