// What only a memory drive has: its control calls, its size, its current folder apart from the
// host's, and that it makes no system call.
#include <direct.h>
#include <dos.h>
#include <gtest/gtest.h>
#include <io.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files_fixture.h"

namespace {

using filestest::FilesTest;
using platform::files::ClearMemoryDrive;
using platform::files::ListMemoryDrive;
using platform::files::MapMemoryDrive;
using platform::files::PutMemoryFile;
using platform::files::PutMemoryFolder;
using platform::files::ReadMemoryFile;

// Exercises a drive held in memory from two sides: the control calls put, list, read and clear its
// content with forward slashes and exact names, while the DOS calls reach the same content through
// M: paths without regard to case. Small helpers turn content, listing and current folder into
// strings, with a marker text for failure, so that they compare directly. The last test runs one
// long sequence of calls twice, first normally and then in a child process that the kernel kills
// at a file system call. That sequence needs M: mapped, empty and current, and it clears the drive
// at its end so that it can run again.
std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
}

// Keeps the order of the listing and does not sort, because the tests check that order too.
std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const auto& entry : ListMemoryDrive('M')) paths.push_back(entry.path);
    return paths;
}

std::string Cwd() {
    char buffer[_MAX_PATH];
    return _getcwd(buffer, sizeof buffer) ? buffer : "(failed)";
}

TEST_F(FilesTest, MemoryDriveControlCallsPutListReadAndClear) {
    EXPECT_FALSE(PutMemoryFile('M', "A.TXT", "a")) << "M: is not mapped";
    EXPECT_FALSE(PutMemoryFile('D', "A.TXT", "a")) << "D: shows a host folder";
    EXPECT_TRUE(ListMemoryDrive('D').empty());
    // The lower-case letter names the same drive as the 'M' used from here on.
    MapMemoryDrive('m');

    // The folders on the way need not exist: Sub and Sub/Deeper are made by this put and show up
    // in the listing below.
    ASSERT_TRUE(PutMemoryFile('M', "Sub/Deeper/File.txt", "12345"));
    ASSERT_TRUE(PutMemoryFile('M', "b.txt", ""));
    // Names put this way differ by case, so this is a second file beside b.txt and not a
    // replacement.
    ASSERT_TRUE(PutMemoryFile('M', "B.TXT", "upper"));
    // Doubled and trailing slashes add no nameless folders.
    ASSERT_TRUE(PutMemoryFolder('M', "Empty//Folder/"));
    // Byte order puts capitals first: 'B' is 0x42 and 'b' is 0x62, so b.txt comes last, after Sub.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"B.TXT", "Empty", "Empty/Folder", "Sub",
                                                 "Sub/Deeper", "Sub/Deeper/File.txt", "b.txt"}))
        << "each folder before its entries, in byte order";
    // The indexes follow the order just checked: 1 is the folder Empty, 5 is Sub/Deeper/File.txt.
    const auto entries = ListMemoryDrive('M');
    EXPECT_TRUE(entries[1].folder);
    EXPECT_EQ(entries[1].attributes, 0x10);
    EXPECT_FALSE(entries[5].folder);
    EXPECT_EQ(entries[5].size, 5u);
    EXPECT_EQ(entries[5].attributes, 0x20) << "a file put on the drive counts as archive";
    // An MS-DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day
    // below, so this is 1 January 2024.
    EXPECT_GE(entries[5].date, (44 << 9) | (1 << 5) | 1) << "modified now, after 2024";

    struct Refusal {
        const char* what;
        bool put;
    };
    // The puts run while the array is filled, before the loop looks at their results. The count
    // after the loop therefore covers all of them.
    const Refusal refusals[] = {
        {"a file on the way", PutMemoryFile('M', "b.txt/x", "x")},
        {"a folder of the name", PutMemoryFile('M', "Sub", "x")},
        {"no name at all", PutMemoryFile('M', "", "x")},
        {"a dot-dot", PutMemoryFile('M', "Sub/../x", "x")},
        {"a folder over a file", PutMemoryFolder('M', "b.txt")},
    };
    for (const auto& r : refusals) EXPECT_FALSE(r.put) << r.what;
    EXPECT_EQ(Paths().size(), 7u) << "a refused put leaves nothing behind";

    EXPECT_EQ(Text(ReadMemoryFile('M', "Sub/Deeper/File.txt")), "12345");
    EXPECT_EQ(Text(ReadMemoryFile('M', "sub/deeper/file.txt")), "(none)") << "names as stored";
    EXPECT_EQ(Text(ReadMemoryFile('M', "Sub")), "(none)") << "a folder";
    ASSERT_TRUE(PutMemoryFile('M', "Sub/Deeper/File.txt", "new"));
    EXPECT_EQ(Text(ReadMemoryFile('M', "Sub/Deeper/File.txt")), "new") << "a put replaces a file";

    // Drive numbers start at 1 for A:, so 13 is M:.
    ASSERT_EQ(_chdrive(13), 0);
    ASSERT_EQ(_chdir("SUB\\DEEPER"), 0);
    // This removes the folder that is current, which is why the current folder has to move.
    ClearMemoryDrive('M');
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(Cwd(), "M:\\") << "the root is the current folder again";
    ASSERT_TRUE(PutMemoryFile('M', "A.TXT", "a"));
    MapMemoryDrive('M');
    EXPECT_TRUE(Paths().empty()) << "mapped again, the drive is empty";
    platform::files::UnmapDrive('M');
    EXPECT_FALSE(PutMemoryFile('M', "A.TXT", "a"));
    // Mapped once more so that the refusal below comes from the reset and not from the unmapping
    // above.
    MapMemoryDrive('M');
    platform::files::ResetForTests();
    EXPECT_FALSE(PutMemoryFile('M', "A.TXT", "a")) << "the reset drops memory drives";
}

