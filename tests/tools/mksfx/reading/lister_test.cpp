// mksfx --list as a check of what it lists: every fault of a damaged archive gives exit 1 and a
// line that names the archive and says what is wrong; hostile member names are listed escaped and
// flagged; sound archives from the builder and from the peers list with exit 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "mksfx/builder.h"
#include "mksfx/format/bytes.h"
#include "mksfx/format/crc32.h"
#include "mksfx/reading/archive_source.h"
#include "test_util.h"

namespace fs = std::filesystem;
using namespace mksfx_test;
using mksfx::GetU16;
using mksfx::GetU32;
using mksfx::SetU16;
using mksfx::SetU32;

namespace {

// Fields of the end record and of a central directory entry, as offsets into the record.
constexpr size_t kEndDisk = 4, kEndEntriesOnDisk = 8, kEndEntries = 10, kEndDirectorySize = 12,
                 kEndDirectoryOffset = 16, kEndCommentLength = 20;
// The lengths at 28, 30 and 32 size the variable part behind an entry's 46 fixed bytes;
// Archive::Entry adds them up to step from one entry to the next.
constexpr size_t kCentralFlags = 8, kCentralCrc = 16, kCentralCompressed = 20,
                 kCentralNameLength = 28, kCentralExtraLength = 30, kCentralCommentLength = 32,
                 kCentralLocalOffset = 42;
// A local header keeps its own copy of the flags and the compressed size, so a case that wants
// both records to agree has to change both.
constexpr size_t kLocalFlags = 6, kLocalCompressed = 18;

// A sound archive on disk that a case damages: its volumes' bytes, changed and written back.
struct Archive {
    std::vector<std::string> paths;  // first volume first
    // One buffer per path, at the same index. End, Entry and Local return pointers into these
    // buffers, so a resize or insert makes pointers taken before it invalid.
    std::vector<std::vector<uint8_t>> bytes;
    // Marks a volume whose file Save deletes instead of writing; its bytes stay in memory, so
    // indices into the other vectors do not shift.
    std::vector<bool> removed;
    // It is not updated by a damage, so the offsets in it still tell where a record lay in the
    // sound archive.
    mksfx::ArchiveContents contents;  // as read before the damage

