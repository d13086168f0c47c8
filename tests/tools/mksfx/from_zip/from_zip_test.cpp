// --from-zip with what ZIP tools write beyond the plain case: encrypted members with data
// descriptors (Info-ZIP zip -P) and UTF-8 member names (Info-ZIP zip, 7-Zip, the Unicode Path
// field), checked with unzip and Python's zipfile and in the headers themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "mksfx/builder.h"
#include "mksfx/format/crc32.h"
#include "mksfx/format/zip_crypto.h"
#include "mksfx/format/zip_records.h"
#include "test_util.h"

namespace fs = std::filesystem;
using namespace mksfx_test;

namespace {

// The headers of a single-file archive as stored: each central directory entry with the local
// header it points at.
struct StoredMember {
    mksfx::CentralHeader central;
    mksfx::LocalHeader local;
    size_t dataOffset = 0;  // behind the local header
};

// Finds the end record, walks the central directory from the offset it gives and follows each
// entry to its local header. Damage is reported with ADD_FAILURE, because an ASSERT cannot return
// from a function with a result. The caller then goes on with the members read so far, so callers
// also check counts or names.
std::vector<StoredMember> ReadHeaders(const std::vector<uint8_t>& file) {
    std::vector<StoredMember> members;
    size_t endAt = 0, length = 0;
    mksfx::EndRecord end;
    if (!mksfx::FindEndRecord(file, &endAt) ||
        !mksfx::DecodeEndRecord(mksfx::ByteView(file).subspan(endAt), &end, &length)) {
        ADD_FAILURE() << "no end record";
        return members;
    }
    // The offset is used as it stands, from the first byte of the file. For an executable with an
    // archive inside, the stored offsets therefore have to count what lies in front of the archive
    // too.
    size_t at = end.centralDirectoryOffset;
    for (uint16_t i = 0; i < end.totalEntries; ++i) {
        StoredMember m;
        if (!mksfx::DecodeCentralHeader(mksfx::ByteView(file).subspan(at), &m.central, &length)) {
            ADD_FAILURE() << "central directory entry " << i << " damaged";
            return members;
        }
        // Step to the next entry before the local header is decoded, since that call overwrites
        // length.
        at += length;
        if (!mksfx::DecodeLocalHeader(mksfx::ByteView(file).subspan(m.central.localHeaderOffset),
                                      &m.local, &length)) {
            ADD_FAILURE() << "no local header for entry " << i;
            return members;
        }
        // The local header's own length is used here. Its extra field may differ in size from the
        // one in the central entry, so the central length would not do.
        m.dataOffset = m.central.localHeaderOffset + length;
        members.push_back(std::move(m));
    }
    return members;
}

bool HasExtra(const mksfx::Bytes& extra, uint16_t id) {
    mksfx::ByteView unused;
    return mksfx::FindExtra(extra, id, &unused);
}

// ---- encrypted members with data descriptors ---------------------------------------------------

// Info-ZIP zip -P writes every encrypted member with a data descriptor, and with the high byte of
// the file time as the check byte.
TEST(FromZipEncryptedTest, InfoZipDataDescriptorMembersKeepBit3AndTheirTimeCheckByte) {
    REQUIRE_PEER("zip");
    REQUIRE_PEER("unzip");
    REQUIRE_PEER("python3");
    TempDir dir;
    fs::create_directories(dir / "pack/sub");
    WriteFile(dir / "pack/text.txt", TextBytes(40000, 21));
    WriteFile(dir / "pack/noise.bin", NoiseBytes(5000, 22));
    WriteFile(dir / "pack/empty", std::vector<uint8_t>{});
    WriteFile(dir / "pack/sub/small.txt", std::string("small\n"));
    // An empty path stands for a folder; the loop at the end of this test expects such a member to
    // have no data.
    const Manifest manifest = {
        {"pack/", ""},
        {"pack/text.txt", dir / "pack/text.txt"},
        {"pack/noise.bin", dir / "pack/noise.bin"},
        {"pack/empty", dir / "pack/empty"},
        {"pack/sub/", ""},
        {"pack/sub/small.txt", dir / "pack/sub/small.txt"},
    };
    // zip runs inside the temporary folder, so the stored names start with "pack/" and match the
    // manifest.
    ASSERT_EQ(RunCommand("cd " + Quote(dir.Path()) + " && zip -q -r -P pw in.zip pack").status, 0);
    size_t described = 0;
    for (const StoredMember& m : ReadHeaders(ReadFile(dir / "in.zip"))) {
        // Bit 0 marks an encrypted member and bit 3 a data descriptor. The four files count, the
        // empty one included; the two folders are not encrypted.
        if (m.central.flags & 1) described += (m.central.flags & 0x08) ? 1 : 0;
    }
    ASSERT_EQ(described, 4u)
        << "the input should have four encrypted members with data descriptors";

    const CommandResult built = RunMksfx({"-q", "--from-zip", dir / "in.zip", dir / "out.exe"});
    ASSERT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(PeersCheck(dir / "out.exe", manifest, "pw", dir), "OK");
    // These options, and the contents and error below, are used again for the spanned volumes.
    mksfx::ParseOptions parse;
    parse.password = "pw";
    mksfx::ArchiveContents contents;
    std::string error;
    EXPECT_TRUE(mksfx::ParseArchive(dir / "out.exe", parse, &contents, &error)) << error;

    const std::vector<uint8_t> out = ReadFile(dir / "out.exe");
    size_t checked = 0;
    for (const StoredMember& m : ReadHeaders(out)) {
        const std::string& name = m.central.name;
        // Folders are stored without encryption and have no check byte to look at.
        if (!(m.local.flags & 1)) continue;
        ++checked;
        EXPECT_NE(m.local.flags & 0x08, 0)
            << name << ": bit 3 tells the extractor where the check byte comes from";
        // A member with bit 3 may leave these fields zero in its local header and give them in the
        // descriptor. The output has to carry the real values in both headers.
        EXPECT_EQ(m.local.crc32, m.central.crc32) << name;
        EXPECT_EQ(m.local.compressedSize, m.central.compressedSize) << name;
        EXPECT_EQ(m.local.uncompressedSize, m.central.uncompressedSize) << name;
        // Guards the read below. The empty file passes as well, because its compressed size
        // includes the encryption header.
        ASSERT_GE(m.central.compressedSize, mksfx::kEncryptionHeaderSize) << name;
        mksfx::ZipCrypto crypto("pw");
        uint8_t plain = 0;
        // The cipher's keys change with every byte it decrypts, so the header has to be run
        // through from its first byte. Only the last decrypted byte is kept: that is the check
        // byte.
        for (size_t i = 0; i < mksfx::kEncryptionHeaderSize; ++i)
            plain = crypto.Decrypt(out[m.dataOffset + i]);
        // With bit 3 set the check byte comes from the file time, otherwise from the top byte of
        // the CRC. A time of 0x6B21 would give 0x6B.
        EXPECT_EQ(plain, m.local.dosTime >> 8)
            << name << ": the check byte is the time's high byte";
    }
    // Without this count the test would also pass if the output had lost its encryption and the
    // loop had skipped each member.
    EXPECT_EQ(checked, 4u);

    // Spanned, the members get new headers: bit 3 stays on them (no descriptor is written), and
    // the reader, which takes the check byte from the time when bit 3 is set, decrypts them.
    fs::create_directory(dir / "vol");
    const CommandResult spanned = RunMksfx({"-q", "--span", "48k", "--windows", "none",
                                            "--from-zip", dir / "in.zip", dir / "vol/SETUP.EXE"});
    ASSERT_EQ(spanned.status, 0) << spanned.output;
    // With a single volume nothing would have been split, and the checks below would say nothing
    // about spanning.
    EXPECT_GE(ListFolder(dir / "vol").size(), 2u);
    ASSERT_TRUE(mksfx::ParseArchive(dir / "vol/SETUP.EXE", parse, &contents, &error)) << error;
    // The map points into contents.members, so contents must not be parsed into again while byName
    // is in use.
    std::map<std::string, const mksfx::ParsedMember*> byName;
    for (const auto& m : contents.members) byName[m.name] = &m;
    // Equal sizes here and a hit for each manifest name below together mean that there are no
    // missing and no additional names.
    ASSERT_EQ(byName.size(), manifest.size());
    for (const auto& [name, path] : manifest) {
        ASSERT_TRUE(byName.count(name)) << name;
        const mksfx::ParsedMember& m = *byName[name];
        EXPECT_EQ(m.data, path.empty() ? std::vector<uint8_t>{} : ReadFile(path)) << name;
        EXPECT_EQ(m.flags & 0x08, m.encrypted ? 0x08 : 0)
            << name << ": bit 3 on encrypted members only";
    }
}

// ---- UTF-8 names -------------------------------------------------------------------------------

// One stored member of a hand-made ZIP archive.
struct RawMember {
    std::string name;  // bytes as stored
    uint16_t flags = 0;
    uint16_t versionMadeBy = 20;  // host MS-DOS
    mksfx::Bytes extra;           // central and local
    std::string data;
    std::string comment;  // central
};

// Info-ZIP's Unicode Path field for a header name.
mksfx::Bytes UnicodePathField(const std::string& headerName, const std::string& utf8, bool stale) {
    mksfx::Bytes field;
    mksfx::PutU16(field, 0x7075);
    // The size counts what follows it: 1 version byte, 4 bytes of CRC and the UTF-8 name. "Größe/"
    // takes 8 bytes in UTF-8, which makes 13.
    mksfx::PutU16(field, static_cast<uint16_t>(5 + utf8.size()));
    field.push_back(1);
    const uint32_t crc = mksfx::Crc32(mksfx::AsBytes(headerName));
    // The CRC covers the name as stored in the header and ties the field to it. Flipping one bit
    // is enough to make sure that it cannot match.
    mksfx::PutU32(field, stale ? crc ^ 1 : crc);
    mksfx::PutText(field, utf8);
    return field;
}

// An extended timestamp field, to see that other fields stay.
mksfx::Bytes TimeField() {
    return {0x55, 0x54, 5, 0, 1, 0x10, 0x20, 0x30, 0x40};
}

// Writes the local headers and data into one buffer and collects the central entries in another,
// because the directory follows the last member. Data goes in as it is, so both sizes are equal.
// The same name, flags and extra field go into both headers of a member.
void WriteZip(const std::string& path, const std::vector<RawMember>& members,
              bool shareFirstLocalHeader = false) {
    mksfx::Bytes out, directory;
    uint32_t firstOffset = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        const RawMember& m = members[i];
        mksfx::LocalHeader local;
        local.versionNeeded = 10;
        local.flags = m.flags;
        local.crc32 = mksfx::Crc32(mksfx::AsBytes(m.data));
        local.compressedSize = local.uncompressedSize = static_cast<uint32_t>(m.data.size());
        local.name = m.name;
        local.extra = m.extra;
        mksfx::CentralHeader central;
        central.versionMadeBy = m.versionMadeBy;
        central.versionNeeded = 10;
        central.flags = m.flags;
        central.crc32 = local.crc32;
        central.compressedSize = central.uncompressedSize = local.compressedSize;
        // The MS-DOS attributes for a folder and for a file. back() needs a name that is not
        // empty.
        central.externalAttributes = m.name.back() == '/' ? 0x10 : 0x20;
        central.localHeaderOffset = static_cast<uint32_t>(out.size());
        if (i == 0) firstOffset = central.localHeaderOffset;
        // Each later entry is pointed at the first member's local header, though its own header
        // and data are still written. With a.txt and b.txt both entries then give offset 0.
        if (shareFirstLocalHeader && i > 0) central.localHeaderOffset = firstOffset;
        central.name = m.name;
        central.extra = m.extra;
        central.comment = m.comment;
        const mksfx::Bytes header = mksfx::Encode(local), record = mksfx::Encode(central);
        out.insert(out.end(), header.begin(), header.end());
        mksfx::PutText(out, m.data);
        directory.insert(directory.end(), record.begin(), record.end());
    }
    mksfx::EndRecord end;
    end.entriesOnDisk = end.totalEntries = static_cast<uint16_t>(members.size());
    end.centralDirectorySize = static_cast<uint32_t>(directory.size());
    // Has to be taken before the directory is appended, while the size of out is still the place
    // where the directory starts.
    end.centralDirectoryOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    const mksfx::Bytes record = mksfx::Encode(end);
    out.insert(out.end(), record.begin(), record.end());
    WriteFile(path, out);
}

