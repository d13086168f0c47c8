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
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "platform/files/dos_environment.h"
#include "platform/files/dos_path.h"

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

// Short names given out stay while the folder is kept: a file made through the layer takes a
// free alias of its stem and renumbers nobody, a removed file's alias is free again, and a file
// another process puts into the folder is found by its name and by the alias it is given. A
// fresh look at the folder numbers its names in byte order.
TEST_F(FilesTest, KeptShortNamesStayAsGiven) {
    Folder("Briefe");
    Put("Briefe/Brief an Anna.txt");
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Anna.txt"), "D:\\BRIEFE\\BRIEFA~1.TXT");
    const std::vector<std::string> made = {"Brief an Anton.txt", "Brief an Alle.txt",
                                           "Brief an Berta.txt"};
    for (const std::string& name : made) {
        const HFILE file = _lcreat(("D:\\Briefe\\" + name).c_str(), 0);
        ASSERT_NE(file, HFILE_ERROR) << name;
        _lclose(file);
    }
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Anton.txt"), "D:\\BRIEFE\\BRIEFA~2.TXT");
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Alle.txt"), "D:\\BRIEFE\\BRIEFA~3.TXT")
        << "first come, though Alle sorts first";
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Berta.txt"), "D:\\BRIEFE\\BRIEFA~4.TXT");
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Anna.txt"), "D:\\BRIEFE\\BRIEFA~1.TXT");

    ASSERT_EQ(_unlink("D:\\BRIEFE\\BRIEFA~1.TXT"), 0);
    EXPECT_FALSE(fs::exists(Host("Briefe/Brief an Anna.txt")));
    const HFILE zora = _lcreat("D:\\Briefe\\Brief an Zora.txt", 0);
    ASSERT_NE(zora, HFILE_ERROR);
    _lclose(zora);
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Zora.txt"), "D:\\BRIEFE\\BRIEFA~1.TXT")
        << "the alias Anna left";

    Put("Briefe/Brief an Adam.txt");  // another process
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Adam.txt"), "D:\\BRIEFE\\BRIEFA~5.TXT");
    EXPECT_EQ(HostPathOf("D:\\BRIEFE\\BRIEFA~5.TXT"), Host("Briefe/Brief an Adam.txt").string());
    EXPECT_EQ(ShortForm("D:\\Briefe\\Brief an Alle.txt"), "D:\\BRIEFE\\BRIEFA~3.TXT");

    platform::files::ForgetListings();
    const char* inByteOrder[] = {"Adam", "Alle", "Anton", "Berta", "Zora"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ShortForm(std::string("D:\\Briefe\\Brief an ") + inByteOrder[i] + ".txt"),
                  "D:\\BRIEFE\\BRIEFA~" + std::to_string(i + 1) + ".TXT")
            << inByteOrder[i];
    }
    fs::remove(Host("Briefe/Brief an Adam.txt"));
    EXPECT_EQ(HostPathOf("D:\\Briefe\\Brief an Adam.txt"),
              Host("Briefe/Brief an Adam.txt").string())
        << "a missing name keeps the name given";
    EXPECT_EQ(HostPathOf("D:\\BRIEFE\\BRIEFA~1.TXT"), Host("Briefe/BRIEFA~1.TXT").string())
        << "Adam's alias names nothing now";
}

// The kept folders do not depend on the folders' times: a change another process makes within
// the tick of the folder's clock that the last change fell in (here: the time put back by hand)
// is seen at the next call.
TEST_F(FilesTest, ChangesWithinOneTickOfTheClockAreSeen) {
    Folder("Frisch");
    Put("Frisch/Lange Datei eins.txt");
    struct stat before {};
    ASSERT_EQ(stat(Host("Frisch").c_str(), &before), 0);
    EXPECT_EQ(ShortForm("D:\\Frisch\\Lange Datei eins.txt"), "D:\\FRISCH\\LANGED~1.TXT");
    Put("Frisch/Lange Datei drei.txt");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, Host("Frisch").c_str(), times, 0), 0);
    EXPECT_EQ(ShortForm("D:\\FRISCH\\LANGED~2.TXT"), "D:\\FRISCH\\LANGED~2.TXT")
        << "the file put in meanwhile, found by its alias";
    EXPECT_EQ(HostPathOf("D:\\FRISCH\\LANGED~2.TXT"), Host("Frisch/Lange Datei drei.txt").string());
    fs::remove(Host("Frisch/Lange Datei eins.txt"));
    ASSERT_EQ(utimensat(AT_FDCWD, Host("Frisch").c_str(), times, 0), 0);
    EXPECT_EQ(HostPathOf("D:\\FRISCH\\LANGED~1.TXT"), Host("Frisch/LANGED~1.TXT").string())
        << "gone: the alias names nothing";
}

