// sfx on an archive whose output passes the 2 GiB the program's offsets hold. It writes
// gigabytes, so its test is labelled large (tests/CMakeLists.txt) and runs only with
// SFX_LARGE_TESTS=1, as scripts/test.sh runs the large tests after the others.
#include "e2e/hostile_runs.h"

namespace {

using namespace e2e_hostile;

// Output past the 2 GiB the program's offsets hold, from a member whose header gives no size.
TEST_F(HostileRuns, LargeOutputWithoutASize) {
    if (std::getenv("SFX_LARGE_TESTS") == nullptr)
        GTEST_SKIP() << "writes 2 GiB: run with SFX_LARGE_TESTS=1 (ctest -L large)";
    const Case c = {"a stream past 2 GiB in a spanned archive, its size not in the header",
                    [](const fs::path& path) {
                        const uint64_t size = (uint64_t{2} << 30) + kMiB;
                        const Bytes stream = e2e::DeflatedZeros(size);
                        e2e::HostileArchive archive(false, true);
                        // A writer that streams: no CRC-32 and no compressed size in the local
                        // header, a data descriptor announced; an uncompressed size that is not 0
                        // marks the compressed size unknown.
                        archive.Local("GROSS.BIN", 8, stream, 0, 0, 1, 8);
                        testsupport::WriteFileBytes(path, archive.Finish());
                    },
                    "Ziel",
                    {},
                    {},
                    3,
                    "sfx: GROSS.BIN: it would grow past the 2 GiB a member may hold",
                    1,
                    [](const fs::path& destination, const std::string& how) {
                        // The 2 GiB written up to the limit went with the failed member.
                        EXPECT_FALSE(fs::exists(destination / "GROSS.BIN")) << how;
                    },
                    "-"};
    RunBoth(c);
}

}  // namespace
