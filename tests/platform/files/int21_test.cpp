// Interrupt 21h through _intdosx: far pointers, find first/next, attributes, file times, open
// and close, and the long-file-name functions.
#include <direct.h>
#include <dos.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "platform/files/selectors.h"

namespace {

using filestest::DriveTest;
using filestest::FilesTest;
using Int21Test = DriveTest;

// Requests are built in a Call, sent through _intdosx and judged by the Result's carry flag, AX
// and other registers, often next to the state of the host files. Pointers travel as selector and
// offset pairs, which the platform layer turns back into addresses. Find first and find next
// answer in the DTA that function 1Ah set last, so that call has to come before them. Cases that
// need extended attributes are left out where the file system refuses them, and a skip is reported
// after the remaining checks have run. The TEST_P tests run once per drive kind through the two
// lines at the end.
struct Result {
    _REGS regs;
    _SREGS segs;
    bool Failed() const { return regs.x.cflag != 0; }
    uint16_t Ax() const { return regs.x.ax; }
};

// Setters return the object, so a request reads as one chain. Registers that no setter touches are
// zero, and some tests rely on that: a delete without Si() runs with SI=0. The members stay public
// so that a test can spoil one register after a setter has filled it.
struct Call {
    _REGS regs{};
    _SREGS segs{};

