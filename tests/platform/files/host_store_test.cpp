// What a host folder may hold that the file services must not write through or wait for:
// symbolic links that lead out of their folder, FIFOs and sockets, and the running archive's
// own files. Each case is a folder D: (the destination) beside a folder it must not reach.
#include <direct.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "platform/files/dos_environment.h"
#include "platform/files/dos_path.h"

namespace {

namespace fs = std::filesystem;
using filestest::FilesTest;

constexpr UINT kUintError = 0xFFFF;

// Interrupt 21h with a path in DS:DX: the carry flag, and CX.
struct DosResult {
    bool failed;
    uint16_t cx;
};

DosResult PathCall(uint16_t ax, const std::string& path, uint16_t cx = 0) {
    _REGS regs{};
    _SREGS segs{};
    regs.x.ax = ax;
    regs.x.cx = cx;
    segs.ds = _FP_SEG(path.c_str());
    regs.x.dx = _FP_OFF(path.c_str());
    _intdosx(&regs, &regs, &segs);
    return {regs.x.cflag != 0, regs.x.cx};
}

// 3Dh open for reading and 5701h set the date, as the extraction gives a file its date.
bool DateSet(const std::string& path) {
    _REGS regs{};
    _SREGS segs{};
    regs.x.ax = 0x3D00;
    segs.ds = _FP_SEG(path.c_str());
    regs.x.dx = _FP_OFF(path.c_str());
    _intdosx(&regs, &regs, &segs);
    if (regs.x.cflag) return false;
    const uint16_t handle = regs.x.ax;
    regs = {};
    regs.x.ax = 0x5701;
    regs.x.bx = handle;
    regs.x.cx = 0;
    regs.x.dx = (1 << 5) | 1;  // 1980-01-01
    _intdosx(&regs, &regs, &segs);
    const bool set = !regs.x.cflag;
    regs = {};
    regs.x.ax = 0x3E00;
    regs.x.bx = handle;
    _intdosx(&regs, &regs, &segs);
    return set;
}

bool Created(const std::string& path) {
    const HFILE file = _lcreat(path.c_str(), 0);
    if (file == HFILE_ERROR) return false;
    _lwrite(file, "neu", 3);
    _lclose(file);
    return true;
}

// What a file outside the destination is: its mode, its DOS attribute text, its bytes, its time.
struct Outside {
    mode_t mode;
    std::string stored;
    std::string content;
    time_t modified;
    bool operator==(const Outside&) const = default;
};

Outside Look(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    char text[64] = {};
    const ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", text, sizeof text - 1);
    std::string content;
    if (S_ISREG(status.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (S_ISDIR(status.st_mode)) {
        for (const auto& entry : fs::directory_iterator(path))
            content += entry.path().filename().string() + "\n";
    }
    return Outside{status.st_mode, length > 0 ? std::string(text, length) : std::string(), content,
                   status.st_mtime};
}

class HostEntriesTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        fs::create_directories(Dest());
        fs::create_directories(Out());
        platform::files::MapDrive('D', Dest().string());
    }
    fs::path Dest() const { return root_ / "Ziel"; }
    fs::path Out() const { return root_ / "draussen"; }

    // A file outside, read-only and hidden (where the file system takes the attribute).
    fs::path SecretFile() const {
        const fs::path file = Out() / "geheim.txt";
        std::ofstream(file) << "geheim";
        setxattr(file.c_str(), "user.DOSATTRIB", "0x22", 4, 0);
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
        return file;
    }
};

// Every call that could write, delete or change attributes through a link to a file outside the
// destination fails; the existence probe sees the link and does not read through it; the file
// behind keeps its mode, attributes, bytes and time.
TEST_F(HostEntriesTest, ALinkToAFileOutsideIsNeverWrittenThrough) {
    const fs::path secret = SecretFile();
    fs::create_symlink(secret, Dest() / "evil");
    const Outside before = Look(secret);
    const struct {
        const char* what;
        std::function<bool()> call;  // true when the call did what it asks
    } cases[] = {
        {"_lcreat", [] { return Created("D:\\evil"); }},
        {"_lcreat in upper case", [] { return Created("D:\\EVIL"); }},
        {"_unlink", [] { return _unlink("D:\\evil") == 0; }},
        {"4301h 0", [] { return !PathCall(0x4301, "D:\\evil", 0).failed; }},
        {"4301h archive", [] { return !PathCall(0x4301, "D:\\evil", 0x20).failed; }},
        {"7141h", [] { return !PathCall(0x7141, "D:\\evil").failed; }},
        {"_lopen for writing", [] { return _lopen("D:\\evil", OF_WRITE) != HFILE_ERROR; }},
        {"a date through a handle", [] { return DateSet("D:\\evil"); }},
        {"_mkdir", [] { return _mkdir("D:\\evil") == 0; }},
    };
    for (const auto& c : cases) EXPECT_FALSE(c.call()) << c.what;

    const HFILE probe = _lopen("D:\\evil", OF_READ);
    ASSERT_NE(probe, HFILE_ERROR) << "the probe sees an existing entry";
    char buffer[16];
    EXPECT_EQ(_lread(probe, buffer, sizeof buffer), 0u) << "and reads nothing through it";
    _lclose(probe);
    EXPECT_EQ(PathCall(0x4300, "D:\\evil").cx & 0x01, 0x01) << "an entry that cannot be written";
    EXPECT_TRUE(Look(secret) == before);
    EXPECT_TRUE(fs::is_symlink(Dest() / "evil")) << "the link stays";
}

// Nothing is made or found through a link to a folder outside, by its name or by a name that
// differs only in case.
TEST_F(HostEntriesTest, ALinkToAFolderOutsideIsNoWayOut) {
    fs::create_symlink(Out(), Dest() / "evil");
    const Outside before = Look(Out());
    const struct {
        const char* what;
        std::function<bool()> call;
    } cases[] = {
        {"a file by the link's name", [] { return Created("D:\\evil\\x.txt"); }},
        {"a file by the name in upper case", [] { return Created("D:\\EVIL\\y.txt"); }},
        {"a folder in it", [] { return _mkdir("D:\\evil\\sub") == 0; }},
        {"7139h in it", [] { return !PathCall(0x7139, "D:\\EVIL\\sub").failed; }},
        {"the folder made anew", [] { return _mkdir("D:\\evil") == 0; }},
        {"its attributes", [] { return !PathCall(0x4301, "D:\\evil", 0x02).failed; }},
        {"a search in it", [] { return !PathCall(0x4E00, "D:\\evil\\*.*", 0x16).failed; }},
        {"its current folder", [] { return _chdir("D:\\evil") == 0; }},
    };
    for (const auto& c : cases) EXPECT_FALSE(c.call()) << c.what;
    EXPECT_TRUE(Look(Out()) == before) << "nothing in the folder outside";
}

// A link that stays inside its folder works as what it names: a subfolder is passed through
// (by any case) and a file read. Nothing is written through a link even then; a link that leads
// up out of its folder, or nowhere, is no way through.
TEST_F(HostEntriesTest, ALinkInsideItsFolderIsFollowed) {
    fs::create_directories(Dest() / "sub");
    std::ofstream(Dest() / "sub" / "liesmich.txt") << "innen";
    fs::create_directory_symlink("sub", Dest() / "good");
    fs::create_symlink("sub/liesmich.txt", Dest() / "alias");
    fs::create_directory_symlink("..", Dest() / "sub" / "up");
    fs::create_symlink(Out() / "fehlt.txt", Dest() / "dangling");

    EXPECT_TRUE(Created("D:\\good\\z.txt"));
    EXPECT_TRUE(Created("D:\\GOOD\\Z2.TXT"));
    EXPECT_TRUE(fs::exists(Dest() / "sub" / "z.txt"));
    EXPECT_TRUE(fs::exists(Dest() / "sub" / "Z2.TXT"));
    const HFILE read = _lopen("D:\\alias", OF_READ);
    ASSERT_NE(read, HFILE_ERROR);
    char buffer[16] = {};
    EXPECT_EQ(_lread(read, buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "innen");
    _lclose(read);
    EXPECT_FALSE(Created("D:\\alias")) << "not written through";
    EXPECT_FALSE(DateSet("D:\\alias")) << "nor given a date";

    EXPECT_FALSE(Created("D:\\sub\\up\\w.txt")) << "up out of sub";
    EXPECT_FALSE(fs::exists(Dest() / "w.txt"));
    EXPECT_FALSE(Created("D:\\dangling"));
    EXPECT_FALSE(fs::exists(Out() / "fehlt.txt")) << "the target is never made";
}

// A FIFO or a socket of a member's name: the probe returns at once (nothing waits for a
// writer), reads nothing, and the entry cannot be written, deleted or given attributes.
TEST_F(HostEntriesTest, FifosAndSocketsAreEntriesThatCannotBeWritten) {
    ASSERT_EQ(mkfifo((Dest() / "pipe").c_str(), 0666), 0);
    // Bound by a name relative to the folder: a socket's path is short.
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "sock");
    fs::current_path(Dest());
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string name : {"pipe", "sock"}) {
        SCOPED_TRACE(name);
        const std::string dos = "D:\\" + name;
        const HFILE probe = _lopen(dos.c_str(), OF_READ);
        ASSERT_NE(probe, HFILE_ERROR) << "an existing entry";
        char buffer[4];
        EXPECT_EQ(_lread(probe, buffer, sizeof buffer), 0u);
        _lclose(probe);
        const int opened = _open(dos.c_str(), _O_RDONLY | _O_BINARY);
        EXPECT_GE(opened, 0) << "opened without waiting";
        _close(opened);
        EXPECT_FALSE(Created(dos));
        EXPECT_NE(_unlink(dos.c_str()), 0);
        EXPECT_TRUE(PathCall(0x4301, dos, 0).failed);
        EXPECT_EQ(PathCall(0x4300, dos).cx & 0x11, 0x01) << "read-only, no folder";
        struct stat status {};
        ASSERT_EQ(lstat((Dest() / name).c_str(), &status), 0);
        EXPECT_FALSE(S_ISREG(status.st_mode)) << "still what it was";
    }
    close(listening);
    EXPECT_EQ(_lopen("D:\\pipe", OF_READWRITE), HFILE_ERROR);
}

