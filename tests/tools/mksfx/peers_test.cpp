// Single-file archives checked by the real peers: Info-ZIP unzip, Python's zipfile, and ZIP
// input made by Info-ZIP zip and 7-Zip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>

#include "mksfx/builder.h"
#include "test_util.h"

namespace fs = std::filesystem;
using namespace mksfx_test;

namespace {

// A small tree: pack/ with text, noise, an empty file, a CP850 name, a read-only file and a
// subfolder; all under root.
Manifest MakeTree(const std::string& root) {
    // Creates pack/, sub/ and deeper/ in one call; sub/ must exist before locked.txt is written
    // into it.
    fs::create_directories(root + "/pack/sub/deeper");
    WriteFile(root + "/pack/readme.txt", TextBytes(40000, 1));
    WriteFile(root + "/pack/noise.bin", NoiseBytes(7000, 2));
    WriteFile(root + "/pack/empty", std::vector<uint8_t>{});
    WriteFile(root + "/pack/Größe.txt", std::string("Größe\n"));
    WriteFile(root + "/pack/sub/locked.txt", std::string("read only\n"));
    WriteFile(root + "/pack/sub/deeper/x.dat", TextBytes(100, 3));
    ::chmod((root + "/pack/sub/locked.txt").c_str(), 0444);
    // Each entry pairs a name in the archive with the file holding the expected bytes. Folders end
    // in a slash and have an empty path; pack/empty is a file of zero bytes and so does have a
    // path.
    return {
        {"pack/", ""},
        {"pack/Größe.txt", root + "/pack/Größe.txt"},
        {"pack/empty", root + "/pack/empty"},
        {"pack/noise.bin", root + "/pack/noise.bin"},
        {"pack/readme.txt", root + "/pack/readme.txt"},
        {"pack/sub/", ""},
        {"pack/sub/deeper/", ""},
        {"pack/sub/deeper/x.dat", root + "/pack/sub/deeper/x.dat"},
        {"pack/sub/locked.txt", root + "/pack/sub/locked.txt"},
    };
}

// The last argument of FileMember is the method: -1 leaves the choice to the builder, 0 forces
// stored and 8 forces deflate. Empty data appears both with a free choice and with forced deflate,
// because the two must end up with different methods. A member added here also needs a row in the
// table of expected methods in the test below.
std::vector<mksfx::Member> MixedMembers() {
    mksfx::Member folder;
    folder.name = "docs/";
    folder.folder = true;
    return {
        folder,
        FileMember("docs/readme.txt", TextBytes(50000, 7), -1),
        FileMember("docs/Größe.txt", Bytes("Größe\r\n"), -1),
        FileMember("empty.txt", {}, -1),
        FileMember("noise.bin", NoiseBytes(20000, 8), -1),
        FileMember("forced-stored.txt", TextBytes(3000, 9), 0),
        FileMember("forced-deflate.bin", NoiseBytes(100, 10), 8),
        FileMember("empty-deflate.txt", {}, 8),
        FileMember("Çà ñ/ÿ£.txt", TextBytes(10, 11), -1),
    };
}

// The parameter is the password; an empty one builds a plain archive.
class MembersPeerTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MembersPeerTest, UnzipAndZipfileExtractEveryMember) {
    REQUIRE_PEER("unzip");
    REQUIRE_PEER("python3");
    const std::string password = GetParam();
    TempDir dir;
    mksfx::Options options;
    options.password = password;
    const std::vector<mksfx::Member> members = MixedMembers();
    std::string error;
    ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "out.exe", members, &error)) << error;

    // The peers judge the archive independently of ParseArchive, which comes from the same project
    // as the writer and could share a mistake with it.
    EXPECT_EQ(PeersCheck(dir / "out.exe", ManifestFor(members, dir), password, dir), "OK");

    // The methods chosen: deflate where it shrinks, stored otherwise, forced ones as asked.
    mksfx::ParseOptions parse;
    parse.password = password;
    mksfx::ArchiveContents contents;
    ASSERT_TRUE(mksfx::ParseArchive(dir / "out.exe", parse, &contents, &error)) << error;
    // The two members of about ten bytes are expected stored although they hold text, since
    // deflate gains nothing on so little data.
    const std::map<std::string, int> methods = {
        {"docs/", 0},
        {"docs/readme.txt", 8},
        {"docs/Größe.txt", 0},
        {"empty.txt", 0},
        {"noise.bin", 0},
        {"forced-stored.txt", 0},
        {"forced-deflate.bin", 8},
        {"empty-deflate.txt", 8},
        {"Çà ñ/ÿ£.txt", 0},
    };
    // The equal count catches missing or extra members, and at() below throws on a name that is
    // not in the table.
    ASSERT_EQ(contents.members.size(), methods.size());
    for (const mksfx::ParsedMember& m : contents.members) {
        EXPECT_EQ(m.method, methods.at(m.name)) << m.name;
        // A folder has no data to encrypt, so it stays unencrypted even when a password is set.
        EXPECT_EQ(m.encrypted, !password.empty() && !m.folder) << m.name;
        EXPECT_EQ(m.flags & 0x08, 0) << m.name << ": data descriptors are never written";
        EXPECT_EQ(m.versionMadeBy, 20) << m.name << ": made by MS-DOS, format 2.0";
        // Deflate or encryption raises the needed version to 2.0. A folder in an encrypted archive
        // is stored and unencrypted, so it still asks for 1.0 only.
        EXPECT_EQ(m.versionNeeded, (m.method == 8 || m.encrypted) ? 20 : 10) << m.name;
        // The whole 32-bit field is compared, so the upper half, where Unix tools put file modes,
        // must be zero. 0x10 marks a directory and 0x20 the archive bit.
        EXPECT_EQ(m.externalAttributes, m.folder ? 0x10u : 0x20u) << m.name;
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, MembersPeerTest,
                         ::testing::Values("", "pw", "Geheim 123"), [](const auto& info) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, so neither "" nor "Geheim 123" can serve directly; the index
                             // yields plain, password1 and password2.
                             return info.index == 0 ? std::string("plain")
                                                    : "password" + std::to_string(info.index);
                         });

