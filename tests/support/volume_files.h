// Hand-built volume files and a test fixture with a scratch folder mapped as a drive.
#pragma once

#include <stdint.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch.h"

namespace testsupport {

// A continuation volume: volume number at 0x1E0, more-volumes byte at 0x1E2, carried size at
// 8752 and data from 8756; zeros elsewhere.
std::vector<uint8_t> ContinuationVolume(uint16_t number, uint8_t more, uint32_t carried,
                                        const std::vector<uint8_t>& data);

// count bytes of a fixed pseudo-random sequence (seeded by seed); no "PK" pairs in it.
std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed);

// The running test's name, usable as a folder name ("Suite_Case_0").
std::string CurrentTestName();

// Resets the program's globals and the platform's file services, maps a fresh scratch folder
// as drive `letter` and makes its root the current folder. Closes archiveHandle at the end.
class DriveFixture : public ::testing::Test {
protected:
    explicit DriveFixture(char letter = 'C');
    void SetUp() override;
    void TearDown() override;

    // Host path of a file in the mapped folder.
    std::filesystem::path Host(const std::string& name) const { return folder_ / name; }
    // Writes a file into the mapped folder.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const;

    char letter_;
    ScratchFolder folder_;
};

}  // namespace testsupport