// The members every case puts in: a folder and a file with non-ASCII names, then a plain one
// whose data moves when the names in front of it shrink.
const char kMassText[] = "Maß\n";
const char kPlainText[] = "plain\n";

void MakeFiles(const TempDir& dir) {
    fs::create_directories(dir / "Größe");
    WriteFile(dir / "Größe/Maß.txt", std::string(kMassText));
    WriteFile(dir / "plain.txt", std::string(kPlainText));
}

struct NameCase {
    // Also becomes the last part of the test's name, so it has to be made of characters that
    // googletest accepts there.
    const char* name;
    const char* program;   // the peer that makes the input, or "" for a hand-made archive
    const char* password;  // for the input and the checks
    std::function<void(const TempDir&)> make;  // writes in.zip
    bool keepsTimeField = false;               // the hand-made extra field must survive
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

// A failed ASSERT returns from this function only. The failure is recorded, but the test that
// called make carries on and meets the bad or absent in.zip itself.
void Shell(const TempDir& dir, const std::string& command) {
    const CommandResult result = RunCommand("cd " + Quote(dir.Path()) + " && " + command);
    ASSERT_EQ(result.status, 0) << command << "\n" << result.output;
}

// Three members with the given stored forms of "Größe/" and "Größe/Maß.txt".
void HandMade(const TempDir& dir, const std::string& folder, const std::string& file,
              uint16_t flags, uint16_t versionMadeBy,
              const std::function<mksfx::Bytes(const std::string&)>& extra) {
    // The flags apply to the two non-ASCII names only. extra is called with the stored bytes of
    // each name, so that a Unicode Path field can take its CRC over them. plain.txt always gets
    // the time field.
    WriteZip(dir / "in.zip", {
                                 {folder, flags, versionMadeBy, extra(folder), "", ""},
                                 {file, flags, versionMadeBy, extra(file), kMassText, ""},
                                 {"plain.txt", 0, versionMadeBy, TimeField(), kPlainText, ""},
                             });
}

// The literal is split because a \x escape takes in as many hex digits as follow, and the "e"
// after \xE1 is one. Written in one piece, the escape would become \xE1e.
const std::string kFolderCp850 =
    "Gr\x94\xE1"
    "e/";
const std::string kFileCp850 =
    "Gr\x94\xE1"
    "e/Ma\xE1.txt";
// The same name in Latin-1, where ö and ß have other byte values than in CP850. A converter that
// copied these bytes unchanged would fail the name checks. The literal is split for the same
// reason as above.
const std::string kFolderLatin1 =
    "Gr\xF6\xDF"
    "e/";
const std::string kFileLatin1 =
    "Gr\xF6\xDF"
    "e/Ma\xDF.txt";

// Each case stores the same two names in a different form, and all of them have to come out with
// the same CP850 bytes. That is why one test body with fixed expectations serves the whole table.
const NameCase kNameCases[] = {
    // On this host Info-ZIP zip 3.0 writes the UTF-8 bytes it finds without flag or field when
    // the locale is C.UTF-8, and sets bit 11 in a locale it knows as UTF-8.
    {"InfoZip", "zip", "", [](const TempDir& d) { Shell(d, "zip -q -r in.zip Größe plain.txt"); }},
    {"InfoZipEncrypted", "zip", "pw",
     [](const TempDir& d) { Shell(d, "zip -q -r -P pw in.zip Größe plain.txt"); }},
    {"SevenZip", "7z", "",
     [](const TempDir& d) { Shell(d, "7z a -tzip -bd -bso0 in.zip Größe plain.txt"); }},
    {"Bit11", "", "",
     [](const TempDir& d) {
         // 0x0800 is bit 11, the flag for a UTF-8 name. The 20 leaves the host byte at 0, MS-DOS,
         // so here the flag alone tells that the name is not CP850.
         HandMade(d, "Größe/", "Größe/Maß.txt", 0x0800, 20,
                  [](const std::string&) { return TimeField(); });
     },
     true},
    // Latin-1 header names, as a Unix zip in a Latin-1 locale stores them, with the field that
    // gives them in UTF-8: the field wins.
    {"UnicodePathField", "", "",
     [](const TempDir& d) {
         // The high byte of "made by" is the host, 3 for Unix, and the low byte the version, 30
         // for 3.0. The output check wants host 0 on these entries, so the converter has to change
         // it.
         HandMade(d, kFolderLatin1, kFileLatin1, 0, 3 << 8 | 30, [](const std::string& name) {
             mksfx::Bytes extra = TimeField();
             const mksfx::Bytes field =
                 UnicodePathField(name, name == kFolderLatin1 ? "Größe/" : "Größe/Maß.txt", false);
             // The path field goes in front of the time field. Taking it out then has to leave the
             // field behind it whole, which keepsTimeField checks.
             extra.insert(extra.begin(), field.begin(), field.end());
             return extra;
         });
     },
     true},
    // A field whose CRC does not match the header name was left behind by a renaming tool: the
    // header's CP850 bytes count.
    {"StaleUnicodePathField", "", "",
     [](const TempDir& d) {
         HandMade(d, kFolderCp850, kFileCp850, 0, 20, [](const std::string& name) {
             // Both names get the same path "Alt/". If the stale field were believed, the folder
             // and the file would turn up under that name and the set of names would differ.
             mksfx::Bytes extra = UnicodePathField(name, "Alt/", true);
             const mksfx::Bytes time = TimeField();
             extra.insert(extra.end(), time.begin(), time.end());
             return extra;
         });
     },
     true},
    // What MS-DOS tools wrote: CP850 bytes, no flag.
    {"Cp850Bytes", "", "",
     [](const TempDir& d) {
         HandMade(d, kFolderCp850, kFileCp850, 0, 20,
                  [](const std::string&) { return TimeField(); });
     },
     true},
};

class FromZipNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FromZipNamesTest, NamesReachTheExtractorInCp850) {
    const NameCase c = GetParam();
    // The program is an empty string for hand-made archives, which need no peer to write them.
    if (*c.program) REQUIRE_PEER(c.program);
    REQUIRE_PEER("unzip");
    REQUIRE_PEER("python3");
    TempDir dir;
    MakeFiles(dir);
    // Has to come after MakeFiles, because the cases that run zip or 7z pack the files it writes.
    c.make(dir);
    const std::string password = c.password;
    const std::string unzip =
        "unzip " + (password.empty() ? std::string() : "-P " + password + " ");
    ASSERT_EQ(RunCommand(unzip + "-t " + Quote(dir / "in.zip")).status, 0)
        << c.name << ": the input itself is sound";