TEST(PathsPeerTest, FoldersAndFilesFromTheCommandLine) {
    REQUIRE_PEER("unzip");
    REQUIRE_PEER("python3");
    TempDir dir;
    Manifest manifest = MakeTree(dir / "in");
    fs::create_directories(dir / "other");
    WriteFile(dir / "other/single.txt", std::string("single\n"));
    manifest.emplace_back("single.txt", dir / "other/single.txt");
    // A known modification time (local time) for one file: 2021-03-04 05:06:08.
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 121 and 2 mean March 2021.
    when.tm_year = 121;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 8;
    // -1 lets mktime work out whether daylight saving time applies; a fixed value could shift the
    // time by an hour in some zones.
    when.tm_isdst = -1;
    const utimbuf times{std::mktime(&when), std::mktime(&when)};
    // The time has to be set after MakeTree, since writing the file would update it, and before
    // the build reads it.
    ASSERT_EQ(::utime((dir / "in/pack/readme.txt").c_str(), &times), 0);

    // Trailing slash and "./" forms name the same folder.
    const CommandResult built =
        RunMksfx({"-q", dir / "out.exe", dir / "in/pack/", dir / "other/./single.txt"});
    ASSERT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(built.output, "") << "-q prints nothing";
    EXPECT_EQ(PeersCheck(dir / "out.exe", manifest, "", dir), "OK");

    mksfx::ArchiveContents contents;
    std::string error;
    ASSERT_TRUE(mksfx::ParseArchive(dir / "out.exe", {}, &contents, &error)) << error;
    // The map holds pointers into contents.members, so that vector must not change while byName is
    // in use.
    std::map<std::string, const mksfx::ParsedMember*> byName;
    for (const auto& m : contents.members) byName[m.name] = &m;
    // Stops the test here if a name is missing; byName[...] would otherwise insert a null pointer,
    // which the checks below dereference.
    ASSERT_TRUE(byName.count("pack/readme.txt") && byName.count("pack/sub/locked.txt") &&
                byName.count("pack/sub/"));
    // A DOS date holds the year since 1980 from bit 9, the month from bit 5 and the day in the low
    // bits: 2021 - 1980 = 41.
    EXPECT_EQ(byName["pack/readme.txt"]->dosDate, (41 << 9) | (3 << 5) | 4);
    // DOS time counts seconds in steps of two, so 8 is stored as 4. An odd second could not be
    // kept exactly.
    EXPECT_EQ(byName["pack/readme.txt"]->dosTime, (5 << 11) | (6 << 5) | 4);
    EXPECT_EQ(byName["pack/readme.txt"]->attributes, 0x20);
    // 0x21 is the archive bit 0x20 plus the read-only bit 0x01, derived from the mode 0444 that
    // MakeTree sets.
    EXPECT_EQ(byName["pack/sub/locked.txt"]->attributes, 0x21) << "no write bit: read-only";
    EXPECT_EQ(byName["pack/sub/"]->attributes, 0x10);
    // Folders come before what they hold.
    EXPECT_EQ(contents.members.front().name, "pack/");
}