    // AX carries the function in its high byte and the subfunction in its low byte: 0x4301 is
    // AH=43h, AL=01h.
    explicit Call(uint16_t ax) { regs.x.ax = ax; }
    // Taking the segment enters the pointer into the bounded selector table. Entries are reused
    // after enough other pointers, so a Call should be run soon after it is set up.
    Call& DsDx(const void* pointer) {
        segs.ds = _FP_SEG(pointer);
        regs.x.dx = _FP_OFF(pointer);
        return *this;
    }
    Call& DsSi(const void* pointer) {
        segs.ds = _FP_SEG(pointer);
        regs.x.si = _FP_OFF(pointer);
        return *this;
    }
    Call& EsDi(const void* pointer) {
        segs.es = _FP_SEG(pointer);
        regs.x.di = _FP_OFF(pointer);
        return *this;
    }
    // The comma operator stores the value first and then yields *this, which keeps the chain
    // going.
    Call& Bx(uint16_t value) { return regs.x.bx = value, *this; }
    Call& Cx(uint16_t value) { return regs.x.cx = value, *this; }
    Call& Dx(uint16_t value) { return regs.x.dx = value, *this; }
    Call& Si(uint16_t value) { return regs.x.si = value, *this; }
    // _intdosx returns AX as well as storing it, and every call made here checks that the two
    // agree.
    Result Run() {
        Result result{};
        // The segment registers are input and output in one structure, so they are copied in
        // before the call. The Call keeps its own selectors unchanged.
        result.segs = segs;
        const int ax = _intdosx(&regs, &result.regs, &result.segs);
        EXPECT_EQ(ax, result.regs.x.ax);
        return result;
    }
};

// Probes by writing the attribute and taking it off again. A value the file already had would be
// lost, so this has to run before a test stores one it still needs.
bool TakesExtendedAttributes(const std::filesystem::path& file) {
    if (setxattr(file.c_str(), "user.DOSATTRIB", "0x20", 4, 0) != 0) return false;
    removexattr(file.c_str(), "user.DOSATTRIB");
    return true;
}

// getxattr returns a length and adds no terminator, so the string is built from that length. A
// failure of any kind, be it an absent attribute or a value longer than the buffer, reads as
// "(none)".
std::string StoredAttributes(const std::filesystem::path& file) {
    char text[32];
    const ssize_t length = getxattr(file.c_str(), "user.DOSATTRIB", text, sizeof text);
    return length < 0 ? "(none)" : std::string(text, static_cast<size_t>(length));
}

// Sets TZ for the lifetime of the object.
class FixedZone {
public:
    explicit FixedZone(const char* zone) : zone_(std::in_place, "TZ", zone) { tzset(); }
    // TZ goes back before tzset reads it again, so that later tests see the host's zone.
    ~FixedZone() {
        zone_.reset();
        tzset();
    }

private:
    // Optional, so that the destructor can end the variable's scope early. A plain member would be
    // destroyed only after the destructor's body, when tzset had already read the old value.
    std::optional<filestest::ScopedVariable> zone_;
};

TEST(Selectors, SplitPointersIntoSelectorsOfTheTable) {
    // An empty table makes the selector numbers below predictable: the first pointer gets 0x0107
    // and the next one 8 more, 0x010F.
    platform::files::ResetForTests();
    char a[4];
    char b[4];
    const uint16_t selectorA = _FP_SEG(a);
    EXPECT_EQ(selectorA, 0x0107);
    EXPECT_EQ(_FP_SEG(b), 0x010F);
    EXPECT_EQ(_FP_SEG(a), selectorA) << "the same base, the same selector";
    EXPECT_EQ(_FP_OFF(a), 0);
    EXPECT_EQ(platform::files::ResolveFarPointer(selectorA, 2), a + 2);

    std::vector<char> many(1000);
    std::set<uint16_t> seen;
    for (char& c : many) {
        const uint16_t selector = _FP_SEG(&c);
        EXPECT_EQ((selector - 0x0107) % 8, 0) << selector;
        seen.insert(selector);
        // Resolved right after it is handed out, because a later pointer may take over the same
        // entry. With 1000 addresses and at most 256 selectors, many of the early ones no longer
        // resolve to their first address once the loop ends.
        EXPECT_EQ(platform::files::ResolveFarPointer(selector, 0), &c) << "fresh selectors resolve";
    }
    EXPECT_LE(seen.size(), 256u) << "the table is bounded and reuses its entries";
    EXPECT_EQ(_FP_SEG(nullptr), 0);
}

TEST_F(FilesTest, UnknownSelectorsFailTheCallCleanly) {
    Put("A.TXT");
    char path[] = "D:\\A.TXT";
    // 0x0000, 0x0100 and 0x0108 do not fit the pattern 0x0107 plus a multiple of 8. 0x8FFF and
    // 0xFFFF fit it, but lie far above 0x08FF, where 256 entries counted up from 0x0107 would end.
    for (const uint16_t selector : {0x0000, 0x0100, 0x0108, 0x8FFF, 0xFFFF}) {
        Call open(0x3D00);
        open.DsDx(path);
        // Replaced after DsDx has set it, so that the path and offset are good and the selector is
        // the only thing wrong.
        open.segs.ds = selector;
        const Result result = open.Run();
        EXPECT_TRUE(result.Failed()) << selector;
        EXPECT_EQ(result.Ax(), 9) << selector;
    }
    char out[260];
    Call name(0x7160);
    name.DsSi(path).EsDi(out).Cx(1);
    name.segs.es = 0x0100;
    EXPECT_EQ(name.Run().Ax(), 9) << "an unknown output buffer";
    EXPECT_EQ(Call(0x9900).Run().Ax(), 1) << "no such function";
    // Without registers to write to, the error can show only in the return value.
    EXPECT_EQ(_intdosx(nullptr, nullptr, nullptr), 1);
}

TEST_F(FilesTest, TheDtaIsSetAndGot) {
    _DOSFINDDATA dta{};
    EXPECT_FALSE(Call(0x1A00).DsDx(&dta).Run().Failed());
    const Result got = Call(0x2F00).Run();
    // Function 2Fh answers in ES:BX. The selector may differ from the one passed in, so the
    // resolved address is compared.
    EXPECT_EQ(platform::files::ResolveFarPointer(got.segs.es, got.regs.x.bx), &dta);
}

class FindTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        Put("SETUP.EXE", "first");
        Put("SETUP2.EXE", "second volume");
        Put("SETUP3.EXE");
        // Found under the alias SETUPL~1.EXE: the spaces go, six letters of the stem stay, and ~1
        // follows.
        Put("Setup Long Name.exe");
        Put("readme.txt");
        Folder("SETUPDIR.EXE");
        Put("SUB/INNER.TXT");
        // False where the file system cannot store the hidden mark; the tests then drop the cases
        // that depend on it.
        hidden_ = MakeHidden("SETUP3.EXE");
        // Set last, so that each test of this fixture starts with dta_ as the current DTA. Find
        // reads its names from there and works only while that holds.
        ASSERT_FALSE(Call(0x1A00).DsDx(&dta_).Run().Failed());
    }

    // Every name find first / find next returns for the pattern and mask.
    std::vector<std::string> Find(const char* pattern, uint16_t mask, uint16_t* error = nullptr) {
        std::vector<std::string> names;
        Result result = Call(0x4E00).DsDx(pattern).Cx(mask).Run();
        while (!result.Failed()) {
            // Copied at once, since the next 4Fh call writes its result over the same DTA.
            names.emplace_back(dta_.name);
            result = Call(0x4F00).Run();
        }
        // The AX of the call that ended the loop: 18 after the last match, or the reason why find
        // first failed.
        if (error) *error = result.Ax();
        return names;
    }

    _DOSFINDDATA dta_{};
    bool hidden_ = false;
};