    // The end record, at the end of the last volume (the builder writes no comment).
    uint8_t* End() { return bytes.back().data() + bytes.back().size() - 22; }
    // Central directory entry `index` (from 0), in the last volume.
    uint8_t* Entry(size_t index) {
        // The walk starts at the offset the end record holds now, so a case that changes that
        // offset or an earlier entry's lengths must fetch its entry first. In a spanned set the
        // offset counts from the start of the last volume.
        size_t at = GetU32(End() + kEndDirectoryOffset);
        for (size_t i = 0; i < index; ++i) {
            const uint8_t* e = bytes.back().data() + at;
            // An entry with a 5-byte name and neither extra field nor comment takes 46 + 5 = 51
            // bytes. No signature or bound is checked on the way, so `index` must be that of an
            // existing entry.
            at += 46 + GetU16(e + kCentralNameLength) + GetU16(e + kCentralExtraLength) +
                  GetU16(e + kCentralCommentLength);
        }
        return bytes.back().data() + at;
    }
    uint8_t* Local(size_t index) {
        // Found through the contents read before the damage, not through the central directory, so
        // it works whatever has been done to the directory. Volumes count from 1 and the offset is
        // relative to the start of the member's own volume.
        const mksfx::ParsedMember& m = contents.members.at(index);
        return bytes.at(m.volume - 1).data() + m.localHeaderOffset;
    }
    void Save() {
        // Each volume is written back in full, changed or not; until this runs, a damage exists in
        // memory only and the program would still see the sound files.
        for (size_t i = 0; i < paths.size(); ++i) {
            if (removed[i]) {
                fs::remove(paths[i]);
            } else {
                WriteFile(paths[i], bytes[i]);
            }
        }
    }
};

std::vector<mksfx::Member> FixtureMembers(bool spanned) {
    std::vector<mksfx::Member> members(3);
    members[0].name = "a.txt";
    members[0].data = TextBytes(3000, 1);
    members[1].name = "b.txt";
    // Spanned, b.txt alone is larger than a whole volume of 48000 bytes, so it has to cross a
    // volume boundary. Length and seed are fixed, so a second call gives the same bytes to compare
    // a reading with.
    members[1].data = NoiseBytes(spanned ? 50000 : 2000, 2);
    members[2].name = "c.txt";
    // Five bytes on purpose: the case of the encryption header needs fewer than 12, and its
    // expected message quotes the 5.
    members[2].data = Bytes("tiny\n");
    return members;
}

// Three members a.txt, b.txt, c.txt; spanned over three volumes, with b.txt running through the
// second into the third and c.txt in the third, behind it the central directory.
Archive Build(const TempDir& dir, bool spanned, const std::string& password = {}) {
    mksfx::Options options;
    options.password = password;
    options.spanSize = spanned ? 48000 : 0;
    // Volumes of a few 10 KB: the MS-DOS program leaves room for data in the first one.
    options.program = mksfx::BuiltInProgram::kMsDos;
    Archive archive;
    std::string error;
    // On failure the archive goes back without bytes. End and Entry must not be called on it,
    // since they take the last element of an empty vector.
    if (!mksfx::BuildFromMembers(options, dir / "SETUP.EXE", FixtureMembers(spanned), &error,
                                 &archive.paths)) {
        ADD_FAILURE() << error;
        return archive;
    }
    // An empty list stands for the one file at the path asked for. It is filled in here because
    // the tests take paths[0] as the archive to list.
    if (archive.paths.empty()) archive.paths.push_back(dir / "SETUP.EXE");
    for (const std::string& path : archive.paths) archive.bytes.push_back(ReadFile(path));
    archive.removed.assign(archive.paths.size(), false);
    // Only the structure is wanted: the data is not read and no password is given, so an archive
    // built with a password is parsed here too.
    mksfx::ParseOptions parse;
    parse.readData = false;
    EXPECT_TRUE(mksfx::ParseArchive(archive.paths[0], parse, &archive.contents, &error)) << error;
    EXPECT_EQ(archive.contents.members.size(), 3u);
    // The damage cases address volumes by fixed index, such as bytes[2] for the one with c.txt and
    // the directory. If the layout ever shifts, these checks say so, rather than a damage landing
    // in the wrong place.
    if (spanned) {
        EXPECT_EQ(archive.paths.size(), 3u);
        EXPECT_EQ(archive.contents.members.back().volume, 3u) << "c.txt lies in the last volume";
    }
    return archive;
}

// The end record claims `count` entries, on its disk and in all.
void ClaimEntries(Archive& archive, uint16_t count) {
    // Both counts are set to the same value; with only one changed, the two would disagree with
    // each other, which is the fault of EntriesOnDiskDisagree and not the one wanted here.
    SetU16(archive.End() + kEndEntries, count);
    SetU16(archive.End() + kEndEntriesOnDisk, count);
}

// One way to damage an archive and the complaint it must cause. The name also becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct DamageCase {
    const char* name;
    bool spanned;
    // Runs on the bytes in memory, between Build and Save.
    std::function<void(Archive&)> damage;
    const char* message;  // a part of what --list says is wrong
};

// The set ends where the last volume was cut; the listing comes from the local headers alone.
constexpr const char* kCut = "ends without a central directory";

