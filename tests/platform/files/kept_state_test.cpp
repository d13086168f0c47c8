// What the file services keep between calls for speed, and that it never shows anything but
// the host as it is: pieces of read-only files read ahead, the position of written files, the
// listings of folders with their short names, and the host folders of DOS folder paths.
#include <direct.h>
#include <gtest/gtest.h>
#include <io.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "platform/files/dos_path.h"
#include "platform/files/folder_listings.h"

namespace {

namespace fs = std::filesystem;
using filestest::FilesTest;
using platform::files::HostPathOf;

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The DOS form of a path as the program gets it, with every listing read anew or as kept.
std::string ShortForm(const std::string& dosPath) {
    platform::files::ResolvedPath resolved;
    if (platform::files::ResolveDosPath(dosPath, platform::codepages::CodePage::Oem850, resolved) !=
        platform::files::kDosOk)
        return "(unresolved)";
    return platform::files::DosFormOf(resolved, platform::files::NameForm::Short)
        .value_or("(none)");
}

// A folder whose last change lies in the past, as the folders are that a program finds; each
// call gives another time, as the host's clock would.
void Settle(const fs::path& folder) {
    static time_t past = 1000000000;
    ++past;
    const utimbuf old{past, past};
    ASSERT_EQ(utime(folder.c_str(), &old), 0) << folder;
}

// Reads of a read-only file across the pieces read ahead, with seeks of every kind, give the
// file's bytes.
TEST_F(FilesTest, ReadAheadGivesTheFilesBytes) {
    const std::string data = Pattern(200000);
    Put("DATA.BIN", data);
    const int handle = _open("D:\\DATA.BIN", _O_RDONLY | _O_BINARY);
    ASSERT_GE(handle, 0);
    const struct {
        int32_t offset;
        int origin;
        int count;
    } cases[] = {
        {0, SEEK_SET_, 5000},   {0, SEEK_CUR_, 5000},       {65530, SEEK_SET_, 20},
        {65536, SEEK_SET_, 1},  {131072, SEEK_SET_, 70000}, {-10, SEEK_END_, 100},
        {10, SEEK_SET_, 3},     {-3, SEEK_CUR_, 6},         {199990, SEEK_SET_, 5000},
        {0, SEEK_SET_, 200000}, {300000, SEEK_SET_, 10},
    };
    for (const auto& c : cases) {
        const int32_t position = _lseek(handle, c.offset, c.origin);
        ASSERT_GE(position, 0) << c.offset;
        std::vector<char> buffer(static_cast<size_t>(c.count));
        const int got = _read(handle, buffer.data(), static_cast<unsigned>(c.count));
        const size_t expected = position >= static_cast<int32_t>(data.size())
                                    ? 0
                                    : std::min<size_t>(static_cast<size_t>(c.count),
                                                       data.size() - static_cast<size_t>(position));
        ASSERT_EQ(got, static_cast<int>(expected)) << "at " << position;
        if (expected > 0) {
            EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(got)),
                      data.substr(static_cast<size_t>(position), expected))
                << "at " << position;
        }
        EXPECT_EQ(_lseek(handle, 0, SEEK_CUR_), position + got) << "the position follows the read";
    }
    // A file that grows behind the handle is read to its new end.
    Put("DATA.BIN", data + "mehr");
    EXPECT_EQ(_lseek(handle, 200000, SEEK_SET_), 200000);
    char more[8] = {};
    EXPECT_EQ(_read(handle, more, sizeof more), 4);
    EXPECT_EQ(std::string(more, 4), "mehr");
    EXPECT_EQ(_close(handle), 0);
}

// Writes after seeks to where the file stands, and to elsewhere, land where they are meant to.
TEST_F(FilesTest, WritesAfterSeeksLandInPlace) {
    const HFILE file = _lcreat("D:\\OUT.BIN", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "abcdef", 6), 6u);
    EXPECT_EQ(_llseek(file, 6, 0), 6);
    EXPECT_EQ(_lwrite(file, "gh", 2), 2u);
    EXPECT_EQ(_llseek(file, 2, 0), 2);
    EXPECT_EQ(_lwrite(file, "XY", 2), 2u);
    EXPECT_EQ(_llseek(file, 0, 1), 4) << "the position after the write";
    EXPECT_EQ(_llseek(file, 0, 2), 8);
    EXPECT_EQ(_lwrite(file, "!", 1), 1u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(Content("OUT.BIN"), "abXYefgh!");
}