TEST_P(FindTest, FindsShortNamesByPatternAndMask) {
    using Names = std::vector<std::string>;
    // The mask bits are 0x01 read-only, 0x02 hidden, 0x04 system, 0x08 volume label, 0x10 folder
    // and 0x20 archive. Mask 0x27 lets in the hidden SETUP3.EXE, 0x37 adds the folder
    // SETUPDIR.EXE, and 0x00 leaves out both. The names are compared in order, so the order of the
    // results is tested too.
    struct Case {
        const char* pattern;
        uint16_t mask;
        Names names;
    };
    const Case cases[] = {
        {"D:\\SETU*.EXE", 0x27, {"SETUP.EXE", "SETUP2.EXE", "SETUP3.EXE", "SETUPL~1.EXE"}},
        {"D:\\SETU*.EXE",
         0x37,
         {"SETUP.EXE", "SETUP2.EXE", "SETUP3.EXE", "SETUPDIR.EXE", "SETUPL~1.EXE"}},
        {"D:\\S*.*", 0x00, {"SETUP.EXE", "SETUP2.EXE", "SETUPL~1.EXE"}},
        {"D:\\SETUP?.EXE", 0x27, {"SETUP.EXE", "SETUP2.EXE", "SETUP3.EXE"}},
        {"d:\\readme.*", 0x00, {"README.TXT"}},
        {"D:\\setuplong.exe", 0x00, {}},
        {"D:\\SETUPL~1.EXE", 0x00, {"SETUPL~1.EXE"}},
        {"D:\\SUB\\*.*", 0x10, {".", "..", "INNER.TXT"}},
        {"D:\\*", 0x10, {"SUB"}},  // a pattern without '.' finds only names without extension
        {"D:\\*.*", 0x08, {}},     // no volume labels
    };
    for (const auto& c : cases) {
        if (!hidden_ && c.mask == 0) continue;  // SETUP3.EXE is not hidden here
        EXPECT_EQ(Find(c.pattern, c.mask), c.names) << c.pattern << " mask " << c.mask;
    }
    // Skipped at the end only, so that the cases with a nonzero mask are still checked.
    if (!hidden_) GTEST_SKIP() << "the file system refuses extended attributes: no hidden files";
}

TEST_P(FindTest, FillsTheDtaAndSearchesTheCurrentFolder) {
    const time_t modified = ModifiedTime("SETUP2.EXE");
    // Drives count from 1 here, so 4 is D:, and the pattern without a drive below is searched
    // there.
    ASSERT_EQ(_chdrive(4), 0);
    ASSERT_FALSE(Call(0x4E00).DsDx("SETUP2.*").Cx(0x27).Run().Failed());
    EXPECT_STREQ(dta_.name, "SETUP2.EXE");
    EXPECT_EQ(uint32_t{dta_.size}, 13u);  // copies: the DTA is packed
    EXPECT_EQ(int{dta_.attrib}, 0x20) << "a file made outside counts as archive";
    const struct tm* local = localtime(&modified);
    // The year counts from 1980 in bits 9 to 15, while tm_year counts from 1900, hence the 80. The
    // month is 1 to 12 here but 0 to 11 in tm. For 15 July 2024 this gives (44 << 9) | (7 << 5) |
    // 15 = 0x58EF.
    EXPECT_EQ(int{dta_.wr_date},
              ((local->tm_year - 80) << 9) | ((local->tm_mon + 1) << 5) | local->tm_mday);
    // Five bits are left for the seconds, so they are kept in steps of two: 57 becomes 28, which
    // reads back as 56.
    EXPECT_EQ(int{dta_.wr_time},
              (local->tm_hour << 11) | (local->tm_min << 5) | (local->tm_sec / 2));
    EXPECT_EQ(Call(0x4F00).Run().Ax(), 18) << "no more files";

    ASSERT_EQ(_chdir("SUB"), 0);
    EXPECT_EQ(Find("*.TXT", 0x27), std::vector<std::string>{"INNER.TXT"});
    EXPECT_EQ(Find("D:*.TXT", 0x27), std::vector<std::string>{"INNER.TXT"}) << "the drive's folder";
}