// Messages count entries and volumes from 1 while the lambdas count from 0, so Entry(1) is "entry
// 2". Offsets are printed in decimal: 0xA500 is 42240 and 0xFFFFFF00 is 4294967040.
const DamageCase kDamage[] = {
    // Single-file archives: the end record and the central directory against the file.
    {"ClaimsZeroEntries", false, [](Archive& a) { ClaimEntries(a, 0); },
     "the end record claims 0 entries, but the central directory holds 3"},
    {"ClaimsMoreEntries", false, [](Archive& a) { ClaimEntries(a, 5); },
     "the end record claims 5 entries, but the central directory holds 3"},
    {"EntriesOnDiskDisagree", false, [](Archive& a) { SetU16(a.End() + kEndEntriesOnDisk, 2); },
     "the end record counts 2 entries on its disk and 3 in all"},
    {"DirectorySizeAllOnes", false,
     [](Archive& a) { SetU32(a.End() + kEndDirectorySize, 0xFFFFFFFF); },
     "central directory of 4294967295 bytes"},
    {"DirectorySizeOneShort", false,
     [](Archive& a) {
         // With the offset unchanged, a size one smaller puts the directory's end one byte in
         // front of the end record.
         SetU32(a.End() + kEndDirectorySize, GetU32(a.End() + kEndDirectorySize) - 1);
     },
     "does not end where the end record starts"},
    {"DirectoryOffsetInTheSettingsBlock", false,
     [](Archive& a) { SetU32(a.End() + kEndDirectoryOffset, 0xA500); },
     "central directory offset 42240 lies outside the ZIP data"},
    {"DirectoryOffsetPastTheEnd", false,
     [](Archive& a) { SetU32(a.End() + kEndDirectoryOffset, 0xFFFFFFF0); },
     "central directory offset 4294967280 lies outside the ZIP data"},
    {"CommentLongerThanTheFile", false,
     [](Archive& a) { SetU16(a.End() + kEndCommentLength, 0xFFFF); },
     "comment of 65535 bytes runs past the end of the file"},
    {"BytesBehindTheEndRecord", false,
     [](Archive& a) {
         // Seven bytes, the number the message quotes. A single-file archive has only bytes[0], so
         // the end record is no longer the last thing in the file.
         const std::vector<uint8_t> junk = Bytes("garbage");
         a.bytes[0].insert(a.bytes[0].end(), junk.begin(), junk.end());
     },
     "7 bytes follow the end record"},
    {"DiskNumber", false, [](Archive& a) { SetU16(a.End() + kEndDisk, 1); },
     "the end record names disk 1"},
    {"CutInTheDirectory", false,
     [](Archive& a) { a.bytes[0].resize(GetU32(a.End() + kEndDirectoryOffset) + 10); },
     "no end-of-central-directory record"},
    {"EntryDamaged", false, [](Archive& a) { a.Entry(1)[0] = 'X'; },
     "central directory entry 2 at offset"},
    {"EntryRunsPastTheDirectory", false,
     [](Archive& a) {
         // The name length grows from 5 to 105, more than is left of the directory. The last entry
         // is used, so the entries in front of it still read as before and the fault shows only at
         // entry 3.
         SetU16(a.Entry(2) + kCentralNameLength, GetU16(a.Entry(2) + kCentralNameLength) + 100);
     },
     "central directory entry 3 runs past the end of the central directory"},
    {"EntryPointsNowhere", false,
     [](Archive& a) {
         // One byte further on, the offset points at the second byte of b.txt's local header,
         // where no header signature starts.
         SetU32(a.Entry(1) + kCentralLocalOffset, GetU32(a.Entry(1) + kCentralLocalOffset) + 1);
     },
     "member 'b.txt': no local header at offset"},
    {"EntryPointsIntoTheSettingsBlock", false,
     [](Archive& a) { SetU32(a.Entry(0) + kCentralLocalOffset, 0xA500); },
     "member 'a.txt': local header offset 42240 lies outside the ZIP data"},
    {"EntryPointsPastTheEnd", false,
     [](Archive& a) { SetU32(a.Entry(0) + kCentralLocalOffset, 0xFFFFFF00); },
     "member 'a.txt': local header offset 4294967040 lies outside the ZIP data"},
    {"DataRunsIntoTheDirectory", false,
     [](Archive& a) {
         // Directory entry and local header get the same 1000, or their disagreement would be a
         // fault of its own. c.txt is the last member, so the bytes it claims beyond its own five
         // reach into the directory behind it.
         SetU32(a.Entry(2) + kCentralCompressed, 1000);
         SetU32(a.Local(2) + kLocalCompressed, 1000);
     },
     "member 'c.txt': data runs into the central directory"},
    {"LocalHeaderDisagrees", false, [](Archive& a) { a.Entry(1)[kCentralCrc] ^= 1; },
     "member 'b.txt': local header and central directory disagree"},
    {"TwoEntriesOneLocalHeader", false,
     [](Archive& a) {
         // The names a.txt and b.txt are equally long, so the 46 + 5 = 51 copied bytes cover the
         // fixed part and the name of entry 1 exactly. Both entries then name a.txt and point to
         // its local header.
         const size_t length = 46 + GetU16(a.Entry(0) + kCentralNameLength);
         std::copy(a.Entry(0), a.Entry(0) + length, a.Entry(1));
     },
     "overlaps member 'a.txt'"},
    {"EncryptedShorterThanItsEncryptionHeader", false,
     [](Archive& a) {
         // Bit 0 of the flags marks a member as encrypted. It is set in both records to keep them
         // in agreement, while the data stays at 5 bytes, fewer than the 12 that ZIP encryption
         // puts in front of it.
         a.Entry(2)[kCentralFlags] |= 1;
         a.Local(2)[kLocalFlags] |= 1;
     },
     "member 'c.txt': encrypted, but its 5 bytes cannot hold the 12-byte encryption header"},

    // Spanned sets: the walk over the local headers and the directory at the end.
    {"CutBeforeTheDirectory", true,
     [](Archive& a) { a.bytes[2].resize(GetU32(a.End() + kEndDirectoryOffset)); }, kCut},
    {"CutBeforeTheLastMember", true,
     [](Archive& a) { a.bytes[2].resize(a.contents.members[2].localHeaderOffset); }, kCut},
    {"SpannedClaimsZeroEntries", true, [](Archive& a) { ClaimEntries(a, 0); },
     "the end record claims 0 entries, but the central directory holds 3"},
    {"SpannedDirectorySizeAllOnes", true,
     [](Archive& a) { SetU32(a.End() + kEndDirectorySize, 0xFFFFFFFF); },
     "central directory of 4294967295 bytes"},
    {"SpannedCommentLongerThanTheFile", true,
     [](Archive& a) { SetU16(a.End() + kEndCommentLength, 0xFFFF); },
     "comment of 65535 bytes runs past the end of the file"},
    {"SpannedEntryDisagrees", true, [](Archive& a) { a.Entry(2)[kCentralCrc] ^= 1; },
     "central directory entry 3 does not match member 'c.txt'"},
    {"CarriedSizeWrong", true, [](Archive& a) { a.bytes[1][8752] ^= 1; }, "carried size"},
    {"VolumeMissing", true, [](Archive& a) { a.removed[1] = true; }, "volume 2 not found"},
    {"ContinuationShorterThanItsHeader", true, [](Archive& a) { a.bytes[1].resize(8000); },
     "volume 2 (SETUP2.EXE) is 8000 bytes long; a continuation volume's data starts at 8756"},
    {"FirstVolumeIsItsOwnContinuation", true,
     [](Archive& a) {
         a.removed[1] = true;
         SetU16(a.bytes[0].data() + 0x1E0, 2);
     },
     "volume 2 would be SETUP.EXE, which is already volume 1"},
    {"LastVolumeSaysMoreFollow", true, [](Archive& a) { a.bytes[2][0x1E2] = 1; },
     "says that more volumes follow"},
};