// Under the window manager the host is looked at after each yield of the program: what others
// changed is seen at the first call after it; what the layer itself does is seen at once.
TEST_F(FilesTest, AfterYieldsOthersChangesAreSeenAtTheNextYield) {
    platform::files::LookForHostChangesAfterYields(true);
    Folder("Ziel");
    EXPECT_EQ(HostPathOf("D:\\Ziel\\Neu.txt"), Host("Ziel/Neu.txt").string());
    const HFILE made = _lcreat("D:\\Ziel\\Lange Datei.txt", 0);
    ASSERT_NE(made, HFILE_ERROR);
    _lclose(made);
    EXPECT_EQ(ShortForm("D:\\Ziel\\Lange Datei.txt"), "D:\\ZIEL\\LANGED~1.TXT")
        << "the layer's own file, without a yield";
    Put("Ziel/Lange Datei 2.txt");
    platform::files::ProgramYielded();
    EXPECT_EQ(ShortForm("D:\\ZIEL\\LANGED~2.TXT"), "D:\\ZIEL\\LANGED~2.TXT");
    fs::remove(Host("Ziel/Lange Datei.txt"));
    platform::files::ProgramYielded();
    EXPECT_EQ(_lopen("D:\\ZIEL\\LANGED~1.TXT", OF_READ), HFILE_ERROR) << "taken away by the host";
    platform::files::LookForHostChangesAfterYields(false);
}

// After every step of files made and removed through the layer and put there by the host, every
// entry has a short name of its own that reaches it, and the entries that were there before the
// step keep theirs: 8.3 names taken as they are, long names, a name that looks like an alias,
// and names that differ only in case (put there by the host: MS-DOS finds such a name as the
// file that is there).
TEST_F(FilesTest, EveryStepKeepsShortNamesUniqueAndAsGiven) {
    Folder("Mix");
    const struct {
        char what;  // 'm' made through the layer, 'r' removed through it, 'h' put there by the host
        const char* name;
        const char* shortName;  // the short name it gets, for 'm' and 'h'
    } steps[] = {
        {'m', "readme.txt", "README.TXT"},
        {'m', "notes.txt", "NOTES.TXT"},
        {'m', "Ein langer Name.txt", "EINLAN~1.TXT"},
        {'m', "x~1.txt", "X~1.TXT"},
        {'m', "Ein langer Name 2.txt", "EINLAN~2.TXT"},
        {'r', "notes.txt", nullptr},
        {'r', "Ein langer Name.txt", nullptr},
        {'h', "README.TXT", "README.TXT"},  // readme.txt takes README~1.TXT
        {'m', "Ein langer Name 3.txt", "EINLAN~1.TXT"},
        {'m', "zz.txt", "ZZ.TXT"},
        {'r', "readme.txt", nullptr},
        {'h', "readme.txt", "README~1.TXT"},
        {'r', "README.TXT", nullptr},
        {'r', "x~1.txt", nullptr},
    };
    std::map<std::string, std::string> before;
    for (const auto& step : steps) {
        const std::string dos = std::string("D:\\Mix\\") + step.name;
        if (step.what == 'm') {
            const HFILE file = _lcreat(dos.c_str(), 0);
            ASSERT_NE(file, HFILE_ERROR) << step.name;
            _lclose(file);
        } else if (step.what == 'r') {
            ASSERT_EQ(_unlink(dos.c_str()), 0) << step.name;
        } else {
            Put(std::string("Mix/") + step.name);
        }
        ASSERT_EQ(fs::exists(Host("Mix") / step.name), step.what != 'r') << step.name;
        if (step.shortName)
            EXPECT_EQ(ShortForm(dos), std::string("D:\\MIX\\") + step.shortName) << step.name;
        std::map<std::string, std::string> now;
        std::set<std::string> shortForms;
        for (const auto& entry : fs::directory_iterator(Host("Mix"))) {
            const std::string name = entry.path().filename().string();
            const std::string shortForm = ShortForm("D:\\Mix\\" + name);
            EXPECT_TRUE(shortForms.insert(shortForm).second)
                << "after " << step.name << ": " << shortForm << " twice";
            EXPECT_EQ(HostPathOf(shortForm), entry.path().string()) << "after " << step.name;
            // The one entry whose short name a name put there takes gets another.
            const auto was = before.find(name);
            const bool displaced = step.shortName && was != before.end() &&
                                   was->second == std::string("D:\\MIX\\") + step.shortName;
            if (was != before.end() && !displaced)
                EXPECT_EQ(shortForm, was->second) << "after " << step.name << ": " << name;
            now[name] = shortForm;
        }
        before = std::move(now);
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

// A folder is kept by the text before the last separator only when that text names the last
// part's folder: a path that ends in a separator, in "." or in "x\.." names a folder whose
// text must not stand for its parent.
TEST_F(FilesTest, AFolderNamedWithDotsOrAClosingSeparatorIsKeptByNoOtherText) {
    Put("A/B/f.txt", "f");
    for (const char* folder : {"D:\\A\\B\\", "D:\\A\\B\\.", "D:\\A\\B\\X\\.."}) {
        SCOPED_TRACE(folder);
        platform::files::ForgetListings();
        EXPECT_EQ(HostPathOf(folder).rfind(Host("A/B").string(), 0), 0u) << HostPathOf(folder);
        EXPECT_EQ(HostPathOf("D:\\A\\B\\F.TXT"), Host("A/B/f.txt").string());
    }
}

}  // namespace