// Files made and removed through the layer renumber the short names of a kept listing as a
// fresh look at the folder numbers them; a file another process puts into the folder is
// found, and so is one it takes away.
TEST_F(FilesTest, KeptListingsFollowEveryChange) {
    Folder("Briefe");
    Put("Briefe/Brief an Anna.txt");
    Settle(Host("Briefe"));
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Anna.txt"), "D:\\BRIEFE\\BRIEFA~1.TXT");

    const std::vector<std::string> names = {"Brief an Anton.txt", "Brief an Alle.txt",
                                            "Brief an Berta.txt"};
    for (const std::string& name : names) {
        const HFILE file = _lcreat(("D:\\Briefe\\" + name).c_str(), 0);
        ASSERT_NE(file, HFILE_ERROR) << name;
        _lclose(file);
    }
    ASSERT_EQ(_unlink("D:\\BRIEFE\\BRIEFA~2.TXT"), 0) << "Brief an Anna.txt, second in byte order";
    std::vector<std::string> kept;
    for (const std::string& name : names) kept.push_back(ShortForm("D:\\Briefe\\" + name));
    platform::files::ForgetListings();
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(kept[i], ShortForm("D:\\Briefe\\" + names[i])) << names[i];
    EXPECT_FALSE(fs::exists(Host("Briefe/Brief an Anna.txt")));

    Settle(Host("Briefe"));
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Alle.txt"), "D:\\BRIEFE\\BRIEFA~1.TXT");
    Put("Briefe/Brief an Adam.txt");  // another process: the folder's time changes
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Alle.txt"), "D:\\BRIEFE\\BRIEFA~2.TXT")
        << "renumbered behind Adam";
    EXPECT_EQ(ShortForm("D:\\BRIEFE\\BRIEFA~1.TXT"), "D:\\BRIEFE\\BRIEFA~1.TXT")
        << "Adam is found by his alias";
    Settle(Host("Briefe"));
    fs::remove(Host("Briefe/Brief an Adam.txt"));
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Alle.txt"), "D:\\BRIEFE\\BRIEFA~1.TXT");
}

// A listing read while its folder has only just changed is not kept: another change within the
// same tick of the file system's clock leaves the folder's time as it was (here: put back by
// hand), and the next look still finds what it brought.
TEST_F(FilesTest, AFolderThatHasJustChangedIsReadAgain) {
    Folder("Frisch");
    Put("Frisch/Lange Datei eins.txt");
    struct stat before {};
    ASSERT_EQ(stat(Host("Frisch").c_str(), &before), 0);
    EXPECT_EQ(ShortForm("D:\\Frisch\\Lange Datei eins.txt"), "D:\\FRISCH\\LANGED~1.TXT");
    Put("Frisch/Lange Datei drei.txt");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, Host("Frisch").c_str(), times, 0), 0);
    EXPECT_EQ(ShortForm("D:\\Frisch\\Lange Datei eins.txt"), "D:\\FRISCH\\LANGED~2.TXT")
        << "renumbered behind the file put in meanwhile";
}