    const CommandResult built = RunMksfx({"-q", "--from-zip", dir / "in.zip", dir / "out.exe"});
    ASSERT_EQ(built.status, 0) << c.name << ": " << built.output;
    const CommandResult tested = RunCommand(unzip + "-t " + Quote(dir / "out.exe"));
    EXPECT_EQ(tested.status, 0) << c.name << ": " << tested.output;
    EXPECT_EQ(tested.output.find("warning"), std::string::npos) << c.name << ": " << tested.output;
    const Manifest manifest = {
        {"Größe/", ""}, {"Größe/Maß.txt", dir / "Größe/Maß.txt"}, {"plain.txt", dir / "plain.txt"}};
    EXPECT_EQ(PythonCheck(dir / "out.exe", manifest, password, dir), "OK") << c.name;
    // unzip takes names without bit 11 from MS-DOS hosts as the OEM code page and shows them in
    // Latin-1 here.
    const CommandResult listed = RunCommand("LC_ALL=C unzip -Z -1 " + Quote(dir / "out.exe"));
    // The whole listing is compared, so the order of the members counts as well as their names:
    // folder, file, then plain.txt.
    EXPECT_EQ(listed.output, kFolderLatin1 + "\n" + kFileLatin1 + "\nplain.txt\n") << c.name;