TEST_F(FilesTest, MemoryDriveIsADiskOfItsOwnSize) {
    // A drive of 100 bytes; the steps below keep account of them, so their order matters.
    MapMemoryDrive('M', 100);
    const std::string sixty(60, 'x');
    HFILE file = _lcreat("M:\\A.BIN", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, sixty.data(), 60), 60u);
    // 60 of the 100 bytes are taken, so 40 of these 60 fit.
    EXPECT_EQ(_lwrite(file, sixty.data(), 60), 40u) << "the disk fills up";
    EXPECT_EQ(_lwrite(file, sixty.data(), 60), 0u) << "a full disk is no error, only no bytes";
    EXPECT_EQ(_llseek(file, 10, 0), 10);
    EXPECT_EQ(_lwrite(file, "over", 4), 4u) << "writing over bytes it holds takes no space";
    _lclose(file);
    EXPECT_FALSE(PutMemoryFile('M', "B.BIN", "b")) << "no room for a put either";

    // Gives back all 100 bytes for the gap checks.
    ASSERT_EQ(_unlink("M:\\A.BIN"), 0);
    file = _lcreat("M:\\GAP.BIN", 0);
    EXPECT_EQ(_llseek(file, 200, 0), 200) << "a seek past the end takes no space";
    // A byte at position 200 would need the 200 bytes before it as well, more than the drive has,
    // so nothing is written.
    EXPECT_EQ(_lwrite(file, "x", 1), 0u) << "the gap up to a write takes space, as on a FAT disk";
    EXPECT_EQ(_llseek(file, 50, 0), 50);
    EXPECT_EQ(_lwrite(file, "end", 3), 3u);
    _lclose(file);
    const auto gap = ReadMemoryFile('M', "GAP.BIN");
    ASSERT_TRUE(gap.has_value());
    // 50 bytes of gap and 3 written. The size also shows that the failed write at 200 did not
    // lengthen the file.
    EXPECT_EQ(gap->size(), 53u);
    EXPECT_EQ(std::string(gap->begin(), gap->begin() + 50), std::string(50, '\0'))
        << "the gap reads as zeros";

    const int open = _open("M:\\GAP.BIN", _O_RDONLY | _O_BINARY);
    ASSERT_EQ(_unlink("M:\\GAP.BIN"), 0);
    // The deleted file still holds its 53 bytes, which leaves 47, too few for 60.
    EXPECT_FALSE(PutMemoryFile('M', "FULL.BIN", std::string(60, 'f')))
        << "a deleted file keeps its space while a handle holds it";
    char end[3];
    EXPECT_EQ(_lseek(open, 50, SEEK_SET_), 50);
    EXPECT_EQ(_read(open, end, 3), 3);
    EXPECT_EQ(std::string(end, 3), "end");
    _close(open);
    // Takes exactly the whole drive, so it succeeds only if all 53 bytes came back.
    EXPECT_TRUE(PutMemoryFile('M', "FULL.BIN", std::string(100, 'f')))
        << "closed, its space comes back";
    EXPECT_EQ(_lcreat("M:\\MORE.BIN", 0) >= 0, true) << "an empty file takes no space";
}

