// A volume that the automatic search finds but that does not open: the run-time's open is
// wrapped at link time (-Wl,--wrap, see tests/CMakeLists.txt), so that the open which follows
// the search fails while the search's own look at the volume number succeeds.
#include "archive/volumes.h"

#include <io.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "common/globals.h"
#include "support/prompt_script.h"
#include "support/volume_files.h"

namespace {

const char* failingName = nullptr;  // the file whose opens are counted
int opensLeft = 0;                  // opens of it that still succeed

}  // namespace

// _open(const char*, int) as the linker names it.
extern "C" int __real__Z5_openPKci(const char* path, int flags);
extern "C" int __wrap__Z5_openPKci(const char* path, int flags) {
    if (failingName != nullptr && strstr(path, failingName) != nullptr && opensLeft-- <= 0)
        return -1;
    return __real__Z5_openPKci(path, flags);
}

namespace {

using testsupport::ContinuationVolume;
using testsupport::NoiseBytes;

class VolumeOpenTest : public testsupport::DriveFixture {};

// No prompt: the user is not asked for a volume that is there and would not open.
TEST_F(VolumeOpenTest, FoundButNotOpenedEndsWithoutAPrompt) {
    strcpy(archivePath, "C:\\SETUP.EXE");
    Put("SETUP2.EXE", ContinuationVolume(2, 0, 0, NoiseBytes(100, 1)));
    moreVolumes = 1;
    failingName = "SETUP2.EXE";
    opensLeft = 1;                     // the search's look at its number
    testsupport::PromptScript script;  // any prompt would fail the test: none is scripted
    OpenNextVolume();
    failingName = nullptr;
    EXPECT_EQ(archivePos, 0);
    EXPECT_LT(archiveHandle, 0);
    EXPECT_EQ(volumeIndex, 1);
    EXPECT_TRUE(script.Calls().empty());
    EXPECT_EQ(opensLeft, -1) << "the volume was found by the search and then failed to open";
}

}  // namespace