struct ZipMaker {
    const char* name;
    const char* program;
    const char* command;  // run in the folder holding pack/; writes in.zip
};

// googletest finds this overload through the namespace of the type and uses it to print the
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const ZipMaker& maker, std::ostream* out) {
    *out << maker.name;
}

class FromZipTest : public ::testing::TestWithParam<ZipMaker> {};

TEST_P(FromZipTest, AdjustedArchivePassesThePeers) {
    const ZipMaker maker = GetParam();
    REQUIRE_PEER(maker.program);
    REQUIRE_PEER("unzip");
    REQUIRE_PEER("python3");
    TempDir dir;
    // Größe.txt among them: its UTF-8 name reaches the peers as the extractor gets it, in CP850.
    const Manifest manifest = MakeTree(dir.Path());
    ::chmod((dir / "pack/sub/locked.txt").c_str(),
            0644);  // 7-Zip keeps modes; keep the peers simple
    // Changing into the folder first makes the names in the ZIP start with pack/, as the manifest
    // expects.
    const CommandResult zipped = RunCommand("cd " + Quote(dir.Path()) + " && " + maker.command);
    ASSERT_EQ(zipped.status, 0) << zipped.output;

    const CommandResult built =
        RunMksfx({"-q", "--title", "Von ZIP", "--from-zip", dir / "in.zip", dir / "out.exe"});
    ASSERT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(built.output, "");
    EXPECT_EQ(PeersCheck(dir / "out.exe", manifest, "", dir), "OK");

    // Offsets are absolute: the first local header sits right behind the settings block.
    mksfx::ArchiveContents contents;
    std::string error;
    ASSERT_TRUE(mksfx::ParseArchive(dir / "out.exe", {}, &contents, &error)) << error;
    EXPECT_EQ(contents.settings.title, "Von ZIP");
    // The minimum is taken because members need not be listed in the order of their data. With no
    // members it would stay at UINT32_MAX and the comparison below would fail.
    uint32_t lowest = UINT32_MAX;
    for (const auto& m : contents.members) lowest = std::min(lowest, m.localHeaderOffset);
    EXPECT_EQ(lowest, contents.zipDataOffset);
}

