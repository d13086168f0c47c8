// The platform's <direct.h> comes before any host header: the host's <sys/stat.h> (pulled in
// by GoogleTest) defines st_mtime as a macro, which would rename the platform's field.
#include <direct.h>
#include <io.h>

#include "support/volume_files.h"

#include "platform/files/dos_environment.h"
#include "common/globals.h"

namespace testsupport {

std::vector<uint8_t> ContinuationVolume(uint16_t number, uint8_t more, uint32_t carried,
                                        const std::vector<uint8_t>& data) {
    // Sized up front, so the fixed offsets written below exist even when data is empty; the 4
    // carried bytes at 8752 end right where the data begins.
    std::vector<uint8_t> bytes(8756 + data.size(), 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x1E0] = static_cast<uint8_t>(number);
    bytes[0x1E1] = static_cast<uint8_t>(number >> 8);
    bytes[0x1E2] = more;
    // Least significant byte first, like the number above: carried 0x00012345 is stored as 45 23
    // 01 00.
    for (int i = 0; i < 4; ++i) bytes[8752 + i] = static_cast<uint8_t>(carried >> (8 * i));
    for (size_t i = 0; i < data.size(); ++i) bytes[8756 + i] = data[i];
    return bytes;
}

std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator modulo 2^32 repeat after
        // very short cycles.
        uint8_t b = static_cast<uint8_t>(state >> 24);
        if (b == 'P') b = 'Q';  // no signature can start anywhere
        bytes[i] = b;
    }
    return bytes;
}

std::string CurrentTestName() {
    // Null outside a running test, hence the fallback name.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "no_test";
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ' ') c = '_';
    }
    return name;
}

DriveFixture::DriveFixture(char letter)
    : letter_(letter), folder_(SFX_TEST_TMP, CurrentTestName()) {}

void DriveFixture::SetUp() {
    ResetGlobalState();
    platform::files::ResetForTests();
    platform::files::MapDrive(letter_, folder_.Path().string());
    const char root[] = {letter_, ':', '\\', '\0'};
    // _chdrive counts drives from 1 for A, so 'C' gives 3; letter_ has to be upper case for this
    // to hold.
    ASSERT_EQ(_chdrive(letter_ - 'A' + 1), 0) << "drive " << letter_;
    ASSERT_EQ(_chdir(root), 0) << root;
}

void DriveFixture::TearDown() {
    // GoogleTest calls TearDown even after a failed SetUp or test body, so a handle left open is
    // still closed here.
    if (archiveHandle >= 0) _close(archiveHandle);
    archiveHandle = -1;
    platform::files::ResetForTests();
}

void DriveFixture::Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    ASSERT_TRUE(WriteFileBytes(folder_ / name, bytes)) << name;
}

}  // namespace testsupport