    const std::set<std::string> expected = {kFolderCp850, kFileCp850, "plain.txt"};
    std::set<std::string> names;
    for (const StoredMember& m : ReadHeaders(ReadFile(dir / "out.exe"))) {
        const std::string& name = m.central.name;
        names.insert(name);
        EXPECT_EQ(m.local.name, name) << c.name;
        // The names are CP850 now. With bit 11 left on, a reader would take the same bytes for
        // UTF-8.
        EXPECT_EQ(m.central.flags & 0x0800, 0) << c.name << " " << name;
        EXPECT_EQ(m.local.flags & 0x0800, 0) << c.name << " " << name;
        // The field has to go along with the conversion. It gives a second form of the name, and
        // its CRC was taken over the old header bytes, which no longer match once the name has
        // changed.
        EXPECT_FALSE(HasExtra(m.central.extra, 0x7075)) << c.name << " " << name;
        EXPECT_FALSE(HasExtra(m.local.extra, 0x7075)) << c.name << " " << name;
        // 0x5455 is the id at the start of TimeField, low byte first. Peers write extra fields of
        // their own choice, so only hand-made cases ask for it.
        if (c.keepsTimeField) {
            EXPECT_TRUE(HasExtra(m.central.extra, 0x5455) && HasExtra(m.local.extra, 0x5455))
                << c.name << " " << name;
        }
        // plain.txt is ASCII and reads the same in either code page, so its host byte may stay as
        // the input had it.
        if (name != "plain.txt") {
            EXPECT_EQ(m.central.versionMadeBy >> 8, 0)
                << c.name << " " << name << ": made by MS-DOS, so CP850";
        }
    }
    // Comparing whole sets also catches a name that is missing, which the loop above could not
    // notice.
    EXPECT_EQ(names, expected) << c.name;