// Empty, it only carries the parameter. Its cases run under the prefix "Cases/", so the plain TEST
// of the same suite name further down forms a suite of its own.
class DamageTest : public ::testing::TestWithParam<DamageCase> {};

// Each case goes the whole way: build a sound archive, change its bytes, write them back, and run
// the program on the first volume, even if the damage is in a later one.
TEST_P(DamageTest, ExitsOneAndSaysWhatIsWrong) {
    const DamageCase& c = GetParam();
    TempDir dir;
    Archive archive = Build(dir, c.spanned);
    // Build returns no bytes when the builder failed; the damage would then work on an empty
    // vector.
    ASSERT_FALSE(archive.bytes.empty());
    c.damage(archive);
    archive.Save();
    const CommandResult listed = RunMksfx({"--list", archive.paths[0]});
    EXPECT_EQ(listed.status, 65) << c.name << "\n" << listed.output;
    EXPECT_NE(listed.output.find("mksfx: " + archive.paths[0] + ": "), std::string::npos)
        << c.name << ": the message names the archive\n"
        << listed.output;
    EXPECT_NE(listed.output.find(c.message), std::string::npos) << c.name << "\n" << listed.output;
    // This compares pointers, not text. It holds for the cases that were given kCut itself; a case
    // that spells out the same words as a literal of its own may not be recognised.
    if (c.message == kCut) {
        EXPECT_NE(listed.output.find("rebuilt from the local headers"), std::string::npos)
            << c.name << "\n"
            << listed.output;
    }
}

