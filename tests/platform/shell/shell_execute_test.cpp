/*
 * Checks ShellExecute through the list of calls it records and through files that started scripts
 * leave behind. The fixture gives each test a host folder of its own, mapped as drive D:, so a DOS
 * path in a call can be compared with the host path it resolves to. With launching off a call is
 * resolved and recorded but starts nothing; with it on, a program runs in the folder asked for and
 * a document goes to the opener. Drive map, call list, launching switch and opener outlive a
 * single test, which is why SetUp sets them all again.
 */
#include <shellapi.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/files/dos_environment.h"
#include "platform/shell/shell.h"

namespace {

namespace fs = std::filesystem;
using platform::shell::ShellCalls;

// ShellExecute returns a number dressed up as a handle: above 32 means success, anything else is
// an error code. The step through uintptr_t is needed because a 64-bit pointer does not cast
// straight to int.
int Result(HINSTANCE instance) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(instance));
}

// The stream is a temporary, so the file is written and closed at the end of its statement, before
// the execute permission is added and before a test runs it.
void WriteFile(const fs::path& path, const std::string& text, bool executable = false) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// Waits (a bounded while) for a file a started process writes, and reads it.
std::string AwaitFile(const fs::path& path) {
    // At most 1000 waits of 10 ms, about ten seconds. A file that never comes gives an empty
    // string, so the caller's comparison fails instead of hanging.
    for (int i = 0; i < 1000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The writer may still be at it: wait for its last line.
    std::string text;
    // Each round opens the file afresh and reads it whole. After about a second without a closing
    // newline the text is returned as it stands.
    for (int i = 0; i < 100; ++i) {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
        if (!text.empty() && text.back() == '\n') break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
}

class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(SFX_TEST_TMP) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root / "ZIEL");
        // canonical needs an existing folder, so it comes after the creation. It resolves links,
        // and the paths compared later, such as the output of pwd, have none in them.
        root = fs::canonical(root);
        // The reset has to come before MapDrive, or it would drop the new mapping.
        platform::files::ResetForTests();
        platform::files::MapDrive('D', root.string());
        platform::shell::ForgetShellCalls();
        platform::shell::SetLaunching(false);
        platform::shell::SetOpener("xdg-open");
    }
    void TearDown() override {
        platform::shell::SetLaunching(false);
        platform::files::ResetForTests();
    }
    fs::path root;
};

TEST_F(ShellExecuteTest, ResolvesAgainstTheFolderAndRecords) {
    WriteFile(root / "ZIEL" / "LIESMICH.TXT", "hallo");
    EXPECT_GT(Result(ShellExecute(nullptr, "open", "LIESMICH.TXT", "", "D:\\ZIEL", SW_SHOWNORMAL)),
              32);
    ASSERT_EQ(ShellCalls().size(), 1u);
    const auto& call = ShellCalls()[0];
    EXPECT_EQ(call.operation, "open");
    EXPECT_EQ(call.file, "LIESMICH.TXT");
    EXPECT_EQ(call.directory, "D:\\ZIEL");
    EXPECT_EQ(call.showCommand, SW_SHOWNORMAL);
    // The file is recorded as the caller gave it, while hostFile is the resolved path:
    // LIESMICH.TXT in D:\ZIEL becomes ZIEL/LIESMICH.TXT below root.
    EXPECT_EQ(call.hostFile, (root / "ZIEL" / "LIESMICH.TXT").string());
    EXPECT_EQ(call.hostDirectory, (root / "ZIEL").string());
    EXPECT_FALSE(call.program);
    EXPECT_FALSE(call.launched) << "recording starts nothing";
}

