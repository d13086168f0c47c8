// Ctrl-C (SIGINT) and SIGTERM end a run of sfx as a cancel, whatever the mode: exit status 4,
// the member being written removed and named on stderr, nothing written after it. The signal
// comes at a moment the test makes sure of: the program waiting on its first page (a script
// step has written its picture), or in the middle of a large member (its file has appeared and
// the process is held with SIGSTOP while the signal is sent).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/process.h"
#include "mksfx/builder.h"
#include "support/scratch.h"
#include "support/volume_files.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kLargeSize = 300u * 1000 * 1000;  // deflated zeros: a small archive

// Anfang.txt, the large Gross.bin, Ende.txt.
void BuildArchive(const fs::path& path) {
    std::vector<mksfx::Member> members(3);
    members[0].name = "Anfang.txt";
    members[0].data = {'a'};
    members[1].name = "Gross.bin";
    members[1].data.assign(kLargeSize, 0);
    members[2].name = "Ende.txt";
    members[2].data = {'e'};
    std::string error;
    ASSERT_TRUE(mksfx::BuildFromMembers({}, path.string(), members, &error)) << error;
}

bool WaitFor(const fs::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ignored;
    while (!fs::exists(path, ignored)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

class StopSignal : public ::testing::Test {
protected:
    StopSignal() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {}
    testsupport::ScratchFolder folder_;
};

TEST_F(StopSignal, EndsAnyRunAsACancel) {
    BuildArchive(folder_ / "SETUP.EXE");
    const fs::path out = folder_ / "Ziel";
    const std::string extract =
        "wait Kalvero Selbstentpackendes Archiv\n"
        "click Weiter >\n"
        "settext 103 C:" +
        out.string() +
        "\n"
        "click Weiter >\n"
        "wait Zielordner\n"
        "click Ja\n"
        "timeout 120\n"
        "expect Entpacken Fertig\n";
    const std::string waitAtTheStart =
        "timeout 120\n"
        "wait Kalvero Selbstentpackendes Archiv\n"
        "shot bereit.png\n"
        "wait Niemals\n";
    const struct {
        const char* name;
        int signal;
        std::vector<std::string> options;  // before the archive
        std::string script;                // "": unattended
        bool midMember;                    // the signal comes while Gross.bin is written
    } cases[] = {
        {"Ctrl-C, unattended, in a member", SIGINT, {"--unattended", out.string()}, "", true},
        {"SIGTERM, unattended, in a member", SIGTERM, {"--unattended", out.string()}, "", true},
        {"Ctrl-C, unattended with a report, in a member",
         SIGINT,
         {"--unattended", out.string(), "--report"},
         "",
         true},
        {"Ctrl-C, headless, in a member", SIGINT, {"--headless"}, extract, true},
        {"SIGTERM, headless, on the welcome page", SIGTERM, {"--headless"}, waitAtTheStart, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out);
        fs::remove(folder_ / "bereit.png");
        std::vector<std::string> arguments = c.options;
        if (!c.script.empty()) {
            std::ofstream(folder_ / "script.txt") << c.script;
            arguments.insert(arguments.end(), {"--script", "script.txt"});
        }
        arguments.push_back("SETUP.EXE");
        const e2e::Started started = e2e::Start({SFX_COMMAND_PATH, arguments, folder_.Path()});

        const fs::path partial = out / "Gross.bin";
        ASSERT_TRUE(WaitFor(c.midMember ? partial : folder_ / "bereit.png"));
        kill(started.pid, SIGSTOP);
        std::error_code ignored;
        if (c.midMember && fs::file_size(partial, ignored) >= kLargeSize) {
            kill(started.pid, SIGCONT);
            e2e::Finish(started);
            GTEST_SKIP() << "the member was written before the signal could come";
        }
        kill(started.pid, c.signal);
        kill(started.pid, SIGCONT);
        const e2e::Outcome outcome = e2e::Finish(started);

        EXPECT_EQ(outcome.status, 4) << outcome.err;
        const std::string name = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
        EXPECT_NE(outcome.err.find("stopped by " + name), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(partial)) << "the member cut short is removed";
        EXPECT_FALSE(fs::exists(out / "Ende.txt")) << "nothing is written after it";
        if (std::find(c.options.begin(), c.options.end(), "--report") != c.options.end()) {
            EXPECT_EQ(outcome.out,
                      "OK      Anfang.txt\n"
                      "FAILED  Gross.bin: stopped by SIGINT; cut short and removed\n");
        }
        if (c.midMember) {
            EXPECT_EQ(e2e::ReadText(out / "Anfang.txt"), "a");
            EXPECT_NE(outcome.err.find("sfx: " + partial.string() +
                                       ": cut short by the stop and removed\n"),
                      std::string::npos)
                << outcome.err;
        } else {
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

}  // namespace
