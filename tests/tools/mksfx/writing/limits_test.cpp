// Bounded memory whatever the size of the input, and the limits of the format refused before
// anything is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "mksfx/builder.h"
#include "test_util.h"

namespace fs = std::filesystem;
using namespace mksfx_test;

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
// Well below the smallest input of 300 MiB, so a build that held a whole input in memory would go
// over it.
constexpr uint64_t kMemoryBound = 100 * kMiB;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro under the address sanitizer, Clang answers through __has_feature. The test
// for the latter is nested because a preprocessor without it cannot parse the call, even behind an
// &&.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A file of `size` bytes that takes no room on disk: it reads as zeros.
void MakeSparse(const std::string& path, uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed ASSERT leaves only this helper; the failure is recorded, but the calling test runs
    // on.
    ASSERT_GE(fd, 0) << path;
    // Extending an empty file this way leaves a hole instead of writing data.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0) << path;
    ::close(fd);
}

// Runs mksfx and gives its exit status and the peak resident memory the kernel measured for it.
struct MeasuredRun {
    int status = -1;
    uint64_t peakBytes = 0;
};

// Forks and executes mksfx directly, without a shell, so that the measured process is mksfx
// itself. A failed fork or wait returns the defaults, -1 and 0 bytes, which the caller's checks
// reject.
MeasuredRun RunMeasured(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {MKSFX_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of all, which must not change from here on. It is complete
    // before the fork, leaving the child nothing to do but execute.
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    MeasuredRun run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child; getrusage for children would give the largest of
    // all those waited for so far.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakBytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts in KiB
    return run;
}

TEST(MemoryTest, LargeInputsPackInBoundedMemory) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory hides the builder's";
    TempDir dir;
    MakeSparse(dir / "huge.bin", 1024 * kMiB);
    MakeSparse(dir / "large.bin", 300 * kMiB);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* output;
    };
    // The order matters: both from-zip cases read the large.exe that the second case writes.
    const Case cases[] = {
        {"pack 1 GiB", {"-q", dir / "huge.exe", dir / "huge.bin"}, "huge.exe"},
        {"pack 300 MiB stored",
         {"-q", "--level", "0", dir / "large.exe", dir / "large.bin"},
         "large.exe"},
        {"from-zip of 300 MiB",
         {"-q", "--from-zip", dir / "large.exe", dir / "copy.exe"},
         "copy.exe"},
        {"span 300 MiB",
         {"-q", "--level", "0", "--span", "100m", dir / "SETUP.EXE", dir / "large.bin"},
         "SETUP.EXE"},
        {"span from-zip",
         {"-q", "--span", "100m", "--from-zip", dir / "large.exe", dir / "PARTS.EXE"},
         "PARTS.EXE"},
    };
    for (const Case& c : cases) {
        const MeasuredRun run = RunMeasured(c.arguments);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_GT(run.peakBytes, 0u) << c.name;
        EXPECT_LT(run.peakBytes, kMemoryBound)
            << c.name << ": peak " << run.peakBytes / kMiB << " MiB";
        mksfx::ArchiveContents contents;
        mksfx::ParseOptions parse;
        // Only the sizes in the directory are compared below, so the member data need not be
        // loaded.
        parse.readData = false;
        std::string error;
        ASSERT_TRUE(mksfx::ParseArchive(dir / c.output, parse, &contents, &error))
            << c.name << ": " << error;
        ASSERT_EQ(contents.members.size(), 1u) << c.name;
        // One side is made a std::string because comparing two char pointers would compare
        // addresses.
        EXPECT_EQ(contents.members[0].uncompressedSize,
                  c.output == std::string("huge.exe") ? 1024 * kMiB : 300 * kMiB)
            << c.name;
    }
    // The CRC-32 of a long run of zeros, as zlib computes it, checked by a peer.
    if (HavePeer("unzip")) {
        const CommandResult tested = RunCommand("unzip -tq " + Quote(dir / "huge.exe"));
        EXPECT_EQ(tested.status, 0) << tested.output;
    }
}

// Each refusal exits 1 with the limit named and leaves the folder as it was.
void ExpectRefused(const std::string& label, const TempDir& dir,
                   const std::vector<std::string>& arguments, const std::string& limit) {
    // Names alone are compared, which is enough to show an output or temporary file left behind.
    const std::vector<std::string> before = ListFolder(dir.Path());
    const CommandResult result = RunMksfx(arguments);
    EXPECT_EQ(result.status, 65) << label << ": " << result.output;
    EXPECT_NE(result.output.find(limit), std::string::npos) << label << ": " << result.output;
    EXPECT_EQ(ListFolder(dir.Path()), before) << label << ": the folder changed";
}

TEST(LimitsTest, AMemberOf4GiBIsRefusedWithTheLimitNamed) {
    TempDir dir;
    // 4294967296, one more than a 32-bit size field can hold.
    MakeSparse(dir / "four.bin", uint64_t{4} << 30);
    // 2147483648 - 11 = 2147483637, two bytes above the limit named in the message. Spanning does
    // not lift the limit on a single member.
    MakeSparse(dir / "two.bin", (uint64_t{2} << 30) - 11);
    ExpectRefused("4 GiB", dir, {dir / "out.exe", dir / "four.bin"},
                  "is 4294967296 bytes; the extractor addresses at most 2147483635 bytes (2 GiB)");
    ExpectRefused("2 GiB - 11", dir, {"--span", "1.44m", dir / "SETUP.EXE", dir / "two.bin"},
                  "at most 2147483635 bytes");
}

TEST(LimitsTest, AStoredArchiveBeyond2GiBIsRefusedBeforeItIsBegun) {
    TempDir dir;
    // Each member is within the limit for one member, but together their data takes 2147483648
    // bytes, one more than the archive may have, even before headers. Level 0 matters, since zeros
    // would deflate to very little.
    MakeSparse(dir / "a.bin", uint64_t{1} << 30);
    MakeSparse(dir / "b.bin", uint64_t{1} << 30);
    ExpectRefused("two stored GiB", dir,
                  {"--level", "0", dir / "out.exe", dir / "a.bin", dir / "b.bin"},
                  "the extractor addresses at most 2147483647 (2 GiB); split it with --span");
}

TEST(LimitsTest, MoreThan65535MembersAreRefusedBeforeAnythingIsRead) {
    TempDir dir;
    fs::create_directory(dir / "many");
    // The folder is a member too: 65535 files and the folder make 65536.
    for (int i = 0; i < 65535; ++i) {
        // Empty files will do, as the number of members alone breaks the limit.
        const int fd =
            ::open((dir / ("many/" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ExpectRefused("65536", dir, {dir / "out.exe", dir / "many"},
                  "more than 65535 members; a ZIP archive without ZIP64 holds at most 65535");
}

}  // namespace
