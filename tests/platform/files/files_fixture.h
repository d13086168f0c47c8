// A fixture for the file services: the layer reset, a fresh scratch folder mapped as drive D:,
// and the host's working folder put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code error;
        previousFolder_ = std::filesystem::current_path(error);
        root_ = std::filesystem::path(FILES_TEST_TMP) / TestName();
        std::filesystem::remove_all(root_, error);
        std::filesystem::create_directories(root_);
        root_ = std::filesystem::canonical(root_);
        platform::files::ResetForTests();
        platform::files::MapDrive('D', root_.string());
    }

    void TearDown() override {
        platform::files::ResetForTests();
        std::error_code error;
        std::filesystem::current_path(previousFolder_, error);
        std::filesystem::remove_all(root_, error);
    }

    std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }

    void Put(const std::string& relative, const std::string& content = "x") const {
        std::filesystem::create_directories(Host(relative).parent_path());
        std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
        out << content;
        ASSERT_TRUE(out) << relative;
    }

    void Folder(const std::string& relative) const { std::filesystem::create_directories(Host(relative)); }

    std::string Content(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string& relative) const {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(Host(relative), error));
    }

    std::filesystem::path root_;
    std::filesystem::path previousFolder_;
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