TEST_P(FindTest, ReportsNoMoreFilesAndMissingFolders) {
    uint16_t error = 0;
    // Two kinds of failure are told apart: a folder that exists but holds no match gives 18, while
    // a missing folder, a file used as a folder and drive Q: give 3.
    EXPECT_TRUE(Find("D:\\*.ZIP", 0x27, &error).empty());
    EXPECT_EQ(error, 18);
    EXPECT_TRUE(Find("D:\\NONE\\*.*", 0x27, &error).empty());
    EXPECT_EQ(error, 3);
    EXPECT_TRUE(Find("D:\\README.TXT\\*.*", 0x27, &error).empty());
    EXPECT_EQ(error, 3);
    EXPECT_TRUE(Find("Q:\\*.*", 0x27, &error).empty());
    EXPECT_EQ(error, 3);
}

TEST_P(FindTest, EachDtaCarriesItsOwnSearch) {
    _DOSFINDDATA other{};
    ASSERT_FALSE(Call(0x4E00).DsDx("D:\\SETUP?.EXE").Cx(0x27).Run().Failed());
    // From here on find first and find next write to other, while the search begun in dta_ is left
    // after its first match, SETUP.EXE.
    ASSERT_FALSE(Call(0x1A00).DsDx(&other).Run().Failed());
    ASSERT_FALSE(Call(0x4E00).DsDx("D:\\*.TXT").Cx(0x27).Run().Failed());
    EXPECT_STREQ(other.name, "README.TXT");
    ASSERT_FALSE(Call(0x1A00).DsDx(&dta_).Run().Failed());
    ASSERT_FALSE(Call(0x4F00).Run().Failed());
    EXPECT_STREQ(dta_.name, "SETUP2.EXE") << "the first search goes on";
    ASSERT_FALSE(Call(0x1A00).DsDx(&other).Run().Failed());
    // The search in other had README.TXT as its single match, and going on with the first search
    // has not changed that.
    EXPECT_EQ(Call(0x4F00).Run().Ax(), 18);

    // Zeroed and never given to find first, so find next must not pick up one of the two searches
    // above.
    _DOSFINDDATA never{};
    ASSERT_FALSE(Call(0x1A00).DsDx(&never).Run().Failed());
    EXPECT_EQ(Call(0x4F00).Run().Ax(), 18) << "a DTA without a search";
}