    // Spanned volumes get the same names.
    fs::create_directory(dir / "vol");
    const CommandResult spanned =
        RunMksfx({"-q", "--span", "1.44m", "--from-zip", dir / "in.zip", dir / "vol/SETUP.EXE"});
    ASSERT_EQ(spanned.status, 0) << c.name << ": " << spanned.output;
    mksfx::ParseOptions parse;
    parse.password = password;
    mksfx::ArchiveContents contents;
    std::string error;
    ASSERT_TRUE(mksfx::ParseArchive(dir / "vol/SETUP.EXE", parse, &contents, &error))
        << c.name << ": " << error;
    std::map<std::string, std::vector<uint8_t>> data;
    // Keyed by rawName, the bytes in the volume, because the expected names are CP850 bytes.
    for (const mksfx::ParsedMember& m : contents.members) data[m.rawName] = m.data;
    EXPECT_EQ(data, (std::map<std::string, std::vector<uint8_t>>{{kFolderCp850, {}},
                                                                 {kFileCp850, Bytes(kMassText)},
                                                                 {"plain.txt", Bytes(kPlainText)}}))
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sources, FromZipNamesTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The comment of a converted entry follows its name into CP850, or goes when it has no form there.
TEST(FromZipNamesTest, CommentsOfConvertedEntries) {
    TempDir dir;
    // The first comment can be converted, and the second has an arrow that CP850 lacks. The third
    // entry has no UTF-8 flag: its comment is CP850 already and would be spoiled by another
    // conversion.
    WriteZip(dir / "in.zip", {{"Größe.txt", 0x0800, 20, {}, "x", "Maß"},
                              {"Maß.txt", 0x0800, 20, {}, "y", "Pfeil →"},
                              {"plain.txt", 0, 20, {}, "z", "Ma\xE1"}});
    const CommandResult built = RunMksfx({"--from-zip", dir / "in.zip", dir / "out.exe"});
    ASSERT_EQ(built.status, 0) << built.output;
    // Losing a comment is only a warning: the run still ends with status 0, and the message gives
    // the member's name in UTF-8.
    EXPECT_NE(built.output.find("warning: member 'Maß.txt': comment dropped"), std::string::npos)
        << built.output;
    const std::vector<StoredMember> members = ReadHeaders(ReadFile(dir / "out.exe"));
    // An ASSERT, since the lines below index three members.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].central.comment, "Ma\xE1") << "converted";
    EXPECT_EQ(members[1].central.comment, "") << "dropped";
    EXPECT_EQ(members[2].central.comment, "Ma\xE1") << "a CP850 entry keeps its comment as it is";
}

struct RefusedInput {
    const char* name;
    const char* program;
    std::function<void(const TempDir&)> make;  // writes in.zip
    // Looked for as a part of the output, so other text may stand around it.
    const char* reason;
};

void PrintTo(const RefusedInput& c, std::ostream* out) {
    *out << c.name;
}

const RefusedInput kRefused[] = {
    {"NoCp850Form", "7z",
     [](const TempDir& d) {
         WriteFile(d / "日本.txt", std::string("x\n"));
         Shell(d, "7z a -tzip -bd -bso0 in.zip 日本.txt");
     },
     "member '日本.txt': character '日' has no form in code page 850"},
    {"NoCp850FormInUnicodePathField", "",
     [](const TempDir& d) {
         // The header name is plain ASCII and only the field holds the arrow. The refusal
         // therefore shows that the field's name is the one being converted.
         WriteZip(d / "in.zip",
                  {{"x.txt", 0, 20, UnicodePathField("x.txt", "Pfeil→.txt", false), "x", ""}});
     },
     "member 'Pfeil→.txt': character '→' has no form in code page 850"},
    {"Bit11WithoutUtf8", "",
     [](const TempDir& d) {
         // 0x94 cannot start a UTF-8 character, so the name contradicts its flag. The expected
         // message still shows it readably, with the bytes taken as CP850.
         WriteZip(d / "in.zip", {{"Gr\x94\xE1"
                                  "e.txt",
                                  0x0800,
                                  20,
                                  {},
                                  "x",
                                  ""}});
     },
     "member 'Größe.txt': name is not valid UTF-8, though its UTF-8 flag says so"},
    {"SharedLocalHeader", "",
     [](const TempDir& d) {
         // The last argument makes b.txt's entry point at a.txt's local header, so two members
         // claim the same bytes.
         WriteZip(d / "in.zip", {{"a.txt", 0, 20, {}, "a", ""}, {"b.txt", 0, 20, {}, "b", ""}},
                  true);
     },
     "overlapping members are not supported"},
};

class FromZipRefusedTest : public ::testing::TestWithParam<RefusedInput> {};

TEST_P(FromZipRefusedTest, ClearErrorAndNoOutput) {
    const RefusedInput c = GetParam();
    if (*c.program) REQUIRE_PEER(c.program);
    TempDir dir;
    c.make(dir);
    // Each input is tried as a single file and as spanned volumes; both ways have to refuse it
    // with the same status and reason.
    for (const char* span : {"", "1.44m"}) {
        std::vector<std::string> arguments = {"--from-zip", dir / "in.zip", dir / "out.exe"};
        if (*span) arguments.insert(arguments.begin(), {"--span", span});
        const CommandResult built = RunMksfx(arguments);
        EXPECT_EQ(built.status, 65) << c.name << " " << span << ": " << built.output;
        EXPECT_NE(built.output.find(c.reason), std::string::npos)
            << c.name << " " << span << ": " << built.output;
        for (const std::string& name : ListFolder(dir.Path())) {
            // A search within the name, so a leftover such as "out.exe.tmp" would be found too.
            EXPECT_EQ(name.find("out.exe"), std::string::npos)
                << c.name << " " << span << ": left " << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FromZipRefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