TEST_F(FilesTest, MemoryDriveKeepsItsCurrentFolderApartFromTheHosts) {
    Folder("Sub");
    MapMemoryDrive('M');
    ASSERT_TRUE(PutMemoryFolder('M', "Work"));
    ASSERT_TRUE(PutMemoryFile('M', "Work/Here.txt", "here"));
    ASSERT_EQ(_chdrive(4), 0);
    ASSERT_EQ(_chdir("D:\\Sub"), 0);
    // Changing the folder on a host drive moves the process's own working folder; this remembers
    // it to show that M: does not.
    const auto hostFolder = std::filesystem::current_path();
    EXPECT_EQ(hostFolder, root_ / "Sub");

    ASSERT_EQ(_chdrive(13), 0);
    ASSERT_EQ(_chdir("WORK"), 0);
    EXPECT_EQ(Cwd(), "M:\\Work");
    EXPECT_EQ(std::filesystem::current_path(), hostFolder) << "the host works where it did";
    const int handle = _open("HERE.TXT", _O_RDONLY | _O_BINARY);
    EXPECT_GE(handle, 0) << "relative to M:'s folder";
    _close(handle);
    ASSERT_EQ(_chdrive(4), 0);
    EXPECT_EQ(Cwd(), "D:\\Sub");
    // The path leads back to WORK through "..", so the refusal must rest on the resolved folder,
    // not on its spelling. Each drive has its own current folder, so M:'s counts while D: is
    // current.
    EXPECT_EQ(_rmdir("M:\\Work\\..\\WORK"), -1) << "M:'s current folder, though M: is not current";
    EXPECT_EQ(platform::files::HostPathOf("M:\\Work"), "") << "no host path";
    // The result has the stored spelling and forward slashes, the form the control calls take.
    EXPECT_EQ(platform::files::DrivePathOf("m:\\work\\here.txt").value_or("(none)"),
              "Work/Here.txt");
    ASSERT_EQ(_chdrive(13), 0);
    EXPECT_EQ(Cwd(), "M:\\Work");
}

// Every call the program makes on files, on M:. Returns the number of the first step that did
// not do what it should, or 0.
int UseEveryCall() {
    // M: must be mapped, empty and the current drive, since some steps below use relative names.
    // The step numbers serve as the child's exit code, so they must stay below the 100 used there
    // for a filter that could not be set.
    if (!PutMemoryFile('M', "SETUP.EXE", std::string(600, 's')) ||
        !PutMemoryFile('M', "SETUP2.EXE", "2"))
        return 1;
    int handle = _open("M:\\SETUP.EXE", _O_RDONLY | _O_BINARY);
    char buffer[16];
    if (handle < 0 || _lseek(handle, 0x1E0, SEEK_SET_) != 0x1E0 || _read(handle, buffer, 2) != 2 ||
        _close(handle) != 0)
        return 2;
    _DOSFINDDATA dta{};
    _REGS regs{};
    _SREGS segs{};
    // Function 1Ah sets the transfer area to which the searches below write their finds, so it
    // must come before them.
    regs.h.ah = 0x1A;
    segs.ds = _FP_SEG(&dta);
    regs.x.dx = _FP_OFF(&dta);
    _intdosx(&regs, &regs, &segs);
    const char pattern[] = "SETU*.EXE";
    int found = 0;
    regs.h.ah = 0x4E;
    // The attributes a find may carry: read-only, hidden, system and archive.
    regs.x.cx = 0x27;
    segs.ds = _FP_SEG(pattern);
    regs.x.dx = _FP_OFF(pattern);
    // The first call is find-first (4Eh); the body then switches to find-next (4Fh) until the
    // carry flag reports the end. The registers are input and output at once, so the function
    // number is loaded again on each pass.
    for (_intdosx(&regs, &regs, &segs); !regs.x.cflag; _intdosx(&regs, &regs, &segs)) {
        ++found;
        regs.h.ah = 0x4F;
    }
    if (found != 2) return 3;
    const char folder[] = "M:\\Long Folder Name";
    regs.x.ax = 0x7139;
    segs.ds = _FP_SEG(folder);
    regs.x.dx = _FP_OFF(folder);
    _intdosx(&regs, &regs, &segs);
    if (regs.x.cflag || _mkdir("M:\\DEST") != 0 || _chdir("M:\\DEST") != 0) return 4;
    const HFILE out = _lcreat("Out File.txt", 0);
    if (out == HFILE_ERROR || _lwrite(out, "data", 4) != 4 || _llseek(out, 0, 0) != 0 ||
        _lread(out, buffer, 4) != 4)
        return 5;
    regs.x.ax = 0x5701;
    regs.x.bx = static_cast<uint16_t>(out);
    regs.x.cx = 0;
    // 15 July 2024, packed as years since 1980, month and day; CX = 0 is midnight. The handle has
    // to be open still, as this function works on handles.
    regs.x.dx = (44 << 9) | (7 << 5) | 15;
    _intdosx(&regs, &regs, &segs);
    if (regs.x.cflag || _lclose(out) != 0) return 6;
    const char outPath[] = "M:\\DEST\\Out File.txt";
    regs.x.ax = 0x4301;
    // Archive and read-only; the file is made writable again before it is deleted.
    regs.x.cx = 0x21;
    segs.ds = _FP_SEG(outPath);
    regs.x.dx = _FP_OFF(outPath);
    _intdosx(&regs, &regs, &segs);
    struct _stat status {};
    if (regs.x.cflag || _stat(outPath, &status) != 0 || status.st_size != 4) return 7;
    char shortName[260];
    regs.x.ax = 0x7160;
    // CX = 1 asks for the short form of the path: "Out File" loses its space and keeps six
    // characters, giving OUTFIL~1.
    regs.x.cx = 1;
    segs.ds = _FP_SEG(outPath);
    regs.x.si = _FP_OFF(outPath);
    segs.es = _FP_SEG(shortName);
    regs.x.di = _FP_OFF(shortName);
    _intdosx(&regs, &regs, &segs);
    if (regs.x.cflag || std::strcmp(shortName, "M:\\DEST\\OUTFIL~1.TXT") != 0) return 8;
    regs.x.ax = 0x4301;
    regs.x.cx = 0x20;
    segs.ds = _FP_SEG(outPath);
    regs.x.dx = _FP_OFF(outPath);
    _intdosx(&regs, &regs, &segs);
    // The long-name delete takes its path from DS:DX, still set from the attribute call; SI = 0
    // allows no wildcards.
    regs.x.ax = 0x7141;
    regs.x.si = 0;
    _intdosx(&regs, &regs, &segs);
    // Going to the root must come before the removal of DEST, as a current folder cannot be
    // removed.
    if (regs.x.cflag || _getdrive() != 13 || Cwd() != "M:\\DEST" || _chdir("\\") != 0) return 9;
    if (_unlink("M:\\SETUP2.EXE") != 0 || _rmdir("M:\\DEST") != 0) return 10;
    // SETUP.EXE and the folder with the long name remain.
    if (ListMemoryDrive('M').size() != 2 || !ReadMemoryFile('M', "SETUP.EXE")) return 11;
    ClearMemoryDrive('M');
    return 0;
}

