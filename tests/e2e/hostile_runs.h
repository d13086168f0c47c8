// The whole runs of sfx on hostile archives and destinations: a case, run unattended and through
// the wizard headless, with the folder above the destination listed before and after.
#pragma once

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "decode/inflate_harness.h"
#include "e2e/hostile_archive.h"
#include "e2e/process.h"
#include "e2e/sample.h"
#include "support/scratch.h"

namespace e2e_hostile {

namespace fs = std::filesystem;
using e2e::Outcome;
using Bytes = std::vector<uint8_t>;

constexpr uint64_t kMiB = uint64_t{1} << 20;

// Every entry below folder (relative, '/' between names, folders ending in '/'), sorted; the
// destination, what lies in it and the folders on the way to it are left out.
inline std::vector<std::string> ListingAbove(const fs::path& folder, const fs::path& destination) {
    const std::string target = destination.lexically_normal().string() + "/";
    std::vector<std::string> paths;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored);
         it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = it->path().lexically_normal().string() + "/";
        // The destination, a folder on the way to it, or what lies in it.
        if (target.rfind(path, 0) == 0 || path.rfind(target, 0) == 0) continue;
        std::string name = fs::relative(it->path(), folder).generic_string();
        if (it->is_directory()) name += '/';
        paths.push_back(name);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

inline Bytes Deflated(const Bytes& data) {
    return inflatetest::Deflate(data, 6);
}

inline uint32_t Crc(const Bytes& data) {
    return crc32(0, data.data(), static_cast<uInt>(data.size()));
}

inline Bytes Text(size_t count) {
    std::string text;
    for (int line = 0; text.size() < count; ++line)
        text += "Zeile " + std::to_string(line) + " der langen Datei.\r\n";
    text.resize(count);
    return {text.begin(), text.end()};
}

// A deflated member written whole: its local header and its directory entry.
inline void Member(e2e::HostileArchive& archive, const std::string& name, const Bytes& data,
                   uint32_t claimedSize) {
    const Bytes deflated = Deflated(data);
    const uint32_t size = static_cast<uint32_t>(deflated.size());
    const uint32_t at = archive.Local(name, 8, deflated, Crc(data), size, claimedSize);
    archive.Entry(name, 8, size, Crc(data), claimedSize, at);
}

inline const Bytes kAfter = e2e::Bytes("Danach.\r\n");

struct Case {
    const char* name;
    std::function<void(const fs::path& archive)> build;  // writes SETUP.EXE there
    std::string destination;           // below the folder above, as --unattended takes it
    std::vector<std::string> options;  // of the unattended run
    std::function<void(const fs::path& destination)> prepare;  // what is there before
    int status;                                                // of the unattended run
    std::string told;  // a part of its stderr ("": none at all)
    size_t lines;      // lines on its stderr
    std::function<void(const fs::path& destination, const std::string& how)> check;
    std::string wizardAnswers;  // rules answering the wizard's questions; "-": no wizard run
};

class HostileRuns : public ::testing::Test {
protected:
    HostileRuns() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {}

    fs::path Above() const { return folder_ / "oben"; }
    fs::path Archive() const { return folder_ / "archive" / "SETUP.EXE"; }

    // The case run unattended, then through the wizard, each from the same start.
    void RunBoth(const Case& c) {
        for (const bool wizard : {false, true}) {
            if (wizard && c.wizardAnswers == "-") continue;
            const std::string how =
                std::string(c.name) + (wizard ? ", the wizard" : ", unattended");
            SCOPED_TRACE(how);
            fs::remove_all(Above());
            fs::remove_all(folder_ / "archive");
            fs::create_directories(Above());
            fs::create_directories(folder_ / "archive");
            c.build(Archive());
            const fs::path destination = Above() / c.destination;
            if (c.prepare) c.prepare(destination);
            const std::vector<std::string> before = ListingAbove(Above(), destination);

            const Outcome outcome = wizard ? Wizard(destination, c) : Unattended(c);
            if (wizard) {
                EXPECT_NE(outcome.status, 2) << "the script ran through: " << outcome.err;
            } else {
                EXPECT_EQ(outcome.status, c.status) << outcome.err;
                // What is told comes before the summary that ends a run which began extracting.
                std::string told = outcome.err;
                if (const size_t at = told.rfind("sfx: ");
                    at != std::string::npos &&
                    told.find(" extracted into ", at) != std::string::npos)
                    told.erase(at);
                if (c.told.empty()) {
                    EXPECT_EQ(told, "") << outcome.err;
                } else {
                    EXPECT_NE(told.find(c.told), std::string::npos) << outcome.err;
                    EXPECT_EQ(e2e::Lines(told), c.lines) << outcome.err;
                }
            }
            EXPECT_EQ(ListingAbove(Above(), destination), before) << "beside the destination";
            c.check(destination, how);
        }
    }

    Outcome Unattended(const Case& c) {
        std::vector<std::string> arguments = {"--unattended", (Above() / c.destination).string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(Archive().string());
        return e2e::RunSfx(folder_.Path(), arguments);
    }

    Outcome Wizard(const fs::path& destination, const Case& c) {
        const std::string script = "on existiert nicht -> click Ja\n" + c.wizardAnswers +
                                   "wait Kalvero Selbstentpackendes Archiv\n"
                                   "key Enter\n"
                                   "settext 103 " +
                                   e2e::OnDriveC(destination) +
                                   "\n"
                                   "key Enter\n"
                                   "timeout 120\n"
                                   "expect Entpacken Fertig\n"
                                   "key Enter\n";
        std::ofstream(folder_ / "script.txt") << script;
        return e2e::RunSfx(folder_.Path(), {"--headless", "--script",
                                            (folder_ / "script.txt").string(), Archive().string()});
    }

    testsupport::ScratchFolder folder_;
};

inline void Sample(const fs::path& archive) {
    e2e::BuildSample(archive, {});
}

inline void SampleAsking(const fs::path& archive) {
    e2e::BuildSample(archive, e2e::SampleKind().AskingBeforeOverwriting());
}

inline void ExpectSample(const fs::path& destination, const std::string& how) {
    e2e::ExpectSampleIn(destination, how);
}

inline const std::string kNoToErrors = "on Nochmals versuchen -> click Nein\n";

}  // namespace e2e_hostile
