// A build that fails part-way leaves nothing behind and the files of an earlier build as they
// were: every volume is written under a temporary name and moved into place only when all are
// complete, the first one last.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>

#include "mksfx/builder.h"
#include "test_util.h"

namespace fs = std::filesystem;
using namespace mksfx_test;

namespace {

std::vector<mksfx::Member> Fixture() {
    std::vector<mksfx::Member> members;
    for (int i = 0; i < 6; ++i) {
        mksfx::Member m;
        m.name = "data/part" + std::to_string(i) + ".bin";
        m.data = NoiseBytes(40000, static_cast<uint32_t>(i));
        members.push_back(std::move(m));
    }
    return members;
}

// An earlier build's set: three volumes with known contents.
void WriteOldSet(const std::string& folder) {
    WriteFile(folder + "/SETUP.EXE", std::string("old first volume"));
    WriteFile(folder + "/SETUP2.EXE", std::string("old second volume"));
    WriteFile(folder + "/SETUP3.EXE", std::string("old third volume"));
}

void ExpectOldSet(const std::string& folder, const std::string& label) {
    EXPECT_EQ(ReadFile(folder + "/SETUP.EXE"), Bytes("old first volume")) << label;
    EXPECT_EQ(ReadFile(folder + "/SETUP2.EXE"), Bytes("old second volume")) << label;
    EXPECT_EQ(ReadFile(folder + "/SETUP3.EXE"), Bytes("old third volume")) << label;
}

mksfx::Options Spanned() {
    mksfx::Options options;
    options.spanSize = 100000;  // the fixture takes four volumes
    options.program = mksfx::BuiltInProgram::kMsDos;
    options.level = 0;
    return options;
}

TEST(CommitTest, AFailedWriteInAnyVolumeLeavesTheOldSetAsItWas) {
    const std::vector<mksfx::Member> members = Fixture();
    // The whole set takes some 292 KB: these budgets run out in the first volume, in a middle
    // one, in the last one and in the last bytes of all (the end record).
    struct Case {
        const char* name;
        uint64_t budget;
        bool spanned;
    };
    const Case cases[] = {
        {"first volume", 50000, true},  {"third volume", 210000, true},
        {"last volume", 290000, true},  {"end record", 0, true},
        {"single file", 100000, false},
    };
    TempDir reference;
    std::string error;
    std::vector<std::string> volumes;
    ASSERT_TRUE(
        mksfx::BuildFromMembers(Spanned(), reference / "SETUP.EXE", members, &error, &volumes))
        << error;
    ASSERT_EQ(volumes.size(), 4u);
    uint64_t total = 0;
    for (const std::string& volume : volumes) total += fs::file_size(volume);
    for (const Case& c : cases) {
        TempDir dir;
        WriteOldSet(dir.Path());
        mksfx::Options options = c.spanned ? Spanned() : mksfx::Options{};
        options.failWritesAfter = c.budget != 0 ? c.budget : total - 1;
        EXPECT_FALSE(mksfx::BuildFromMembers(options, dir / "SETUP.EXE", members, &error))
            << c.name;
        EXPECT_NE(error.find("No space left on device"), std::string::npos)
            << c.name << ": " << error;
        ExpectOldSet(dir.Path(), c.name);
        EXPECT_EQ(ListFolder(dir.Path()),
                  (std::vector<std::string>{"SETUP.EXE", "SETUP2.EXE", "SETUP3.EXE"}))
            << c.name << ": temporary files left behind";
    }
}

TEST(CommitTest, AFolderInTheWayOfAVolumeFailsTheBuildBeforeAnythingIsReplaced) {
    for (const char* inTheWay : {"SETUP4.EXE", "SETUP.EXE"}) {
        TempDir dir;
        WriteFile(dir / "in.bin", NoiseBytes(300000, 1));
        if (std::string(inTheWay) != "SETUP.EXE") WriteOldSet(dir.Path());
        fs::create_directory(dir / inTheWay);
        const std::vector<std::string> before = ListFolder(dir.Path());
        const CommandResult result = RunMksfx({"--span", "100000", "--windows", "none", "--level",
                                               "0", dir / "SETUP.EXE", dir / "in.bin"});
        EXPECT_EQ(result.status, 73) << inTheWay << ": " << result.output;
        EXPECT_NE(result.output.find(dir / inTheWay + ": a folder of that name is in the way"),
                  std::string::npos)
            << inTheWay << ": " << result.output;
        EXPECT_EQ(ListFolder(dir.Path()), before) << inTheWay;
        if (std::string(inTheWay) != "SETUP.EXE") ExpectOldSet(dir.Path(), inTheWay);
    }
}

// A read-only file where a volume goes is not replaced, as cp and zip do not replace one:
// the build is refused, naming it, before anything is replaced; --force replaces it.
TEST(CommitTest, AReadOnlyOutputIsReplacedOnlyWhenForced) {
    for (const char* readOnly : {"SETUP.EXE", "SETUP3.EXE"}) {
        TempDir dir;
        WriteFile(dir / "in.bin", NoiseBytes(300000, 1));
        WriteOldSet(dir.Path());
        fs::permissions(dir / readOnly, fs::perms::owner_read | fs::perms::group_read);
        const std::vector<std::string> arguments = {
            "--span",  "100000", "--windows",       "none",
            "--level", "0",      dir / "SETUP.EXE", dir / "in.bin"};
        const CommandResult refused = RunMksfx(arguments);
        EXPECT_EQ(refused.status, 73) << readOnly << ": " << refused.output;
        EXPECT_NE(refused.output.find(dir / readOnly + ": the file is read-only (give --force "
                                                       "to replace it)"),
                  std::string::npos)
            << readOnly << ": " << refused.output;
        ExpectOldSet(dir.Path(), readOnly);

        std::vector<std::string> forced = arguments;
        forced.insert(forced.begin(), "--force");
        const CommandResult replaced = RunMksfx(forced);
        EXPECT_EQ(replaced.status, 0) << readOnly << ": " << replaced.output;
        std::vector<mksfx::Member> members;
        std::string error;
        EXPECT_TRUE(mksfx::ReadMembers(dir / "SETUP.EXE", &members, &error)) << error;
        EXPECT_EQ(members.size(), 1u) << readOnly;
    }
}

TEST(CommitTest, ASuccessfulBuildReplacesTheOldSetWhole) {
    TempDir dir;
    WriteOldSet(dir.Path());
    std::string error;
    std::vector<std::string> volumes;
    ASSERT_TRUE(mksfx::BuildFromMembers(Spanned(), dir / "SETUP.EXE", Fixture(), &error, &volumes))
        << error;
    EXPECT_EQ(ListFolder(dir.Path()),
              (std::vector<std::string>{"SETUP.EXE", "SETUP2.EXE", "SETUP3.EXE", "SETUP4.EXE"}));
    std::vector<mksfx::Member> members;
    ASSERT_TRUE(mksfx::ReadMembers(dir / "SETUP.EXE", &members, &error)) << error;
    EXPECT_EQ(members.size(), Fixture().size());
}

// A small tmpfs, unmounted at the end of the scope whatever happens in between.
struct SmallDisk {
    explicit SmallDisk(const std::string& path) : path(path) {
        fs::create_directory(path);
        mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallDisk() {
        if (mounted) ::umount(path.c_str());
    }
    std::string path;
    bool mounted = false;
};

TEST(CommitTest, AFullDiskLeavesNothingBehind) {
    TempDir dir;
    const SmallDisk disk(dir / "small");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
    WriteOldSet(dir / "small");
    // Room for the old set and a few volumes, not for the whole new set.
    std::string error;
    mksfx::Options options = Spanned();
    std::vector<mksfx::Member> members = Fixture();
    members.push_back(members.front());
    members.back().name = "data/more.bin";
    const bool built = mksfx::BuildFromMembers(options, dir / "small/SETUP.EXE", members, &error);
    EXPECT_FALSE(built);
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(ListFolder(dir / "small"),
              (std::vector<std::string>{"SETUP.EXE", "SETUP2.EXE", "SETUP3.EXE"}));
    ExpectOldSet(dir / "small", "full tmpfs");
}

}  // namespace
