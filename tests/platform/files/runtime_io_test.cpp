// The C run-time's low-level calls: handles, reads and seeks, _stat, folders and deletion.
#include <direct.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "files_fixture.h"

// glibc's st_mtime is a macro for st_mtim.tv_sec; here st_mtime is the run-time's member.
#undef st_mtime

namespace {

using RuntimeTest = filestest::DriveTest;

// The numbers 0 to 4 are held back for the standard handles, so files start at 5. Both families of
// calls draw from the same table, which is why each can read or close what the other has opened.
TEST_P(RuntimeTest, HandlesAreTheLowestFreeNumbersAboveTheStandardOnes) {
    Put("A.TXT");
    const int first = _open("D:\\A.TXT", _O_RDONLY | _O_BINARY);
    const int second = _lopen("D:\\A.TXT", OF_READ);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6) << "one table for the run-time and KERNEL";
    ASSERT_EQ(_close(first), 0);
    // Handle 6 is still open here. Getting 5 and not 7 shows that the search starts from the
    // bottom of the table.
    EXPECT_EQ(_open("D:\\A.TXT", _O_RDONLY | _O_BINARY), 5) << "a freed number comes back first";
    char byte = 0;
    EXPECT_EQ(_read(second, &byte, 1), 1) << "_read on a handle from _lopen";
    EXPECT_EQ(_lclose(5), 0) << "_lclose on a handle from _open";
    EXPECT_EQ(_close(5), -1) << "closed twice";
    // Closing a number that is no longer open must set errno and leave the other handles alone.
    EXPECT_EQ(errno, EBADF);
    for (const int standard : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(_close(standard), -1) << "standard handle " << standard << " is not served";
    }
    // fcntl fails for a descriptor that is closed, so this shows that the refused _close(1) above
    // was not passed on to the descriptor with the same number on the host.
    EXPECT_NE(fcntl(1, F_GETFD), -1) << "the host's stdout stays open";
}

TEST_P(RuntimeTest, TheTableRunsOutAfter250Files) {
    Put("A.TXT");
    std::vector<int> handles;
    // The 300 attempts are more than the table can hold, so the loop is meant to end at the break.
    // Without a limit it would still stop, and the count below would fail.
    for (int i = 0; i < 300; ++i) {
        const int handle = _open("D:\\A.TXT", _O_RDONLY | _O_BINARY);
        if (handle < 0) {
            EXPECT_EQ(errno, EMFILE);
            break;
        }
        handles.push_back(handle);
    }
    ASSERT_EQ(handles.size(), 250u);
    // 250 handles counted from 5 end at 254.
    EXPECT_EQ(handles.back(), 254);
    // The files have to survive this reset, since the next open needs A.TXT again. Getting 5 shows
    // that the whole table is free.
    ResetKeepingFiles();
    EXPECT_EQ(_open("D:\\A.TXT", _O_RDONLY | _O_BINARY), 5) << "the reset closes every handle";
}