// -mx=0 makes 7-Zip store the files, so both stored and deflated input goes through the
// adjustment.
INSTANTIATE_TEST_SUITE_P(
    Makers, FromZipTest,
    ::testing::Values(ZipMaker{"InfoZip", "zip", "zip -q -r in.zip pack"},
                      ZipMaker{"SevenZip", "7z", "7z a -tzip -bd -bso0 in.zip pack"},
                      ZipMaker{"SevenZipStored", "7z", "7z a -tzip -mx=0 -bd -bso0 in.zip pack"}),
    [](const auto& info) { return std::string(info.param.name); });

// A password from a file (first line, CR LF or LF) encrypts as the same password on the command
// line does: the peers open the archive with it.
TEST(PathsPeerTest, PasswordFromAFile) {
    REQUIRE_PEER("unzip");
    // The cases are a line ending in LF, one ending in CR LF with a second line to be ignored, and
    // a file without any line end.
    for (const char* file : {"Geheim\n", "Geheim\r\nnot this line\r\n", "Geheim"}) {
        TempDir dir;
        WriteFile(dir / "pw.txt", std::string(file));
        WriteFile(dir / "a.txt", TextBytes(5000, 5));
        const CommandResult built =
            RunMksfx({"-q", "--password-file", dir / "pw.txt", dir / "out.exe", dir / "a.txt"});
        ASSERT_EQ(built.status, 0) << built.output;
        const CommandResult tested = RunCommand("unzip -P Geheim -t " + Quote(dir / "out.exe"));
        EXPECT_EQ(tested.status, 0) << Quote(file) << ": " << tested.output;
        // The wrong password has to fail, because unzip would pass a plain archive whatever is
        // given with -P, and the check above would then prove nothing.
        EXPECT_NE(RunCommand("unzip -P Falsch -t " + Quote(dir / "out.exe") + " 2>&1").status, 0)
            << "the members are encrypted";
    }
}

// mksfx is not given the password, so it cannot decrypt or encrypt anew: the members must come
// through still encrypted and open with the password that 7-Zip used. ZipCrypto is asked for by
// name, since AES input is refused, as RefusedZipTest shows.
TEST(FromZipTest, SevenZipEncryptedMembersKeepTheirPassword) {
    REQUIRE_PEER("7z");
    REQUIRE_PEER("unzip");
    REQUIRE_PEER("python3");
    TempDir dir;
    const Manifest manifest = MakeTree(dir.Path());
    ::chmod((dir / "pack/sub/locked.txt").c_str(), 0644);
    const CommandResult zipped = RunCommand(
        "cd " + Quote(dir.Path()) + " && 7z a -tzip -ppw -mem=ZipCrypto -bd -bso0 in.zip pack");
    ASSERT_EQ(zipped.status, 0) << zipped.output;
    const CommandResult built = RunMksfx({"-q", "--from-zip", dir / "in.zip", dir / "out.exe"});
    ASSERT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(PeersCheck(dir / "out.exe", manifest, "pw", dir), "OK");
    // Our reader checks the CRC-based check byte, the one the extractor tests.
    mksfx::ParseOptions parse;
    parse.password = "pw";
    mksfx::ArchiveContents contents;
    std::string error;
    EXPECT_TRUE(mksfx::ParseArchive(dir / "out.exe", parse, &contents, &error)) << error;
}