// The running archive and the volumes of its set beside it are in use: a member of such a name
// fails as a file in use does; other files, and new names that match the volumes' pattern, are
// written as ever. The archive is read by the name it was given.
TEST_F(HostEntriesTest, TheRunningArchiveAndItsVolumesAreInUse) {
    for (const char* name : {"SETUP.EXE", "SETUP2.EXE", "SETU9.EXE", "OTHER.EXE"})
        std::ofstream(Dest() / name) << name;
    platform::files::SetModulePath((Dest() / "SETUP.EXE").string());
    char module[260] = {};
    ASSERT_GT(GetModuleFileName(nullptr, module, sizeof module), 0);
    EXPECT_STREQ(module, "D:\\SETUP.EXE");
    for (const char* name : {"SETUP.EXE", "SETUP2.EXE", "SETU9.EXE"}) {
        SCOPED_TRACE(name);
        const std::string dos = std::string("D:\\") + name;
        EXPECT_FALSE(Created(dos));
        EXPECT_NE(_unlink(dos.c_str()), 0);
        EXPECT_TRUE(PathCall(0x4301, dos, 0).failed);
        EXPECT_TRUE(PathCall(0x7141, dos).failed);
        std::ifstream in(Dest() / name);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), name) << "unchanged";
    }
    EXPECT_TRUE(Created("D:\\OTHER.EXE"));
    EXPECT_TRUE(Created("D:\\SETUP3.EXE")) << "a new name harms no volume";
    const int archive = _open(module, _O_RDONLY | _O_BINARY);
    ASSERT_GE(archive, 0);
    char buffer[16] = {};
    EXPECT_EQ(_read(archive, buffer, sizeof buffer), 9);
    EXPECT_EQ(std::string(buffer, 9), "SETUP.EXE");
    _close(archive);
}

