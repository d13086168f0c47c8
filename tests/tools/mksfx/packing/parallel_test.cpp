// Packing on many threads: the archive is the same byte for byte whatever the number of threads,
// and the peers read it, with members cut into many chunks, members too large to be completed
// before they are written (streamed, and taken back when deflate does not shrink them), empty
// members and encrypted ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "mksfx/builder.h"
#include "mksfx/packing/chunk_deflate.h"
#include "mksfx/writing/archive_writer.h"
#include "test_util.h"

using namespace mksfx_test;

namespace {

constexpr size_t kMiB = size_t{1} << 20;

// With one thread the pipeline holds 8 MiB of input, with sixteen 24 MiB: a 10 MiB member is
// written as it is compressed with one thread and completed first with sixteen; the 25 MiB of
// noise are streamed either way and then stored.
// Python's zipfile decrypts at a few MB/s, so it checks the encrypted variant on the small
// members alone.
std::vector<mksfx::Member> Fixture(bool big) {
    mksfx::Member folder;
    folder.name = "big/";
    folder.folder = true;
    std::vector<mksfx::Member> members = {folder};
    if (big) {
        members.push_back(FileMember("big/ten.txt", TextBytes(10 * kMiB + 12345, 1)));
        members.push_back(FileMember("big/noise.bin", NoiseBytes(25 * kMiB + 3, 2)));
    }
    std::vector<mksfx::Member> small = {
        FileMember("two-chunks.txt", TextBytes(2 * kMiB, 3)),
        FileMember("noise-small.bin", NoiseBytes(3 * kMiB + 5, 4)),
        FileMember("empty", {}),
        FileMember("empty-deflate", {}, 8),
        FileMember("forced-stored.txt", TextBytes(kMiB + kMiB / 2, 5), 0),
        FileMember("forced-deflate.bin", NoiseBytes(kMiB + 200000, 6), 8),
        FileMember("small.txt", TextBytes(5000, 7)),
    };
    members.insert(members.end(), small.begin(), small.end());
    return members;
}

struct Variant {
    const char* name;
    std::string password;
};

class ThreadsTest : public ::testing::TestWithParam<Variant> {};

TEST_P(ThreadsTest, OneAndSixteenThreadsWriteTheSameArchiveThePeersRead) {
    REQUIRE_PEER("unzip");
    REQUIRE_PEER("python3");
    REQUIRE_PEER("7z");
    const Variant variant = GetParam();
    TempDir dir;
    const std::vector<mksfx::Member> members = Fixture(true);
    mksfx::Options options;
    options.password = variant.password;
    options.encryptionSeed = 12345;
    std::string error;
    options.jobs = 1;
    ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "one.exe", members, &error)) << error;
    options.jobs = 16;
    ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "many.exe", members, &error)) << error;
    const std::vector<uint8_t> one = ReadFile(dir / "one.exe");
    ASSERT_TRUE(one == ReadFile(dir / "many.exe")) << variant.name << ": -j 1 and -j 16 differ";
    const std::vector<mksfx::Member> checked = variant.password.empty() ? members : Fixture(false);
    if (!variant.password.empty()) {
        ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "small.exe", checked, &error)) << error;
    }
    const std::string pythonChecks = dir / (variant.password.empty() ? "one.exe" : "small.exe");

    const std::string password = variant.password.empty() ? "" : " -P " + Quote(variant.password);
    const CommandResult unzip = RunCommand("unzip -t" + password + " " + Quote(dir / "one.exe"));
    EXPECT_EQ(unzip.status, 0) << variant.name << ": " << unzip.output;
    const std::string sevenPassword =
        variant.password.empty() ? "" : " -p" + Quote(variant.password);
    const CommandResult seven =
        RunCommand("7z t -tzip -bd" + sevenPassword + " " + Quote(dir / "one.exe"));
    EXPECT_EQ(seven.status, 0) << variant.name << ": " << seven.output;
    EXPECT_EQ(PythonCheck(pythonChecks, ManifestFor(checked, dir), variant.password, dir), "OK")
        << variant.name;

    // Deflate where it shrinks the data, stored where it does not, forced methods as asked.
    mksfx::ParseOptions parse;
    parse.password = variant.password;
    mksfx::ArchiveContents contents;
    ASSERT_TRUE(mksfx::ParseArchive(dir / "one.exe", parse, &contents, &error)) << error;
    const std::map<std::string, int> methods = {
        {"big/", 0},           {"big/ten.txt", 8},       {"big/noise.bin", 0},
        {"two-chunks.txt", 8}, {"noise-small.bin", 0},   {"empty", 0},
        {"empty-deflate", 8},  {"forced-stored.txt", 0}, {"forced-deflate.bin", 8},
        {"small.txt", 8},
    };
    ASSERT_EQ(contents.members.size(), methods.size());
    for (const mksfx::ParsedMember& m : contents.members) {
        EXPECT_EQ(m.method, methods.at(m.name)) << variant.name << ": " << m.name;
        EXPECT_EQ(m.encrypted, !variant.password.empty() && !m.folder)
            << variant.name << ": " << m.name;
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, ThreadsTest,
                         ::testing::Values(Variant{"plain", ""}, Variant{"encrypted", "Geheim"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadsTest, FilesFromTheCommandLineGiveTheSameArchiveWithAnyNumberOfThreads) {
    TempDir dir;
    std::filesystem::create_directories(dir / "in/sub");
    WriteFile(dir / "in/a.txt", TextBytes(9 * kMiB + 1, 8));
    WriteFile(dir / "in/sub/b.bin", NoiseBytes(500000, 9));
    // Small members go in batches, cut by their number, by their bytes, and by a member too
    // large for a batch.
    for (int i = 0; i < 300; ++i) {
        const size_t size = i % 70 == 69 ? 70000 : static_cast<size_t>(i * 337 % 3000);
        WriteFile(dir / ("in/sub/t" + std::to_string(i)),
                  i % 3 == 0 ? NoiseBytes(size, i) : TextBytes(size, i));
    }
    std::vector<uint8_t> first;
    for (const char* jobs : {"1", "2", "3", "16"}) {
        const std::string out = dir / (std::string("out") + jobs + ".exe");
        const CommandResult built = RunMksfx({"-q", "-j", jobs, out, dir / "in"});
        ASSERT_EQ(built.status, 0) << built.output;
        if (first.empty()) {
            first = ReadFile(out);
        } else {
            EXPECT_TRUE(first == ReadFile(out)) << "-j " << jobs << " differs from -j 1";
        }
    }
}

// A member whose bytes cannot be opened fails the build with its own message, whichever of its
// neighbours are packed before it and on whatever thread: within a batch of small members, as
// a member of its own, and as a streamed one.
TEST(ThreadsTest, AMemberThatDoesNotOpenFailsTheBuildWithItsMessage) {
    const struct {
        const char* name;
        size_t failing;  // index of the member that does not open
        size_t size;     // its size
    } cases[] = {
        {"in a batch", 100, 1000},
        {"alone", 100, 200000},
        {"streamed", 100, 30 * kMiB},
        {"first", 0, 10},
    };
    for (const auto& c : cases) {
        for (int jobs : {1, 16}) {
            TempDir dir;
            mksfx::Options options;
            options.quiet = true;
            options.jobs = jobs;
            std::vector<uint8_t> data = TextBytes(2000, 1);
            std::vector<mksfx::MemberInput> inputs;
            for (size_t i = 0; i < 200; ++i) {
                mksfx::MemberInput input;
                input.name = "m" + std::to_string(i);
                input.size = i == c.failing ? c.size : 10 + i * 7;
                const size_t size = input.size;
                const bool fails = i == c.failing;
                input.open = [&data, size, fails, i](
                                 std::shared_ptr<const mksfx::ByteSource>* source,
                                 std::string* error) {
                    if (fails) {
                        *error = "cannot open m" + std::to_string(i);
                        return false;
                    }
                    *source = std::make_shared<mksfx::MemoryByteSource>(
                        mksfx::ByteView(data).first(size), "m");
                    return true;
                };
                inputs.push_back(std::move(input));
            }
            mksfx::ArchiveWriter writer(options);
            std::vector<mksfx::PreparedMember> prepared(inputs.size());
            std::string error;
            for (size_t i = 0; i < inputs.size(); ++i)
                ASSERT_TRUE(writer.Prepare(inputs[i], &prepared[i], &error)) << error;
            ASSERT_TRUE(writer.Begin(dir / "out.exe", &error)) << error;
            EXPECT_FALSE(writer.Pack(inputs, prepared, &error)) << c.name << ", -j " << jobs;
            EXPECT_EQ(error, "cannot open m" + std::to_string(c.failing))
                << c.name << ", -j " << jobs;
        }
    }
}

}  // namespace