// GoogleTest builds the test names from the case names; without this function they would be plain
// numbers.
INSTANTIATE_TEST_SUITE_P(Cases, DamageTest, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// A set cut at a record boundary lists the members in front of the cut, and says so.
TEST(DamageTest, ACutSetListsTheMembersInFrontOfTheCut) {
    TempDir dir;
    Archive archive = Build(dir, true);
    // The offset counts from the start of volume 3, so it serves as the new length of that volume:
    // the end of b.txt stays, and c.txt and the directory behind it go.
    archive.bytes[2].resize(archive.contents.members[2].localHeaderOffset);
    archive.Save();
    const CommandResult listed = RunMksfx({"--list", archive.paths[0]});
    EXPECT_EQ(listed.status, 65) << listed.output;
    for (const char* part : {"a.txt", "b.txt", "2 members", "rebuilt from the local headers"}) {
        EXPECT_NE(listed.output.find(part), std::string::npos) << part << "\n" << listed.output;
    }
    // The name must not turn up anywhere, not even in a message, since nothing of the member is
    // left in the files.
    EXPECT_EQ(listed.output.find("c.txt"), std::string::npos) << listed.output;
}

struct NameCase {
    const char* name;
    // A std::string and not a C string, because the case ZeroByte has a zero byte inside the name.
    std::string member;
    int status;         // 65: the extractor refuses the name
    std::string shown;  // the name as listed
    const char* flag;   // a part of the flag behind it; empty: no flag
};

// 206 + 4 = 210 bytes, long enough for a warning but not refused. Both constants must stay above
// kNames, which copies them while it is initialised: variables of one file are set up in the order
// of their definitions.
const std::string k210 = std::string(206, 'n') + ".txt";
// 255 + 4 = 259 bytes, one more than the 258 that fit.
const std::string k259 = std::string(255, 'n') + ".txt";

// Status 65 goes with a refusal, status 0 with a warning or no flag at all. The last two rows
// guard against flagging too much: dots that are only part of a longer name are no '..' part.
// ZeroByte passes its length, 8 + 1 + 4 = 13, since the constructor would otherwise stop at the
// zero byte.
const NameCase kNames[] = {
    {"DotDotFirst", "../evil.txt", 65, "../evil.txt", "refused on extraction: it has a '..' part"},
    {"DotDotInside", "a/../../evil.txt", 65, "a/../../evil.txt", "it has a '..' part"},
    {"DotDotLast", "a/..", 65, "a/..", "it has a '..' part"},
    {"DotDotAlone", "..", 65, "..", "it has a '..' part"},
    {"DotDotBackslash", "..\\evil.txt", 65, "..\\evil.txt", "it has a '..' part"},
    {"DotDotBetweenBackslashes", "a\\..\\b.txt", 65, "a\\..\\b.txt", "it has a '..' part"},
    {"Absolute", "/etc/passwd", 65, "/etc/passwd", "it is an absolute path"},
    {"AbsoluteBackslash", "\\windows\\win.ini", 65, "\\windows\\win.ini", "it is an absolute path"},
    {"Server", "\\\\server\\share\\x.txt", 65, "\\\\server\\share\\x.txt",
     "it is an absolute path"},
    {"Drive", "C:evil.txt", 65, "C:evil.txt", "it carries a drive letter"},
    {"DriveAndRoot", "c:\\autoexec.bat", 65, "c:\\autoexec.bat", "it carries a drive letter"},
    {"TooLongForAnyFolder", k259, 65, k259, "it is 259 bytes long; at most 258 fit"},
    {"ControlBytes", "esc\x1b[2Jred\x7f.txt", 0, "esc\\x1B[2Jred\\x7F.txt",
     "warning: it contains control characters"},
    {"Backslash", "dir\\file.txt", 0, "dir\\file.txt",
     "warning: the extractor takes '\\' as a folder separator"},
    {"Long", k210, 0, k210, "warning: it is 210 bytes long"},
    {"ThreeDots", "a/.../b.txt", 65, "a/.../b.txt",
     "it has the part '...', which a file system may read as '..'"},
    {"DotsAndBlanks", ". ./b.txt", 65, ". ./b.txt", "it has the part '. .'"},
    {"DriveOfADigit", "1:evil.txt", 65, "1:evil.txt", "it carries a drive letter"},
    {"ZeroByte", std::string("evil.txt\0../x", 13), 65, "evil.txt\\x00../x",
     "it contains a zero byte"},
    {"DotAlone", ".", 65, ".", "it has a '.' part, which names the folder that holds it"},
    {"DotSlash", "./", 65, "./", "it has a '.' part"},
    {"DotInside", "a/./b.txt", 65, "a/./b.txt", "it has a '.' part"},
    {"Blank", "a/ /b.txt", 65, "a/ /b.txt",
     "it has the part ' ', which a file system may read as '.'"},
    {"DotsInFront", "..foo.txt", 0, "..foo.txt", ""},
    {"DotsInside", "a/b..c/..d", 0, "a/b..c/..d", ""},
};

class NameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTest, HostileNamesAreEscapedAndFlagged) {
    const NameCase& c = GetParam();
    TempDir dir;
    mksfx::Options options;
    // The archive has to hold names such as "../evil.txt" for the listing to judge, so the builder
    // is told to let them through.
    options.allowUnsafeNames = true;
    std::vector<mksfx::Member> members(2);
    members[0].name = "plain.txt";
    members[0].data = Bytes("plain\n");
    members[1].name = c.member;
    members[1].data = Bytes("hostile\n");
    std::string error;
    ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "SETUP.EXE", members, &error))
        << c.name << ": " << error;
    const CommandResult listed = RunMksfx({"--list", dir / "SETUP.EXE"});
    EXPECT_EQ(listed.status, c.status) << c.name << "\n" << listed.output;
    // The name is pinned on both sides: two blanks in front, and behind it either the opening of a
    // flag, as in "  ../evil.txt  [", or the line end, as in "  ..foo.txt\n". A name shown cut or
    // extended does not match.
    const std::string row = "  " + c.shown + (*c.flag ? "  [" : "\n");
    EXPECT_NE(listed.output.find(row), std::string::npos) << c.name << ": listed as\n"
                                                          << listed.output;
    if (*c.flag) {
        EXPECT_NE(listed.output.find(c.flag), std::string::npos) << c.name << "\n" << listed.output;
    } else {
        // No row at all may carry a flag, so this covers plain.txt as well.
        EXPECT_EQ(listed.output.find("  ["), std::string::npos) << c.name << "\n" << listed.output;
    }
    if (c.status == 65) {
        // The operator / binds tighter than +, so the folder and SETUP.EXE are joined first. A
        // refused name is reported in a message besides its flag in the table, and there too it
        // must appear escaped.
        const std::string line =
            "mksfx: " + dir / "SETUP.EXE" + ": member '" + c.shown + "' would be refused";
        EXPECT_NE(listed.output.find(line), std::string::npos) << c.name << "\n" << listed.output;
    }
    // Checked for every case and over the whole output, as a raw escape byte printed anywhere
    // could steer the terminal that shows the listing.
    for (const char raw : {'\x1b', '\x7f'}) {
        EXPECT_EQ(listed.output.find(raw), std::string::npos) << c.name << ": raw control byte";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NameTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// The extractor takes a name from an Info-ZIP Unicode Path field that carries the stored name's
// CRC-32; the listing checks and shows that name.
struct UnicodePathCase {
    const char* name;
    std::string field;  // UTF-8
    bool matching;      // the field's CRC-32 is the stored name's
    int status;
    // Includes what follows the name, a flag or the line end, so that a longer name does not pass
    // for it.
    std::string shown;
};

// In Stale the CRC-32 does not fit, so the hostile field is ignored and the stored name is listed
// with status 0. The euro sign has no place in code page 850 and comes out as '_', while the
// umlaut and the sharp s do have one.
const UnicodePathCase kUnicodePaths[] = {
    {"Hostile", "../evil.txt", true, 65,
     "../evil.txt  [refused on extraction: it has a '..' part]"},
    {"Stale", "../evil.txt", false, 0, "innocent.txt\n"},
    {"Umlauts", "Gr\u00f6\u00dfe.txt", true, 0, "Gr\u00f6\u00dfe.txt\n"},
    {"NoCp850Form", "\u20ac.txt", true, 0, "_.txt\n"},
};

class UnicodePathTest : public ::testing::TestWithParam<UnicodePathCase> {};

TEST_P(UnicodePathTest, TheFieldsNameIsChecked) {
    const UnicodePathCase& c = GetParam();
    TempDir dir;
    mksfx::Options options;
    std::vector<mksfx::Member> members(1);
    members[0].name = "innocent.txt";
    members[0].data = Bytes("text\n");
    std::string error;
    ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "SETUP.EXE", members, &error)) << error;
    // Put together by hand, with `contents` left empty: End, Entry and Save need only the bytes
    // and paths, but Local would throw here.
    Archive archive;
    archive.paths = {dir / "SETUP.EXE"};
    archive.bytes = {ReadFile(archive.paths[0])};
    archive.removed = {false};
    // The field goes into the one central directory entry, the last record before the end record.
    const std::string stored = "innocent.txt";
    const uint32_t crc = mksfx::Crc32(mksfx::AsBytes(stored));
    // The size field counts what follows it: one version byte, four bytes of CRC-32 and the name.
    // For "../evil.txt" that is 5 + 11 = 16, and with the id and the size itself the field takes
    // 20 bytes.
    std::vector<uint8_t> field;
    mksfx::PutU16(field, 0x7075);
    mksfx::PutU16(field, static_cast<uint16_t>(5 + c.field.size()));
    field.push_back(1);
    // One flipped bit is enough to make the field belong to some other name.
    mksfx::PutU32(field, c.matching ? crc : crc ^ 1);
    mksfx::PutText(field, c.field);
    // The length is set, not added to, which relies on the builder writing this entry without an
    // extra field or a comment. The directory's size grows by the same amount, or it would no
    // longer end where the end record starts.
    SetU16(archive.Entry(0) + kCentralExtraLength, static_cast<uint16_t>(field.size()));
    SetU32(archive.End() + kEndDirectorySize,
           GetU32(archive.End() + kEndDirectorySize) + field.size());
    std::vector<uint8_t>& bytes = archive.bytes[0];
    // 22 bytes from the end is the start of the end record, so the field lands right behind the
    // entry's name. The directory starts where it did, so its offset needs no change.
    bytes.insert(bytes.end() - 22, field.begin(), field.end());
    archive.Save();
    const CommandResult listed = RunMksfx({"--list", archive.paths[0]});
    EXPECT_EQ(listed.status, c.status) << c.name << "\n" << listed.output;
    EXPECT_NE(listed.output.find("  " + c.shown), std::string::npos) << c.name << "\n"
                                                                     << listed.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnicodePathTest, ::testing::ValuesIn(kUnicodePaths),
                         [](const auto& info) { return std::string(info.param.name); });