TEST_P(RuntimeTest, OpenRefusesWhatItDoesNotServe) {
    Put("A.TXT");
    Folder("DIR");
    MakeReadOnly("A.TXT");
    struct Case {
        const char* path;
        int flags;
        int error;
    };
    // The errors separate the reasons: a missing file or folder and a wildcard give ENOENT, a
    // folder or a refused write gives EACCES, and text mode gives EINVAL even though the file
    // itself could be read.
    const Case cases[] = {
        {"D:\\MISSING.TXT", _O_RDONLY | _O_BINARY, ENOENT},
        {"D:\\NOWHERE\\A.TXT", _O_RDONLY | _O_BINARY, ENOENT},
        {"D:\\DIR", _O_RDONLY | _O_BINARY, EACCES},
        {"D:\\A.TXT", _O_RDWR | _O_BINARY, EACCES},  // read-only, even for a privileged host user
        {"D:\\A.TXT", _O_RDONLY | _O_TEXT, EINVAL},
        {"D:\\*.TXT", _O_RDONLY | _O_BINARY, ENOENT},
    };
    for (const auto& c : cases) {
        // errno keeps its last value when a call does not set it, so without this line a case
        // could pass on the error of the case before it.
        errno = 0;
        EXPECT_EQ(_open(c.path, c.flags), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    EXPECT_EQ(_open(nullptr, _O_RDONLY), -1);
}

TEST_P(RuntimeTest, ReadsAndSeeksThroughTheFile) {
    Put("DATA.BIN", "0123456789");
    const int handle = _open("d:\\data.bin", _O_RDONLY | _O_BINARY);
    ASSERT_GE(handle, 0);
    char buffer[16] = {};
    // The file has ten bytes, so the end is offset 10, where a read returns 0 as a plain end of
    // file and not -1.
    EXPECT_EQ(_lseek(handle, 0, SEEK_END_), 10);
    EXPECT_EQ(_read(handle, buffer, sizeof buffer), 0) << "at the end";
    EXPECT_EQ(_lseek(handle, 3, SEEK_SET_), 3);
    EXPECT_EQ(_read(handle, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    // The read of four bytes from offset 3 left the position at 7, and two back from there is 5.
    EXPECT_EQ(_lseek(handle, -2, SEEK_CUR_), 5);
    EXPECT_EQ(_lseek(handle, -3, SEEK_END_), 7);
    EXPECT_EQ(_lseek(handle, -1, SEEK_SET_), -1) << "before the start";
    // Seeking by 0 from the current position only asks where it is. The answer 7 comes from the
    // last seek that worked.
    EXPECT_EQ(_lseek(handle, 0, SEEK_CUR_), 7) << "a refused seek leaves the position";
    EXPECT_EQ(_lseek(handle, 100, SEEK_SET_), 100) << "beyond the end is allowed";
    // The position 100 is valid but has no data behind it, so the read gives 0 bytes and no error.
    EXPECT_EQ(_read(handle, buffer, 4), 0);
    EXPECT_EQ(_lseek(handle, 0, 7), -1) << "no such origin";
    EXPECT_EQ(_close(handle), 0);
    EXPECT_EQ(_read(handle, buffer, 1), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(_lseek(handle, 0, SEEK_SET_), -1);
}

TEST_P(RuntimeTest, StatDescribesFilesAndFolders) {
    Put("FILE.TXT", "12345");
    Put("LOCKED.TXT");
    Folder("DIR");
    MakeReadOnly("LOCKED.TXT");

    struct _stat status {};
    ASSERT_EQ(_stat("D:\\file.txt", &status), 0);
    // Drives count from 0 for A: here, so D: is 3. _chdrive, used further down, counts from 1 and
    // calls the same drive 4.
    EXPECT_EQ(status.st_dev, 3) << "D:";
    EXPECT_EQ(status.st_mode, _S_IFREG | _S_IREAD | _S_IWRITE);
    EXPECT_EQ(status.st_size, 5);
    EXPECT_EQ(status.st_mtime % 2, 0) << "two-second steps, as MS-DOS keeps times";
    // Rounding down to an even second moves the time by one second at most, so an exact comparison
    // would fail for files written in an odd second.
    EXPECT_LE(std::abs(status.st_mtime - ModifiedTime("FILE.TXT")), 1);
    if (OnHost()) {
        // UTIME_OMIT leaves the access time as it is. The modification time is set to an odd
        // second and a half, and both the half and the odd second must go: 1700000001.5 becomes
        // 1700000000.
        const struct timespec odd[2] = {{0, UTIME_OMIT}, {1700000001, 500000000}};
        ASSERT_EQ(utimensat(AT_FDCWD, Host("FILE.TXT").c_str(), odd, 0), 0);
        ASSERT_EQ(_stat("D:\\file.txt", &status), 0);
        EXPECT_EQ(status.st_mtime, 1700000000) << "an odd host second goes down";
    }
    ASSERT_EQ(_stat("D:\\LOCKED.TXT", &status), 0);
    // The read-only attribute shows as a missing write bit; the type and the read bit stay.
    EXPECT_EQ(status.st_mode, _S_IFREG | _S_IREAD);
    // The root may be written with either slash, and a lone backslash means the root of the
    // current drive.
    for (const char* folder : {"D:\\DIR", "D:\\", "D:/", "\\"}) {
        ASSERT_EQ(_stat(folder, &status), 0) << folder;
        EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFDIR) << folder;
        EXPECT_EQ(status.st_mode & 0x4000, 0x4000) << folder;
    }
    // A trailing backslash past the root names nothing, as for the 16-bit run-time.
    for (const char* missing : {"D:\\NONE", "D:\\NONE\\X", "D:\\*.TXT", "Q:\\X", "D:\\DIR\\",
                                "D:\\DIR/", "D:\\FILE.TXT\\", "D:\\\\"}) {
        EXPECT_EQ(_stat(missing, &status), -1) << missing;
        EXPECT_EQ(errno, ENOENT) << missing;
    }
}

TEST_P(RuntimeTest, MakesAndRemovesFolders) {
    EXPECT_EQ(_mkdir("D:\\New Folder"), 0);
    EXPECT_TRUE(IsFolder("New Folder"));
    // The name is found without regard to case even where the host's file system would allow both
    // spellings side by side.
    EXPECT_EQ(_mkdir("D:\\NEW FOLDER"), -1) << "exists, whatever the case";
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(_mkdir("D:\\NONE\\X"), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_mkdir("D:\\"), -1);

    Put("Full/F.TXT");
    EXPECT_EQ(_rmdir("D:\\FULL"), -1) << "not empty";
    EXPECT_EQ(_chdrive(4), 0);
    // The folder is entered by its short name and then removed by its long one, so the check for
    // the current folder must compare the folders and not the spelling.
    EXPECT_EQ(_chdir("D:\\NEWFOL~1"), 0);
    EXPECT_EQ(_rmdir("D:\\New Folder"), -1) << "the current folder";
    // Going back to the root releases the folder; the same _rmdir that was refused just before now
    // works.
    EXPECT_EQ(_chdir("\\"), 0);
    EXPECT_EQ(_rmdir("D:\\New Folder"), 0);
    EXPECT_FALSE(Exists("New Folder"));
    EXPECT_EQ(_rmdir("D:\\FULL\\F.TXT"), -1) << "a file";
}

TEST_P(RuntimeTest, UnlinkDeletesFilesOnly) {
    Put("GONE.TXT");
    Put("LOCKED.TXT");
    Folder("DIR");
    // The attribute alone must protect the file. On a POSIX host, deleting depends on the rights
    // of the folder, so the host would not refuse this by itself.
    MakeReadOnly("LOCKED.TXT");
    EXPECT_EQ(_unlink("D:\\gone.txt"), 0);
    EXPECT_FALSE(Exists("GONE.TXT"));
    EXPECT_EQ(_unlink("D:\\GONE.TXT"), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_unlink("D:\\LOCKED.TXT"), -1) << "read-only";
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(Exists("LOCKED.TXT"));
    EXPECT_EQ(_unlink("D:\\DIR"), -1);
    EXPECT_TRUE(Exists("DIR"));
    // After the first deletion LOCKED.TXT is the one text file left, and the pattern must not be
    // expanded to it.
    EXPECT_EQ(_unlink("D:\\*.TXT"), -1) << "no wildcards";
    EXPECT_TRUE(Exists("LOCKED.TXT"));
}

TEST_P(RuntimeTest, HandlesShareTheFileAndOutliveItsName) {
    Put("A.TXT", "abc");
    const int reader = _open("D:\\A.TXT", _O_RDONLY | _O_BINARY);
    const HFILE writer = _lopen("D:\\A.TXT", OF_READWRITE);
    ASSERT_GE(reader, 0);
    ASSERT_NE(writer, HFILE_ERROR);
    EXPECT_EQ(_llseek(writer, 0, 2), 3);
    EXPECT_EQ(_lwrite(writer, "def", 3), 3u);
    char buffer[16] = {};
    // The reader was opened while the file had three bytes. It must see the three added since, so
    // they may not wait in the writer's gathered data.
    EXPECT_EQ(_read(reader, buffer, sizeof buffer), 6) << "one file behind both handles";
    EXPECT_EQ(std::string(buffer, 6), "abcdef");

    // Both handles are still open here. The name goes at once, so a new open fails, while the
    // content stays reachable through the old handles.
    ASSERT_EQ(_unlink("D:\\A.TXT"), 0);
    EXPECT_FALSE(Exists("A.TXT"));
    EXPECT_EQ(_open("D:\\A.TXT", _O_RDONLY | _O_BINARY), -1);
    EXPECT_EQ(_lwrite(writer, "g", 1), 1u) << "a deleted file lives on for its handles";
    EXPECT_EQ(_lseek(reader, 0, SEEK_SET_), 0);
    // The writer stood at offset 6, so its last byte makes seven in all. The reader had to go back
    // to the start to read them again.
    EXPECT_EQ(_read(reader, buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer, 7), "abcdefg");
    _close(reader);
    _lclose(writer);

    Put("B.TXT", "before");
    const int old = _open("D:\\B.TXT", _O_RDONLY | _O_BINARY);
    const HFILE emptied = _lcreat("D:\\B.TXT", 0);
    ASSERT_NE(emptied, HFILE_ERROR);
    // The older handle still stands at offset 0 and would read the six bytes of "before" if
    // _lcreat had put a new file in place of the old one.
    EXPECT_EQ(_read(old, buffer, sizeof buffer), 0)
        << "_lcreat empties the file the older handle reads";
    _close(old);
    _lclose(emptied);
}

// Without this line the TEST_P bodies above would have no drive to run on.
INSTANTIATE_FOR_BOTH_DRIVES(RuntimeTest);

}  // namespace
