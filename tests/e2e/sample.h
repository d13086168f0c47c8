// The sample the whole runs extract: folders, a deflated text, a stored random file, an empty
// file, a name with an umlaut, a read-only file, every member with a fixed date and time; built
// as the tests need it (plain, encrypted, split into volumes, asking before overwriting) and
// compared with what lands on disk.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mksfx/builder.h"
#include "support/scratch.h"
#include "support/volume_files.h"

namespace e2e {

namespace fs = std::filesystem;

// The member whose stored data the damaged archives change: a marker in it is found in the file.
inline constexpr const char* kDamagedName = "Daten/Protokoll.txt";
inline constexpr const char* kMarker = "PROTOKOLL-MARKE-7Q";

// 1998-06-15 14:30:20 in MS-DOS form.
inline constexpr uint16_t kDosDate = ((1998 - 1980) << 9) | (6 << 5) | 15;
inline constexpr uint16_t kDosTime = (14 << 11) | (30 << 5) | (20 / 2);

struct SampleFile {
    std::string name;  // UTF-8, '/' between folders, as it lands below the destination
    std::vector<uint8_t> data;
    bool readOnly = false;
};

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

inline std::vector<SampleFile> SampleFiles() {
    std::string letter;
    for (int line = 0; line < 400; ++line)
        letter += "Zeile " + std::to_string(line) +
                  ": Sehr geehrte Damen und Herren, anbei die Unterlagen.\r\n";
    std::string log = std::string("Beginn ") + kMarker + "\r\n";
    for (int i = 0; i < 50; ++i) log += "Eintrag " + std::to_string(i) + "\r\n";
    return {
        {"Dokumente/Brief.txt", Bytes(letter)},
        {"Dokumente/\xC3\x9C"
         "bersicht.txt",
         Bytes("Inhalt: Brief, Zufall, Protokoll\r\n")},
        {"Daten/Zufall.bin", testsupport::NoiseBytes(70000, 7)},
        {kDamagedName, Bytes(log)},
        {"Daten/Leer.txt", {}},
        {"Liesmich.txt", Bytes("Bitte lesen.\r\n"), true},
    };
}

inline std::vector<mksfx::Member> SampleMembers() {
    std::vector<mksfx::Member> members;
    for (const char* folder : {"Dokumente/", "Daten/"}) {
        mksfx::Member m;
        m.name = folder;
        m.folder = true;
        m.dosDate = kDosDate;
        m.dosTime = kDosTime;
        members.push_back(m);
    }
    for (const SampleFile& file : SampleFiles()) {
        mksfx::Member m;
        m.name = file.name;
        m.data = file.data;
        m.dosDate = kDosDate;
        m.dosTime = kDosTime;
        m.attributes = file.readOnly ? 0x21 : 0x20;
        if (file.name == kDamagedName) m.method = 0;  // stored, so that the marker is in the file
        members.push_back(m);
    }
    return members;
}

struct SampleKind {
    std::string password;  // encrypt every file
    uint64_t span = 0;     // split into volumes of this size
    bool confirmOverwrite = false;
    std::string defaultFolder;  // offered on the folder page
    // The program in front; a set of small volumes takes the MS-DOS program unless told
    // otherwise, which leaves room for data in the first one.
    mksfx::BuiltInProgram program = mksfx::BuiltInProgram::kDefault;