// Control bytes in the settings texts are escaped too, the intro's CR LF line breaks kept.
TEST(NameTest, SettingsTextsAreEscaped) {
    TempDir dir;
    mksfx::Options options;
    // Each text holds an escape sequence as a terminal would obey it; the title's also ends in a
    // BEL byte, which must come out as \x07.
    options.settings.title = "Titel\x1b]0;x\x07";
    options.settings.intro = "erste\nzweite\x1b[2J";
    std::vector<mksfx::Member> members(1);
    members[0].name = "a.txt";
    std::string error;
    ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "SETUP.EXE", members, &error)) << error;
    const CommandResult listed = RunMksfx({"--list", dir / "SETUP.EXE"});
    EXPECT_EQ(listed.status, 0) << listed.output;
    // Each line of the intro is listed behind "  | ", so the line break splits the text into two
    // rows while the escape byte in the second is spelled out.
    for (const char* part : {"Titel\\x1B]0;x\\x07\n", "  | erste\n  | zweite\\x1B[2J\n"}) {
        EXPECT_NE(listed.output.find(part), std::string::npos) << part << "\n" << listed.output;
    }
    EXPECT_EQ(listed.output.find('\x1b'), std::string::npos) << listed.output;
}

// Sound archives: from the builder, and from the peers behind the program with --from-zip.
struct GoodCase {
    const char* name;
    const char* peer;     // needed on the machine; empty: none
    const char* command;  // run in the folder, makes in.zip from pack/; empty: the builder's own
    std::vector<std::string> options;
    // Five are the folders pack and pack/sub and the three files. The Python command adds only
    // what os.walk finds below pack, not pack itself, and so makes four.
    size_t members;
};