// Kills the process at any system call that reaches a file, a folder or the working folder.
bool ForbidFileSystemCalls() {
    // The first group exists only on architectures that still have the older calls, hence the test
    // for __NR_open. With write forbidden too, the child cannot print and reports through its exit
    // code alone.
    const int forbidden[] = {
#define FORBID(name) __NR_##name,
#ifdef __NR_open
        FORBID(open) FORBID(stat) FORBID(lstat) FORBID(access) FORBID(getdents) FORBID(mkdir)
            FORBID(rmdir) FORBID(unlink) FORBID(rename) FORBID(chmod) FORBID(readlink)
                FORBID(utimes) FORBID(creat)
#endif
                    FORBID(openat) FORBID(newfstatat) FORBID(fstat) FORBID(statx) FORBID(faccessat)
                        FORBID(getdents64) FORBID(mkdirat) FORBID(unlinkat) FORBID(renameat)
                            FORBID(chdir) FORBID(fchdir) FORBID(getcwd) FORBID(lseek) FORBID(read)
                                FORBID(write) FORBID(pread64) FORBID(pwrite64) FORBID(close)
                                    FORBID(readlinkat) FORBID(fchmod) FORBID(fchmodat)
                                        FORBID(utimensat) FORBID(setxattr) FORBID(lsetxattr)
                                            FORBID(fsetxattr) FORBID(getxattr) FORBID(lgetxattr)
                                                FORBID(fgetxattr) FORBID(removexattr)
                                                    FORBID(truncate) FORBID(ftruncate)
#undef FORBID
    };
    std::vector<sock_filter> program;
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (const int number : forbidden) {
        // A match goes on to the kill that follows; any other number jumps over that one
        // instruction to the next comparison. A number that matches nothing reaches the final
        // allow.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // The order is required: a process without privileges may install a filter only after giving
    // up new privileges.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

TEST_F(FilesTest, MemoryDriveMakesNoSystemCall) {
    MapMemoryDrive('M');
    ASSERT_EQ(_chdrive(13), 0) << "leaving a host drive asks the host where it stood";
    int status = 0;
    {
        // The C library's mktime (behind _stat) looks at /etc/localtime for a changed zone on
        // every call unless TZ names the zone; naming it leaves only the layer's own calls.
        filestest::ScopedVariable zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        ASSERT_EQ(UseEveryCall(), 0) << "once outside the filter, so that the C library is ready";
        // A filter cannot be taken off again, so it goes into a child and the test process stays
        // unrestricted.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!ForbidFileSystemCalls()) _exit(100);
            // _exit skips the exit handlers and the flushing of buffers, which could write and be
            // killed by the filter.
            _exit(UseEveryCall());
        }
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    // The zone variable has been restored at the end of the block, so the C library has to read it
    // again.
    tzset();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 100) GTEST_SKIP() << "no seccomp filters here";
    EXPECT_FALSE(WIFSIGNALED(status))
        << "killed by signal " << WTERMSIG(status) << " (SIGSYS: a file system call)";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "step " << WEXITSTATUS(status) << " failed";
}

}  // namespace