// A volume the program opened in another folder (the set on another disk) is in use too.
TEST_F(HostEntriesTest, AVolumeOpenedElsewhereIsInUse) {
    std::ofstream(Dest() / "SETUP.EXE") << "eins";
    fs::create_directories(root_ / "Diskette");
    std::ofstream(root_ / "Diskette" / "SETUP2.EXE") << "zwei";
    std::ofstream(root_ / "Diskette" / "LIESMICH.TXT") << "text";
    platform::files::MapDrive('A', (root_ / "Diskette").string());
    platform::files::SetModulePath((Dest() / "SETUP.EXE").string());
    char module[260] = {};
    ASSERT_GT(GetModuleFileName(nullptr, module, sizeof module), 0);
    for (const char* name : {"A:\\SETUP2.EXE", "A:\\LIESMICH.TXT"}) {
        const int volume = _open(name, _O_RDONLY | _O_BINARY);
        ASSERT_GE(volume, 0) << name;
        _close(volume);
    }
    EXPECT_FALSE(Created("A:\\SETUP2.EXE")) << "read as a volume";
    EXPECT_TRUE(Created("A:\\LIESMICH.TXT")) << "read, but of no volume's name";
}

// The name GetModuleFileName gives reaches the file that was started: files and folders with
// names like it that appear beside it, a fresh look at the folder, and a file another process
// puts in its place change nothing.
TEST_F(HostEntriesTest, TheModulesNameKeepsReachingTheStartedFile) {
    fs::create_directories(Dest() / "Lange Mappe");
    std::ofstream(Dest() / "Lange Mappe" / "setup archive.exe") << "gestartet";
    platform::files::SetModulePath((Dest() / "Lange Mappe" / "setup archive.exe").string());
    char module[260] = {};
    ASSERT_GT(GetModuleFileName(nullptr, module, sizeof module), 0);
    EXPECT_STREQ(module, "D:\\LANGEM~1\\SETUPA~1.EXE");

    fs::create_directories(Dest() / "Lange Ma");
    std::ofstream(Dest() / "Lange Mappe" / "setup a.exe") << "anderes";
    fs::create_directories(Dest() / "Lange Mappe" / "setup aa.exe");
    platform::files::ForgetListings();
    const fs::path stranger = Dest() / "fremd.exe";
    std::ofstream(stranger) << "fremd";
    fs::rename(stranger, Dest() / "Lange Mappe" / "setup archive.exe");

    const int archive = _open(module, _O_RDONLY | _O_BINARY);
    ASSERT_GE(archive, 0);
    char buffer[16] = {};
    EXPECT_EQ(_read(archive, buffer, sizeof buffer), 9);
    EXPECT_EQ(std::string(buffer, 9), "gestartet");
    _close(archive);
    EXPECT_EQ(platform::files::HostPathOf("D:\\LANGEM~1\\SETUPA~2.EXE"),
              (Dest() / "Lange Mappe" / "setup a.exe").string())
        << "the newcomers take other aliases";
    EXPECT_EQ(platform::files::HostPathOf("D:\\LANGEM~2"), (Dest() / "Lange Ma").string());
}

}  // namespace