const GoodCase kGood[] = {
    {"Builder", "", "", {}, 5},
    {"BuilderEncrypted", "", "", {"--password", "pw"}, 5},
    {"BuilderSpanned", "", "", {"--span", "46000", "--windows", "none"}, 5},
    {"BuilderSpannedWindows", "", "", {"--span", "180000"}, 5},
    {"BuilderStored", "", "", {"--level", "0"}, 5},
    {"InfoZip", "zip", "zip -q -r in.zip pack", {}, 5},
    {"InfoZipEncrypted", "zip", "zip -q -r -P pw in.zip pack", {}, 5},
    {"InfoZipSpanned", "zip", "zip -q -r in.zip pack", {"--span", "46000", "--windows", "none"}, 5},
    {"SevenZip", "7z", "7z a -tzip -bd -bso0 in.zip pack", {}, 5},
    {"PythonZipfile",
     "python3",
     "python3 -c \"import zipfile,os\nwith zipfile.ZipFile('in.zip','w',zipfile.ZIP_DEFLATED) as "
     "z:\n"
     " [z.write(os.path.join(r,n)) for r,ds,fs in os.walk('pack') for n in ds+fs]\"",
     {},
     4},
};

class GoodTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodTest, ListsWithExitZero) {
    const GoodCase& c = GetParam();
    // An empty C string begins with its terminating zero, so *c.peer is false for the builder's
    // own cases and they need no other tool.
    if (*c.peer) REQUIRE_PEER(c.peer);
    TempDir dir;
    fs::create_directories(dir / "pack/sub");
    WriteFile(dir / "pack/readme.txt", TextBytes(20000, 1));
    WriteFile(dir / "pack/sub/noise.bin", NoiseBytes(30000, 2));
    // Starts with two dots but is an ordinary file name; it has to pass through builder and peers
    // and be listed without a flag.
    WriteFile(dir / "pack/sub/..two dots.txt", std::string("legitimate\n"));
    fs::create_directory(dir / "out");
    std::vector<std::string> arguments = {"-q"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    // Either a peer makes in.zip and the builder puts its program in front of it, or the builder
    // packs the folder itself. The peer runs inside the temporary folder because the commands use
    // the relative names pack and in.zip.
    if (*c.command) {
        const CommandResult zipped = RunCommand("cd " + Quote(dir.Path()) + " && " + c.command);
        ASSERT_EQ(zipped.status, 0) << c.name << "\n" << zipped.output;
        arguments.insert(arguments.end(), {"--from-zip", dir / "in.zip", dir / "out/SETUP.EXE"});
    } else {
        arguments.insert(arguments.end(), {dir / "out/SETUP.EXE", dir / "pack"});
    }
    const CommandResult built = RunMksfx(arguments);
    ASSERT_EQ(built.status, 0) << c.name << "\n" << built.output;
    // No password is given, even for the archives made with one: ZIP encryption of this kind
    // covers the members' data, not the names and sizes a listing needs.
    const CommandResult listed = RunMksfx({"--list", dir / "out/SETUP.EXE"});
    EXPECT_EQ(listed.status, 0) << c.name << "\n" << listed.output;
    // The blank in front keeps a count such as 15 from passing for 5.
    EXPECT_NE(listed.output.find(" " + std::to_string(c.members) + " members\n"), std::string::npos)
        << c.name << "\n"
        << listed.output;
    EXPECT_NE(listed.output.find("..two dots.txt\n"), std::string::npos) << c.name << "\n"
                                                                         << listed.output;
    // A sound archive causes no message, no flag on a member and no listing rebuilt from the local
    // headers.
    for (const char* absent : {"mksfx:", "  [", "rebuilt"}) {
        EXPECT_EQ(listed.output.find(absent), std::string::npos) << c.name << ": " << absent << "\n"
                                                                 << listed.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodTest, ::testing::ValuesIn(kGood),
                         [](const auto& info) { return std::string(info.param.name); });

// Volumes as the in-memory reader takes them.
std::vector<mksfx::MemoryVolume> InMemory(const Archive& archive) {
    // Names go without their folder, as the volumes of a set lie side by side. The bytes are taken
    // as they stand in the archive, and its `removed` marks are not looked at. Keep the archive
    // alive while the volumes are in use.
    std::vector<mksfx::MemoryVolume> volumes;
    for (size_t i = 0; i < archive.paths.size(); ++i) {
        volumes.push_back({fs::path(archive.paths[i]).filename().string(), archive.bytes[i]});
    }
    return volumes;
}

// Reading from memory gives what reading the files gives.
TEST(MemoryTest, ReadsAsTheFilesRead) {
    for (const bool spanned : {false, true}) {
        TempDir dir;
        // Encrypted, so that both ways of reading also have to decrypt the data and arrive at the
        // same bytes.
        const Archive archive = Build(dir, spanned, "pw");
        mksfx::ParseOptions options;
        options.password = "pw";
        mksfx::ArchiveContents fromFiles, fromMemory;
        std::string error;
        ASSERT_TRUE(mksfx::ParseArchive(archive.paths[0], options, &fromFiles, &error)) << error;
        ASSERT_TRUE(mksfx::ParseArchive(InMemory(archive), options, &fromMemory, &error))
            << spanned << ": " << error;
        // Has to stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(fromMemory.members.size(), fromFiles.members.size()) << spanned;
        for (size_t i = 0; i < fromFiles.members.size(); ++i) {
            const mksfx::ParsedMember& a = fromFiles.members[i];
            const mksfx::ParsedMember& b = fromMemory.members[i];
            EXPECT_EQ(a.name, b.name) << spanned << " " << i;
            EXPECT_EQ(a.data, b.data) << a.name;
            EXPECT_EQ(a.volume, b.volume) << a.name;
            EXPECT_EQ(a.localHeaderOffset, b.localHeaderOffset) << a.name;
        }
        // Two readings that agree could still be wrong in the same way, so b.txt, which crosses
        // the volumes when spanned, is also compared with the bytes it was built from.
        EXPECT_EQ(fromMemory.members[1].data, FixtureMembers(spanned)[1].data) << spanned;
        EXPECT_EQ(fromMemory.volumes.size(), fromFiles.volumes.size()) << spanned;
    }
}

// An archive cut short anywhere behind the settings block never lists as sound; in a spanned
// set, every volume is cut at every offset behind its fixed header.
TEST(MemoryTest, EveryTruncationIsDamage) {
    for (const bool spanned : {false, true}) {
        TempDir dir;
        const Archive archive = Build(dir, spanned);
        std::vector<mksfx::MemoryVolume> volumes = InMemory(archive);
        for (size_t v = 0; v < volumes.size(); ++v) {
            // Where the cuts begin: in the first volume at the start of the ZIP data, in a
            // continuation volume at 8756, where its data starts.
            const size_t from = v == 0 ? archive.contents.zipDataOffset : 8756;
            // Runs up to one byte less than the full length, so the smallest damage tried is the
            // loss of a single last byte.
            for (size_t size = from; size < archive.bytes[v].size(); ++size) {
                // A shorter view of the same buffer, which spares copying the volume for each of
                // the many lengths.
                volumes[v].bytes = mksfx::ByteView(archive.bytes[v]).first(size);
                std::ostringstream out;
                std::vector<std::string> problems;
                // ASSERT ends the test at the first cut that lists as sound; EXPECT could repeat
                // the failure for thousands of lengths. Returning false is not enough, a problem
                // must be named as well.
                ASSERT_FALSE(mksfx::ListArchive(volumes, out, &problems))
                    << (spanned ? "spanned" : "single") << ": volume " << v + 1 << " cut at "
                    << size;
                ASSERT_FALSE(problems.empty()) << size;
            }
            // The volume is whole again before the next one is cut, so exactly one volume is short
            // at a time.
            volumes[v].bytes = archive.bytes[v];
        }
    }
}

}  // namespace