TEST_F(ShellExecuteTest, ResultsForEachCase) {
    WriteFile(root / "ZIEL" / "readme.txt", "x");
    WriteFile(root / "ANDERS" / "B.TXT", "x");
    WriteFile(root / "ZIEL" /
                  "\xC3\x9C"
                  "BER.TXT",
              "x");  // "ÜBER.TXT" on the host
    struct Case {
        const char* name;
        const char* operation;
        const char* file;
        const char* directory;
        int want;  // 33 stands for any success
    };
    // Error 2 is a missing file, 3 a missing folder and 31 no way to carry out the operation. The
    // byte DC in the code page 1252 name has to find the host's UTF-8 name, where the same letter
    // is C3 9C.
    const Case cases[] = {
        {"case does not matter", "open", "README.TXT", "D:\\ziel", 33},
        {"no operation means open", nullptr, "README.TXT", "D:\\ZIEL", 33},
        {"a path of its own ignores the folder", "open", "D:\\ANDERS\\B.TXT", "D:\\ZIEL", 33},
        {"code page 1252 name", "open",
         "\xDC"
         "BER.TXT",
         "D:\\ZIEL", 33},
        {"missing file", "open", "FEHLT.TXT", "D:\\ZIEL", 2},
        {"missing folder", "open", "README.TXT", "D:\\NIRGENDS", 3},
        {"unmapped drive", "open", "X:\\README.TXT", "", 2},
        {"empty file name", "open", "", "D:\\ZIEL", 2},
        {"unknown operation", "print", "README.TXT", "D:\\ZIEL", 31},
    };
    for (const Case& c : cases) {
        const int result =
            Result(ShellExecute(nullptr, c.operation, c.file, "", c.directory, SW_SHOWNORMAL));
        if (c.want == 33)
            EXPECT_GT(result, 32) << c.name;
        else
            EXPECT_EQ(result, c.want) << c.name;
        // Failed calls are recorded too. The assertion guards back(), which must not be called on
        // an empty list.
        ASSERT_FALSE(ShellCalls().empty());
        EXPECT_EQ(ShellCalls().back().result, result) << c.name << ": recorded";
    }
}

TEST_F(ShellExecuteTest, RunsAProgramInTheFolder) {
    platform::shell::SetLaunching(true);
    // The script names ran.txt without a folder, so the file turns up in ZIEL only if the program
    // was started there; pwd then confirms the folder.
    WriteFile(root / "ZIEL" / "SETUP.SH", "#!/bin/sh\necho \"$@\" > ran.txt\npwd >> ran.txt\n",
              true);
    EXPECT_GT(
        Result(ShellExecute(nullptr, "open", "SETUP.SH", "eins zwei", "D:\\ZIEL", SW_SHOWNORMAL)),
        32);
    ASSERT_EQ(ShellCalls().size(), 1u);
    EXPECT_TRUE(ShellCalls()[0].program);
    EXPECT_TRUE(ShellCalls()[0].launched);
    EXPECT_EQ(AwaitFile(root / "ZIEL" / "ran.txt"),
              "eins zwei\n" + (root / "ZIEL").string() + "\n");
}

TEST_F(ShellExecuteTest, OpensDocumentsWithTheOpener) {
    const fs::path opener = root / "opener.sh";
    WriteFile(opener, "#!/bin/sh\necho \"$1\" > \"" + (root / "opened.txt").string() + "\"\n",
              true);
    WriteFile(root / "ZIEL" / "LIESMICH.TXT", "hallo");
    platform::shell::SetOpener(opener.string());

    // Recording: the opener does not run.
    EXPECT_GT(Result(ShellExecute(nullptr, "open", "LIESMICH.TXT", "", "D:\\ZIEL", SW_SHOWNORMAL)),
              32);
    EXPECT_FALSE(ShellCalls().back().launched);
    EXPECT_FALSE(fs::exists(root / "opened.txt"));

    platform::shell::SetLaunching(true);
    EXPECT_GT(Result(ShellExecute(nullptr, "open", "LIESMICH.TXT", "", "D:\\ZIEL", SW_SHOWNORMAL)),
              32);
    EXPECT_TRUE(ShellCalls().back().launched);
    EXPECT_EQ(AwaitFile(root / "opened.txt"), (root / "ZIEL" / "LIESMICH.TXT").string() + "\n");

    platform::shell::SetOpener((root / "no-such-opener").string());
    EXPECT_EQ(Result(ShellExecute(nullptr, "open", "LIESMICH.TXT", "", "D:\\ZIEL", SW_SHOWNORMAL)),
              31)
        << "nothing to open it with";
}

TEST_F(ShellExecuteTest, LogFileForWholeRuns) {
    const fs::path log = root / "shell.log";
    setenv("SFX_SHELL_LOG", log.c_str(), 1);
    WriteFile(root / "ZIEL" / "A.TXT", "x");
    ShellExecute(nullptr, "open", "A.TXT", "", "D:\\ZIEL", SW_SHOWNORMAL);
    ShellExecute(nullptr, "open", "B.TXT", "-x", "D:\\ZIEL", SW_SHOWNORMAL);
    // Unset before anything is checked, so that later tests in this process do not write to this
    // log.
    unsetenv("SFX_SHELL_LOG");
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // Tabs separate operation, file, parameters, folder, host path and result. B.TXT does not
    // exist, so its host path is empty and its result 2; the found file gives 42.
    EXPECT_EQ(text.str(), "open\tA.TXT\t\tD:\\ZIEL\t" + (root / "ZIEL" / "A.TXT").string() +
                              "\t42\n" + "open\tB.TXT\t-x\tD:\\ZIEL\t\t2\n");
}

}  // namespace
