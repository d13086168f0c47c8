// Fixtures for the file services: the layer reset, a fresh drive D: and the host's working
// folder put back afterwards.
//
// FilesTest maps D: to a scratch folder on the host, for what only a host folder shows
// (permissions, extended attributes, the host's working folder). DriveTest runs a test against
// both kinds of drive, the host folder and a memory drive, so that the two serve every call
// alike; its helpers reach the drive's files from outside the layer in either kind.
#pragma once

#include <dos.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/files/dos_environment.h"

namespace filestest {

inline std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ' ') c = '_';
    }
    return name;
}

enum class DriveKind { Host, Memory };

inline std::string DriveKindName(const ::testing::TestParamInfo<DriveKind>& info) {
    return info.param == DriveKind::Host ? "Host" : "Memory";
}

// Instantiates a DriveTest suite (or an alias of it) for both kinds of drive.
#define INSTANTIATE_FOR_BOTH_DRIVES(suite)                                               \
    INSTANTIATE_TEST_SUITE_P(                                                            \
        Drives, suite,                                                                   \
        ::testing::Values(::filestest::DriveKind::Host, ::filestest::DriveKind::Memory), \
        ::filestest::DriveKindName)

class DriveFixture : public ::testing::Test {
protected:
    void SetUpDrive(DriveKind kind) {
        kind_ = kind;
        std::error_code error;
        previousFolder_ = std::filesystem::current_path(error);
        root_ = std::filesystem::path(FILES_TEST_TMP) / TestName();
        std::filesystem::remove_all(root_, error);
        std::filesystem::create_directories(root_);
        root_ = std::filesystem::canonical(root_);
        platform::files::ResetForTests();
        MapScratchDrive();
    }

    void TearDown() override {
        platform::files::ResetForTests();
        std::error_code error;
        std::filesystem::current_path(previousFolder_, error);
        std::filesystem::remove_all(root_, error);
    }

    void MapScratchDrive() const {
        if (OnHost()) {
            platform::files::MapDrive('D', root_.string());
        } else {
            platform::files::MapMemoryDrive('D');
        }
    }

    // ResetForTests, then D: mapped again with the files it held.
    void ResetKeepingFiles() const {
        std::vector<platform::files::MemoryEntry> entries = platform::files::ListMemoryDrive('D');
        std::vector<std::vector<uint8_t>> contents;
        for (const auto& entry : entries) {
            contents.push_back(
                platform::files::ReadMemoryFile('D', entry.path).value_or(std::vector<uint8_t>{}));
        }
        platform::files::ResetForTests();
        MapScratchDrive();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].folder) {
                platform::files::PutMemoryFolder('D', entries[i].path);
            } else {
                platform::files::PutMemoryFile('D', entries[i].path, contents[i]);
            }
        }
    }

    bool OnHost() const { return kind_ == DriveKind::Host; }

    std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }

    void Put(const std::string& relative, const std::string& content = "x") const {
        if (!OnHost()) {
            ASSERT_TRUE(platform::files::PutMemoryFile('D', relative, content)) << relative;
            return;
        }
        std::filesystem::create_directories(Host(relative).parent_path());
        std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
        out << content;
        ASSERT_TRUE(out) << relative;
    }

    void Folder(const std::string& relative) const {
        if (!OnHost()) {
            ASSERT_TRUE(platform::files::PutMemoryFolder('D', relative)) << relative;
            return;
        }
        std::filesystem::create_directories(Host(relative));
    }

    std::string Content(const std::string& relative) const {
        if (!OnHost()) {
            const auto bytes = platform::files::ReadMemoryFile('D', relative);
            return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        }
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The drive's entry at relative, when there is one.
    std::optional<platform::files::MemoryEntry> MemoryEntryAt(const std::string& relative) const {
        for (const auto& entry : platform::files::ListMemoryDrive('D')) {
            if (entry.path == relative) return entry;
        }
        return std::nullopt;
    }

    bool Exists(const std::string& relative) const {
        if (!OnHost()) return MemoryEntryAt(relative).has_value();
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(Host(relative), error));
    }

    bool IsFolder(const std::string& relative) const {
        if (!OnHost())
            return MemoryEntryAt(relative).value_or(platform::files::MemoryEntry{}).folder;
        return std::filesystem::is_directory(Host(relative));
    }

    // The modification time as the drive keeps it: the host's time of a host file, the local
    // time of a memory file's DOS date and time.
    time_t ModifiedTime(const std::string& relative) const {
        if (OnHost()) {
            struct stat status {};
            EXPECT_EQ(stat(Host(relative).c_str(), &status), 0) << relative;
            return status.st_mtime;
        }
        const auto entry = MemoryEntryAt(relative);
        EXPECT_TRUE(entry.has_value()) << relative;
        if (!entry) return 0;
        struct tm local {};
        local.tm_year = 80 + (entry->date >> 9);
        local.tm_mon = ((entry->date >> 5) & 0x0F) - 1;
        local.tm_mday = entry->date & 0x1F;
        local.tm_hour = entry->time >> 11;
        local.tm_min = (entry->time >> 5) & 0x3F;
        local.tm_sec = (entry->time & 0x1F) * 2;
        local.tm_isdst = -1;
        return mktime(&local);
    }

    // The MS-DOS attributes through interrupt 21h 4300h (0xFFFF when the call fails).
    uint16_t Attributes(const std::string& relative) const {
        return AttributeCall(relative, 0x4300, 0).value_or(0xFFFF);
    }

    // Sets the MS-DOS attributes through interrupt 21h 4301h; the attributes 4300h then reads.
    uint16_t SetAttributes(const std::string& relative, uint16_t attributes) const {
        EXPECT_TRUE(AttributeCall(relative, 0x4301, attributes).has_value()) << relative;
        return Attributes(relative);
    }

    void MakeReadOnly(const std::string& relative) const {
        EXPECT_EQ(SetAttributes(relative, 0x21), 0x21) << relative;
    }

    // Makes a file hidden; false where the host's file system takes no hidden files.
    bool MakeHidden(const std::string& relative) const {
        return SetAttributes(relative, 0x22) == 0x22;
    }

    DriveKind kind_ = DriveKind::Host;
    std::filesystem::path root_;
    std::filesystem::path previousFolder_;

private:
    static std::optional<uint16_t> AttributeCall(const std::string& relative, uint16_t ax,
                                                 uint16_t cx) {
        const std::string path = "D:\\" + relative;
        _REGS regs{};
        _SREGS segs{};
        regs.x.ax = ax;
        regs.x.cx = cx;
        segs.ds = _FP_SEG(path.c_str());
        regs.x.dx = _FP_OFF(path.c_str());
        _intdosx(&regs, &regs, &segs);
        if (regs.x.cflag) return std::nullopt;
        return regs.x.cx;
    }
};

// D: shows a scratch folder of the host.
class FilesTest : public DriveFixture {
protected:
    void SetUp() override { SetUpDrive(DriveKind::Host); }
};

// D: shows the scratch folder or a memory drive, as the parameter says.
class DriveTest : public DriveFixture, public ::testing::WithParamInterface<DriveKind> {
protected:
    void SetUp() override { SetUpDrive(GetParam()); }
};

// Sets an environment variable for the lifetime of the object and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (hadOld_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace filestest