// Every step of files made and removed in a kept folder leaves the short names a fresh look at
// the folder gives: 8.3 names taken as they are, long names, a name that looks like an alias,
// and names that differ only in case (put there by the host: MS-DOS finds such a name as the
// file that is there).
TEST_F(FilesTest, KeptShortNamesMatchAFreshLookAfterEveryStep) {
    Folder("Mix");
    Settle(Host("Mix"));
    const struct {
        char what;  // 'm' made through the layer, 'r' removed through it, 'h' put there by the host
        const char* name;
    } steps[] = {
        {'m', "readme.txt"},
        {'m', "notes.txt"},
        {'m', "Ein langer Name.txt"},
        {'m', "x~1.txt"},
        {'m', "Ein langer Name 2.txt"},
        {'r', "notes.txt"},
        {'r', "Ein langer Name.txt"},
        {'h', "README.TXT"},
        {'m', "zz.txt"},
        {'r', "readme.txt"},
        {'h', "readme.txt"},
        {'r', "README.TXT"},
        {'r', "x~1.txt"},
    };
    for (const auto& step : steps) {
        const std::string dos = std::string("D:\\Mix\\") + step.name;
        if (step.what == 'm') {
            const HFILE file = _lcreat(dos.c_str(), 0);
            ASSERT_NE(file, HFILE_ERROR) << step.name;
            _lclose(file);
            ASSERT_TRUE(fs::exists(Host("Mix") / step.name)) << step.name;
        } else if (step.what == 'r') {
            ASSERT_EQ(_unlink(dos.c_str()), 0) << step.name;
            ASSERT_FALSE(fs::exists(Host("Mix") / step.name)) << step.name;
        } else {
            Put(std::string("Mix/") + step.name);
            Settle(Host("Mix"));
        }
        std::vector<std::string> present;
        for (const auto& entry : fs::directory_iterator(Host("Mix")))
            present.push_back(entry.path().filename().string());
        std::vector<std::string> kept;
        for (const std::string& name : present) kept.push_back(ShortForm("D:\\Mix\\" + name));
        platform::files::ForgetListings();
        for (size_t i = 0; i < present.size(); ++i)
            EXPECT_EQ(kept[i], ShortForm("D:\\Mix\\" + present[i]))
                << "after " << step.name << ": " << present[i];
        Settle(Host("Mix"));
        ShortForm("D:\\Mix\\x");  // the folder's listing kept again for the next step
    }
}

// A folder made through the layer starts with an empty listing that its new files fill.
TEST_F(FilesTest, AFolderMadeHereIsListedAsItFills) {
    ASSERT_EQ(_mkdir("D:\\Neu"), 0);
    for (const char* name : {"Lange Datei 1.txt", "Lange Datei 2.txt"}) {
        const HFILE file = _lcreat((std::string("D:\\Neu\\") + name).c_str(), 0);
        ASSERT_NE(file, HFILE_ERROR);
        _lclose(file);
    }
    EXPECT_EQ(ShortForm("D:\\Neu\\Lange Datei 2.txt"), "D:\\NEU\\LANGED~2.TXT");
    EXPECT_EQ(ShortForm("D:\\neu\\langed~1.txt"), "D:\\NEU\\LANGED~1.TXT");
    ASSERT_EQ(_unlink("D:\\Neu\\Lange Datei 1.txt"), 0);
    ASSERT_EQ(_unlink("D:\\Neu\\Lange Datei 2.txt"), 0);
    EXPECT_EQ(_rmdir("D:\\Neu"), 0);
    EXPECT_EQ(ShortForm("D:\\Neu\\Lange Datei 2.txt"), "(unresolved)");
}

// The host folder a DOS folder path resolved to is looked up again when the path names
// another folder now: one renamed away and replaced, or removed.
TEST_F(FilesTest, KeptFoldersFollowRenamesAndRemovals) {
    Put("Alt/Sub/eins.txt", "alt");
    const std::string path = "D:\\ALT\\SUB\\EINS.TXT";
    EXPECT_EQ(HostPathOf(path), Host("Alt/Sub/eins.txt").string());
    fs::rename(Host("Alt/Sub"), Host("Alt/Weg"));
    Put("Alt/SUB/eins.txt", "neu");
    EXPECT_EQ(HostPathOf(path), Host("Alt/SUB/eins.txt").string()) << "the new folder of that name";
    fs::remove_all(Host("Alt/SUB"));
    EXPECT_EQ(HostPathOf(path), "") << "no such folder any more";
    EXPECT_EQ(HostPathOf("D:\\ALT\\WEG\\EINS.TXT"), Host("Alt/Weg/eins.txt").string());
}

}  // namespace