TEST_F(FilesTest, AttributesMapToPermissionsAndTheExtendedAttribute) {
    Put("FILE.TXT");
    Folder("DIR");
    char file[] = "D:\\file.txt";
    char folder[] = "D:\\DIR";
    const auto getAttributes = [&](char* path) {
        const Result result = Call(0x4300).DsDx(path).Run();
        EXPECT_FALSE(result.Failed()) << path;
        return result.regs.x.cx;
    };
    const auto mode = [&](const char* name) {
        struct stat status {};
        EXPECT_EQ(stat(Host(name).c_str(), &status), 0);
        return status.st_mode & 07777;
    };
    // Nothing has been stored yet: a plain file then counts as archive, and a folder shows just
    // its folder bit.
    EXPECT_EQ(getAttributes(file), 0x20);
    EXPECT_EQ(getAttributes(folder), 0x10);

    // The umask can be read only by setting it, so it is set to 0 and put back at once. No file
    // may be made between the two lines.
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(chmod(Host("FILE.TXT").c_str(), 0664), 0);
    EXPECT_FALSE(Call(0x4301).DsDx(file).Cx(0x21).Run().Failed());
    EXPECT_EQ(mode("FILE.TXT"), 0444u) << "read-only clears every write bit";
    EXPECT_EQ(getAttributes(file), 0x21);
    EXPECT_FALSE(Call(0x4301).DsDx(file).Cx(0x20).Run().Failed());
    // The owner's write bit comes back whatever the umask says. With umask 022 the result is 0444
    // | 0200 | 0200 = 0644, with 002 it is 0664.
    EXPECT_EQ(mode("FILE.TXT"), (0444u | 0200u | (0222u & ~mask)))
        << "write bits as the umask gives them";

    EXPECT_EQ(Call(0x4301).DsDx(file).Cx(0x10).Run().Ax(), 5) << "the folder bit is not set";
    EXPECT_EQ(Call(0x4301).DsDx(file).Cx(0x08).Run().Ax(), 5) << "nor the volume bit";
    char missing[] = "D:\\NONE.TXT";
    EXPECT_EQ(Call(0x4300).DsDx(missing).Run().Ax(), 2);
    char missingFolder[] = "D:\\NONE\\X.TXT";
    EXPECT_EQ(Call(0x4300).DsDx(missingFolder).Run().Ax(), 3);

    // Asked only now, since the checks above need the permissions alone, while those below read
    // the stored text.
    if (!TakesExtendedAttributes(Host("FILE.TXT"))) {
        GTEST_SKIP() << "the file system refuses extended attributes: hidden, system and archive "
                        "are dropped";
    }
    EXPECT_FALSE(Call(0x4301).DsDx(file).Cx(0x22).Run().Failed());
    EXPECT_EQ(StoredAttributes(Host("FILE.TXT")), "0x22");
    EXPECT_EQ(getAttributes(file), 0x22);
    // 0x07 is split in two: 0x01 goes to the file's mode, and the remaining 0x06 is stored as
    // "0x6", without padding. Reading joins them to 0x07 again.
    EXPECT_FALSE(Call(0x4301).DsDx(file).Cx(0x07).Run().Failed());
    EXPECT_EQ(StoredAttributes(Host("FILE.TXT")), "0x6") << "read-only stays in the permissions";
    EXPECT_EQ(getAttributes(file), 0x07);
    EXPECT_FALSE(Call(0x4301).DsDx(file).Cx(0x20).Run().Failed());
    EXPECT_EQ(StoredAttributes(Host("FILE.TXT")), "(none)")
        << "archive alone is what no attribute means";
    // Zero has to be written out as "0x0", because a file without the attribute reads as 0x20.
    EXPECT_FALSE(Call(0x4301).DsDx(file).Cx(0x00).Run().Failed());
    EXPECT_EQ(StoredAttributes(Host("FILE.TXT")), "0x0");
    EXPECT_EQ(getAttributes(file), 0x00);

    const mode_t folderMode = mode("DIR");
    EXPECT_FALSE(Call(0x4301).DsDx(folder).Cx(0x03).Run().Failed());
    // 0x03 comes back with the folder bit added. The read-only bit is reported although the
    // folder's mode stays the same, unlike for a file.
    EXPECT_EQ(getAttributes(folder), 0x13);
    EXPECT_EQ(mode("DIR"), folderMode) << "a read-only folder keeps taking files";
}

TEST_P(Int21Test, AttributesAreSetAndGot) {
    Put("FILE.TXT");
    Folder("DIR");
    const bool hiddenFiles = MakeHidden("FILE.TXT");
    struct Case {
        const char* entry;
        uint16_t set;
        uint16_t got;
    };
    // A folder reads back with 0x10 added to what was set, so 0x20 becomes 0x30.
    const Case cases[] = {
        {"FILE.TXT", 0x21, 0x21}, {"FILE.TXT", 0x20, 0x20}, {"FILE.TXT", 0x00, 0x00},
        {"FILE.TXT", 0x22, 0x22}, {"FILE.TXT", 0x07, 0x07}, {"FILE.TXT", 0x27, 0x27},
        {"FILE.TXT", 0x60, 0x20},  // bits above the archive bit are not kept
        {"DIR", 0x03, 0x13},      {"DIR", 0x20, 0x30},      {"DIR", 0x00, 0x10},
    };
    // Example for the filter when nothing can be stored: 0x21 without its read-only bit is 0x20,
    // so the case runs; 0x27 leaves 0x26, so it is passed over, as are all folder cases.
    for (const auto& c : cases) {
        // Without extended attributes only a file's read-only bit and the archive bit of no
        // attribute at all survive.
        if (!hiddenFiles && (std::string(c.entry) == "DIR" || (c.got & ~0x01) != 0x20)) continue;
        EXPECT_EQ(SetAttributes(c.entry, c.set), c.got) << c.entry << " set to " << c.set;
    }
    // Gives the file a known value, against which the refused calls below can be shown to have
    // changed nothing.
    SetAttributes("FILE.TXT", 0x20);
    EXPECT_EQ(Call(0x4301).DsDx("D:\\FILE.TXT").Cx(0x10).Run().Ax(), 5)
        << "the folder bit is not set";
    EXPECT_EQ(Call(0x4301).DsDx("D:\\FILE.TXT").Cx(0x08).Run().Ax(), 5) << "nor the volume bit";
    EXPECT_EQ(Call(0x4301).DsDx("D:\\DIR").Cx(0x18).Run().Ax(), 5) << "not on a folder either";
    EXPECT_EQ(Call(0x4300).DsDx("D:\\FILE.TXT").Run().regs.x.cx, 0x20)
        << "a refused call changes nothing";
    EXPECT_EQ(Call(0x4300).DsDx("D:\\NONE.TXT").Run().Ax(), 2);
    EXPECT_EQ(Call(0x4300).DsDx("D:\\NONE\\X.TXT").Run().Ax(), 3);
    EXPECT_EQ(Call(0x4301).DsDx("D:\\NONE.TXT").Cx(0x20).Run().Ax(), 2);

    if (hiddenFiles) SetAttributes("DIR", 0x01);
    const HFILE inside = _lcreat("D:\\DIR\\NEW.TXT", 0);
    EXPECT_NE(inside, HFILE_ERROR) << "a read-only folder keeps taking files";
    _lclose(inside);
    if (!hiddenFiles)
        GTEST_SKIP() << "the file system refuses extended attributes: no hidden files";
}