    SampleKind& Encrypted(std::string text) {
        password = std::move(text);
        return *this;
    }
    SampleKind& Spanned(uint64_t size = kSpan) {
        span = size;
        return *this;
    }
    SampleKind& AskingBeforeOverwriting() {
        confirmOverwrite = true;
        return *this;
    }
    SampleKind& WithProgram(mksfx::BuiltInProgram chosen) {
        program = chosen;
        return *this;
    }
    SampleKind& Offering(std::string folder) {
        defaultFolder = std::move(folder);
        return *this;
    }
    // Three volumes: the first holds the program and the settings and a little data.
    static constexpr uint64_t kSpan = 50000;
};

// Builds the sample as path; returns the volumes' paths.
inline std::vector<std::string> BuildSample(const fs::path& path, const SampleKind& kind) {
    mksfx::Options options;
    options.settings.title = "Beispielarchiv";
    options.settings.intro = "Ein Archiv der Tests.";
    options.settings.confirmOverwrite = kind.confirmOverwrite;
    options.settings.defaultFolder = kind.defaultFolder;
    options.password = kind.password;
    // A fixed seed for the encryption headers: with random ones a wrong password passes the
    // header check of a member once in 256 builds, and the runs that expect it refused would fail.
    options.encryptionSeed = 1;
    options.spanSize = kind.span;
    options.program = kind.program;
    if (kind.span != 0 && kind.program == mksfx::BuiltInProgram::kDefault)
        options.program = mksfx::BuiltInProgram::kMsDos;
    std::string error;
    std::vector<std::string> volumes;
    EXPECT_TRUE(mksfx::BuildFromMembers(options, path.string(), SampleMembers(), &error, &volumes))
        << error;
    if (volumes.empty()) volumes.push_back(path.string());
    return volumes;
}

// Flips a byte of the marker in the damaged member's stored data (in whichever volume holds it).
inline void DamageSample(const std::vector<std::string>& volumes) {
    const std::string marker = kMarker;
    for (const std::string& volume : volumes) {
        std::vector<uint8_t> bytes = testsupport::ReadFileBytes(volume);
        const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
        if (at == bytes.end()) continue;
        at[3] ^= 0x20;
        ASSERT_TRUE(testsupport::WriteFileBytes(volume, bytes));
        return;
    }
    ADD_FAILURE() << "the marker is in no volume";
}

// The DOS path of a host path on drive C:, which shows the host's root.
inline std::string OnDriveC(const fs::path& host) {
    std::string dos = "C:" + host.string();
    for (char& c : dos)
        if (c == '/') c = '\\';
    return dos;
}

// Every file below folder: its name relative to folder ('/' between parts) and its bytes.
inline std::map<std::string, std::vector<uint8_t>> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored);
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file())
            files[fs::relative(it->path(), folder).generic_string()] =
                testsupport::ReadFileBytes(it->path());
    }
    return files;
}

inline std::time_t SampleTime() {
    std::tm local{};
    local.tm_year = 1998 - 1900;
    local.tm_mon = 5;
    local.tm_mday = 15;
    local.tm_hour = 14;
    local.tm_min = 30;
    local.tm_sec = 20;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The sample's files in folder, with their bytes, the read-only file without write permission
// and every file with the members' date and time. `except` names files expected otherwise.
inline void ExpectSampleIn(const fs::path& folder, const std::string& what,
                           const std::vector<std::string>& except = {}) {
    const auto found = FilesBelow(folder);
    for (const SampleFile& file : SampleFiles()) {
        if (std::find(except.begin(), except.end(), file.name) != except.end()) continue;
        const auto it = found.find(file.name);
        if (it == found.end()) {
            ADD_FAILURE() << what << ": " << file.name << " is missing";
            continue;
        }
        EXPECT_TRUE(it->second == file.data) << what << ": " << file.name << " differs";
        struct stat status {};
        ASSERT_EQ(stat((folder / file.name).c_str(), &status), 0) << what << ": " << file.name;
        EXPECT_EQ(status.st_mtime, SampleTime()) << what << ": " << file.name << "'s time";
        EXPECT_EQ((status.st_mode & S_IWUSR) == 0, file.readOnly)
            << what << ": " << file.name << "'s write permission";
    }
    for (const auto& [name, bytes] : found) {
        bool known = std::find(except.begin(), except.end(), name) != except.end();
        for (const SampleFile& file : SampleFiles()) known = known || file.name == name;
        EXPECT_TRUE(known) << what << ": an extra file " << name;
    }
}

}  // namespace e2e