TEST(FromZipTest, DataDescriptorSizesAreFilledIntoTheLocalHeader) {
    REQUIRE_PEER("zip");
    REQUIRE_PEER("unzip");
    TempDir dir;
    WriteFile(dir / "h.txt", TextBytes(3000, 4));
    // -fd forces data descriptors: CRC and sizes then follow the data, and flag bit 3 says so.
    ASSERT_EQ(RunCommand("cd " + Quote(dir.Path()) + " && zip -q -fd in.zip h.txt").status, 0);
    const CommandResult built = RunMksfx({"-q", "--from-zip", dir / "in.zip", dir / "out.exe"});
    ASSERT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(RunCommand("unzip -t " + Quote(dir / "out.exe")).status, 0);
    mksfx::ArchiveContents contents;
    std::string error;
    ASSERT_TRUE(mksfx::ParseArchive(dir / "out.exe", {}, &contents, &error)) << error;
    ASSERT_EQ(contents.members.size(), 1u);
    const mksfx::ParsedMember& m = contents.members[0];
    // The flag is read from the output, so this also shows that the build leaves bit 3 set while
    // it fills in the local header.
    ASSERT_NE(m.flags & 0x08, 0) << "the input should use a data descriptor";
    // The extractor reads CRC and sizes from the local header.
    const std::vector<uint8_t> out = ReadFile(dir / "out.exe");
    // The offset counts from the start of out.exe, not from the start of the ZIP data, so it is
    // added directly to the beginning of the file.
    const uint8_t* local = out.data() + m.localHeaderOffset;
    // Reads a little-endian value byte by byte, independent of host byte order and alignment. The
    // casts come before the shifts so that a high top byte is not shifted into the sign of an int.
    auto u32 = [](const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    // In a ZIP local header the CRC is at offset 14, the compressed size at 18 and the
    // uncompressed size at 22.
    EXPECT_EQ(u32(local + 14), m.crc32);
    EXPECT_EQ(u32(local + 18), m.compressedSize);
    EXPECT_EQ(u32(local + 22), m.uncompressedSize);
    // Ties the size to the real input, so the two headers cannot merely agree on a wrong value.
    EXPECT_EQ(m.uncompressedSize, 3000u);
}

struct RefusedZip {
    const char* name;
    const char* command;  // writes in.zip from big.bin
    const char* reason;
};

void PrintTo(const RefusedZip& c, std::ostream* out) {
    *out << c.name;
}

class RefusedZipTest : public ::testing::TestWithParam<RefusedZip> {};

TEST_P(RefusedZipTest, ClearErrorAndNoOutput) {
    REQUIRE_PEER("zip");
    const RefusedZip c = GetParam();
    TempDir dir;
    // Noise keeps its size when compressed, so 200000 bytes really exceed the 64 KiB split size of
    // the MultiDisk case; text could shrink into a single part.
    WriteFile(dir / "big.bin", NoiseBytes(200000, 5));
    ASSERT_EQ(RunCommand("cd " + Quote(dir.Path()) + " && " + c.command).status, 0) << c.name;
    const CommandResult built = RunMksfx({"--from-zip", dir / "in.zip", dir / "out.exe"});
    EXPECT_EQ(built.status, 65) << c.name << ": " << built.output;
    // The reason is searched for as a substring, so the rest of the message may change without
    // breaking the test.
    EXPECT_NE(built.output.find(c.reason), std::string::npos) << c.name << ": " << built.output;
    EXPECT_FALSE(fs::exists(dir / "out.exe")) << c.name;
    // Looks for the name anywhere in the folder's entries, which also catches a partial output
    // left under a longer name such as out.exe with a suffix.
    for (const std::string& name : ListFolder(dir.Path())) {
        EXPECT_EQ(name.find("out.exe"), std::string::npos) << c.name << ": left " << name;
    }
}

// -fz forces ZIP64 records even though the file is far below the 4 GiB limit, so the refusal
// depends on the format and not on the size.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedZipTest,
    ::testing::Values(RefusedZip{"Zip64", "zip -q -fz in.zip big.bin", "ZIP64"},
                      RefusedZip{"MultiDisk", "zip -q -s 64k in.zip big.bin", "multi-disk"},
                      RefusedZip{"Bzip2", "zip -q -Z bzip2 in.zip big.bin",
                                 "uses BZIP2 (method 12); the extractor handles only stored"},
                      RefusedZip{"Aes",
                                 "7z a -bd -tzip -mem=AES256 -pGeheim in.zip big.bin > /dev/null",
                                 "uses AES encryption (method 99)"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of a member table: length, size and name are what both listings show.
struct Row {
    uint64_t length = 0;
    std::string date, time, name;
    // Compares length, date, time and name, which lets the test compare two whole vectors of rows.
    bool operator==(const Row&) const = default;
};

// googletest prints rows with this operator when the two lists differ.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.length << " " << row.date << " " << row.time << " " << row.name;
}

TEST(ListTest, AgreesWithUnzipList) {
    REQUIRE_PEER("unzip");
    TempDir dir;
    fs::create_directories(dir / "in/pack/sub");
    WriteFile(dir / "in/pack/readme.txt", TextBytes(40000, 1));
    WriteFile(dir / "in/pack/noise.bin", NoiseBytes(7000, 2));
    WriteFile(dir / "in/pack/sub/with space.txt", std::string("x\n"));
    WriteFile(dir / "in/pack/empty", std::vector<uint8_t>{});
    ASSERT_EQ(RunMksfx({"-q", dir / "out.exe", dir / "in/pack"}).status, 0);

    // mksfx --list: "length compressed method encrypted attr YYYY-MM-DD HH:MM:SS name".
    const CommandResult listed = RunMksfx({"--list", dir / "out.exe"});
    ASSERT_EQ(listed.status, 0) << listed.output;
    std::vector<Row> ours;
    std::istringstream lines(listed.output);
    std::string line;
    // Counts the dashed rules seen so far: 0 is the heading, 1 the member rows and 2 the totals.
    // Only lines read while it is 1 become rows.
    int rules = 0;
    while (std::getline(lines, line)) {
        // rfind with position 0 matches only at the start of the line, so dashes later in a line
        // do not count.
        if (line.rfind("----------", 0) == 0) {
            ++rules;
            continue;
        }
        if (rules != 1) continue;
        std::istringstream fields(line);
        Row row;
        // These columns are read only to move the stream on to the date, time and name; unzip -l
        // does not show them.
        uint64_t compressed = 0;
        std::string method, encrypted, attributes, ymd, hms;
        fields >> row.length >> compressed >> method >> encrypted >> attributes >> row.date >>
            row.time >> std::ws;
        // Takes the rest of the line, because >> would cut "with space.txt" at the blank. std::ws
        // has already dropped the padding before the name.
        std::getline(fields, row.name);
        // Cuts a time such as 05:06:08 to 05:06.
        row.time.resize(5);  // unzip shows no seconds
        ours.push_back(row);
    }
    // unzip -l: "length date HH:MM name" between two rules of dashes.
    const CommandResult theirs = RunCommand("unzip -l " + Quote(dir / "out.exe"));
    ASSERT_EQ(theirs.status, 0) << theirs.output;
    std::vector<Row> reference;
    std::istringstream theirLines(theirs.output);
    // The counter is shared with the first listing and must start again at 0, or no line of the
    // second one would be taken.
    rules = 0;
    while (std::getline(theirLines, line)) {
        if (line.find("---------") != std::string::npos) {
            ++rules;
            continue;
        }
        if (rules != 1) continue;
        std::istringstream fields(line);
        Row row;
        fields >> row.length >> row.date >> row.time >> std::ws;
        std::getline(fields, row.name);
        // Depending on the locale unzip shows MM-DD-YYYY or YYYY-MM-DD.
        if (row.date.size() == 10 && row.date[2] == '-') {
            // Turns 03-04-2021 into 2021-03-04: the year from position 6, the month from 0 and the
            // day from 3. A date that starts with the year has a digit at index 2 and is left
            // alone.
            row.date =
                row.date.substr(6, 4) + "-" + row.date.substr(0, 2) + "-" + row.date.substr(3, 2);
        }
        reference.push_back(row);
    }
    // Six rows are two folders and four files. Without this check, two listings that both failed
    // to parse would be empty and compare equal.
    ASSERT_EQ(reference.size(), 6u) << theirs.output;
    // The order counts too: both listings must show the members in the same sequence.
    EXPECT_EQ(ours, reference) << listed.output << "\n" << theirs.output;
}

}  // namespace