TEST_P(Int21Test, FileTimesSetOnAHandleAreLocalDosTimes) {
    // The zone is pinned because the expected host times below depend on it: UTC+1 in winter and
    // UTC+2 in summer.
    FixedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    Put("FILE.TXT");
    char path[] = "D:\\FILE.TXT";
    const Result opened = Call(0x3D00).DsDx(path).Run();
    ASSERT_FALSE(opened.Failed());
    const uint16_t handle = opened.Ax();
    struct Case {
        const char* what;
        uint16_t date;
        uint16_t time;
        time_t host;
    };
    // The first case is 2024-07-15 12:34:56 local time, 10:34:56 UTC, or 1721039696. The winter
    // case is only one hour off, so 12:00 is 11:00 UTC. The last one, 2107-12-31 23:59:58, exceeds
    // 32 bits and needs a 64-bit time_t.
    const Case cases[] = {
        {"summer time", (44 << 9) | (7 << 5) | 15, (12 << 11) | (34 << 5) | 28, 1721039696},
        {"winter time", (44 << 9) | (1 << 5) | 15, (12 << 11), 1705316400},
        {"no date at all", 0, 0, 315529200},  // 1980-01-01 00:00 CET
        {"the last DOS day", (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, 4354815598},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(Call(0x5701).Bx(handle).Cx(c.time).Dx(c.date).Run().Failed()) << c.what;
        EXPECT_EQ(ModifiedTime("FILE.TXT"), c.host) << c.what;
        const Result got = Call(0x5700).Bx(handle).Run();
        // Date 0 would mean month 0 and day 0. It is stored as 1 January 1980 and therefore reads
        // back as (1 << 5) | 1, which is 33.
        const uint16_t date = c.date == 0 ? (1 << 5) | 1 : c.date;
        EXPECT_EQ(got.regs.x.dx, date) << c.what;
        EXPECT_EQ(got.regs.x.cx, c.time) << c.what;
    }
    EXPECT_FALSE(Call(0x3E00).Bx(handle).Run().Failed());
    EXPECT_EQ(Call(0x5700).Bx(handle).Run().Ax(), 6) << "closed";
    // The handle is closed by now, yet the answer is 1 and not 6: an unknown subfunction is
    // reported ahead of a bad handle.
    EXPECT_EQ(Call(0x5702).Bx(handle).Run().Ax(), 1);
}

TEST_F(FilesTest, FileTimesAreLocalDosTimesOnTheHostsModificationTime) {
    FixedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    Put("FILE.TXT");
    const Result opened = Call(0x3D00).DsDx("D:\\FILE.TXT").Run();
    ASSERT_FALSE(opened.Failed());
    const uint16_t handle = opened.Ax();
    // UTIME_OMIT leaves the access time alone. The odd second cannot be set through DOS, so it is
    // put on the host file directly.
    const struct timespec odd[2] = {{0, UTIME_OMIT}, {1721039697, 0}};  // 12:34:57 CEST
    ASSERT_EQ(utimensat(AT_FDCWD, Host("FILE.TXT").c_str(), odd, 0), 0);
    EXPECT_EQ(Call(0x5700).Bx(handle).Run().regs.x.cx, (12 << 11) | (34 << 5) | 28)
        << "two-second steps";
    // 100 seconds into 1970 has no DOS date, as the year field cannot go below 1980.
    const struct timespec early[2] = {{0, UTIME_OMIT}, {100, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Host("FILE.TXT").c_str(), early, 0), 0);
    EXPECT_EQ(Call(0x5700).Bx(handle).Run().regs.x.dx, (1 << 5) | 1)
        << "before 1980: its first day";
    EXPECT_FALSE(Call(0x3E00).Bx(handle).Run().Failed());
}

TEST_P(Int21Test, ADateSetOnAHandleOutlastsLaterWrites) {
    const HFILE file = _lcreat("D:\\OUT.BIN", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "data", 4), 4u) << "written before the date, as the extraction does";
    const uint16_t date = (44 << 9) | (7 << 5) | 15;
    ASSERT_FALSE(Call(0x5701).Bx(static_cast<uint16_t>(file)).Cx(0).Dx(date).Run().Failed());
    // This write would ordinarily move the modification time to now. The date set before it has to
    // be the one left after the close.
    EXPECT_EQ(_lwrite(file, "more", 4), 4u);
    _lclose(file);
    const time_t modified = ModifiedTime("OUT.BIN");
    struct tm local {};
    localtime_r(&modified, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 6 stand for July 2024, the date
    // packed above.
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_EQ(local.tm_mon, 6);
    EXPECT_EQ(local.tm_mday, 15);
}

TEST_P(Int21Test, OpenAndCloseThroughTheInterrupt) {
    Put("A.TXT", "abc");
    Folder("DIR");
    char path[] = "d:\\a.txt";
    char folder[] = "D:\\DIR";
    char missing[] = "D:\\NONE.TXT";
    const Result opened = Call(0x3D00).DsDx(path).Run();
    ASSERT_FALSE(opened.Failed());
    // The first handle handed out is 5, as DOS programs start with 0 to 4 taken by the standard
    // devices.
    EXPECT_EQ(opened.Ax(), 5);
    char buffer[4] = {};
    EXPECT_EQ(_read(opened.Ax(), buffer, 3), 3) << "the same table as the run-time";
    // The low bits of AL choose the access: 0 read, 1 write, 2 both. 3 is none of them and fails
    // although the file exists.
    EXPECT_EQ(Call(0x3D03).DsDx(path).Run().Ax(), 12) << "invalid access code";
    EXPECT_EQ(Call(0x3D00).DsDx(missing).Run().Ax(), 2);
    EXPECT_EQ(Call(0x3D02).DsDx(folder).Run().Ax(), 5);
    EXPECT_FALSE(Call(0x3E00).Bx(opened.Ax()).Run().Failed());
    // The first close gave the handle back, so a second one finds nothing under that number.
    EXPECT_EQ(Call(0x3E00).Bx(opened.Ax()).Run().Ax(), 6);
}

TEST_P(Int21Test, LongNameFunctionsWithLongNames) {
    Folder("Long Folder");
    Put("Long Folder/Read Me Later.txt");
    Put("LOCKED.TXT");
    MakeReadOnly("LOCKED.TXT");
    char newFolder[] = "D:\\Long Folder\\A New Folder";
    EXPECT_FALSE(Call(0x7139).DsDx(newFolder).Run().Failed());
    EXPECT_TRUE(IsFolder("Long Folder/A New Folder"));
    EXPECT_EQ(Call(0x7139).DsDx(newFolder).Run().Ax(), 5) << "exists";

    char out[260];
    struct Case {
        const char* in;
        uint8_t kind;
        const char* out;
    };
    // CL picks the form: 1 short, 2 long, 0 the full path. Kind 0 also drops "." parts, spells out
    // aliases of existing entries, and takes a last name that does not exist yet.
    const Case cases[] = {
        {"D:\\Long Folder\\Read Me Later.txt", 1, "D:\\LONGFO~1\\README~1.TXT"},
        {"d:\\long folder\\read me later.txt", 1, "D:\\LONGFO~1\\README~1.TXT"},
        {"D:\\LONGFO~1\\README~1.TXT", 2, "D:\\Long Folder\\Read Me Later.txt"},
        {"D:\\LONGFO~1\\.\\README~1.TXT", 0, "D:\\Long Folder\\Read Me Later.txt"},
        {"D:\\Long Folder\\not yet.txt", 0, "D:\\Long Folder\\not yet.txt"},
    };
    for (const auto& c : cases) {
        // Filled with a visible character, so that a result without its terminator, or one never
        // written, cannot pass for a match.
        std::memset(out, '#', sizeof out);
        const Result result = Call(0x7160).DsSi(c.in).EsDi(out).Cx(c.kind).Run();
        EXPECT_FALSE(result.Failed()) << c.in;
        EXPECT_STREQ(out, c.out) << c.in << " kind " << int(c.kind);
    }
    // Unlike kind 0 above, the short form needs an existing file: a missing last name gives 2, a
    // missing folder on the way 3.
    EXPECT_EQ(Call(0x7160).DsSi("D:\\Long Folder\\none.txt").EsDi(out).Cx(1).Run().Ax(), 2);
    EXPECT_EQ(Call(0x7160).DsSi("D:\\None\\none.txt").EsDi(out).Cx(1).Run().Ax(), 3);

    EXPECT_EQ(Call(0x7141).DsDx("D:\\LOCKED.TXT").Run().Ax(), 5) << "read-only";
    EXPECT_EQ(Call(0x7141).DsDx("D:\\Long Folder\\*.txt").Run().Ax(), 2)
        << "SI=0 takes no wildcards";
    EXPECT_TRUE(Exists("Long Folder/Read Me Later.txt"));
    EXPECT_FALSE(
        Call(0x7141).DsDx("D:\\long folder\\read me later.txt").Cx(0x0025).Si(0).Run().Failed());
    EXPECT_FALSE(Exists("Long Folder/Read Me Later.txt"));
    EXPECT_EQ(Call(0x7141).DsDx("D:\\Long Folder\\Read Me Later.txt").Run().Ax(), 2);
    EXPECT_EQ(Call(0x7141).DsDx("D:\\Long Folder").Run().Ax(), 5) << "a folder";
}

TEST_P(Int21Test, LongNameDeleteWithWildcards) {
    Put("a.tmp");
    Put("b.long.tmp");
    Put("keep.txt");
    Put("hidden.tmp");
    Put("locked.tmp");
    MakeReadOnly("locked.tmp");
    const bool xattrs = MakeHidden("hidden.tmp");
    // SI=1 allows wildcards. The call goes on past the read-only file and deletes the other
    // matches, so error 5 here does not mean that nothing was removed.
    EXPECT_EQ(Call(0x7141).DsDx("D:\\*.tmp").Cx(0x0000).Si(1).Run().Ax(), 5) << "one was read-only";
    EXPECT_TRUE(Exists("locked.tmp"));
    EXPECT_FALSE(Exists("a.tmp"));
    EXPECT_FALSE(Exists("b.long.tmp"));
    EXPECT_TRUE(Exists("keep.txt"));
    // Where the mark could not be stored, the file is an ordinary match and is deleted with the
    // others.
    EXPECT_EQ(Exists("hidden.tmp"), xattrs) << "hidden files only when CL allows them";
    EXPECT_FALSE(Call(0x7141).DsDx("D:\\*.txt").Si(1).Run().Failed());
    EXPECT_FALSE(Exists("keep.txt"));
    EXPECT_EQ(Call(0x7141).DsDx("D:\\*.zip").Si(1).Run().Ax(), 2);
    EXPECT_EQ(Call(0x7141).DsDx("D:\\*.*").Si(2).Run().Ax(), 1);
}

TEST_P(Int21Test, LongNameFunctionsFailAsOnPlainDosWithoutLongNames) {
    // Has to come before the calls: under this version the long-name functions are refused.
    platform::files::SetWindowsVersion(3, 10);
    Put("Read Me.txt");
    char out[260] = "untouched";
    const Result results[] = {
        Call(0x7139).DsDx("D:\\New Folder").Run(),
        Call(0x7141).DsDx("D:\\Read Me.txt").Run(),
        Call(0x7160).DsSi("D:\\Read Me.txt").EsDi(out).Cx(1).Run(),
        Call(0x714E).DsDx("D:\\*.*").Run(),
    };
    for (const Result& result : results) {
        EXPECT_TRUE(result.Failed());
        // AX=7100h is the answer by which programs recognize a DOS without long names and fall
        // back to the short-name functions.
        EXPECT_EQ(result.Ax(), 0x7100);
    }
    // The error alone is not enough: no folder was made, no file deleted and no output written.
    EXPECT_FALSE(Exists("New Folder"));
    EXPECT_TRUE(Exists("Read Me.txt"));
    EXPECT_STREQ(out, "untouched");
}

// TEST_P bodies run only when their fixture is instantiated, so a new parameterized fixture needs
// its own line here.
INSTANTIATE_FOR_BOTH_DRIVES(FindTest);
INSTANTIATE_FOR_BOTH_DRIVES(Int21Test);

}  // namespace
