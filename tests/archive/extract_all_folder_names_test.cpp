// Names that stand for the destination folder itself ("./", ".", "", blanks) are refused as the
// names leading out of it are; a name ending in '/' is a folder by its name's writer's mode or
// by an empty stored size, as other readers take it, whatever its size fields claim.
#include <zlib.h>

#include "archive/extract_fixture.h"

namespace {

using namespace extract_test;
using testsupport::PromptScript;

struct Mode {
    const char* name;
    uint64_t span;  // 0: one file
    int minor;      // Windows 3.x version: 95 with long names, 10 without
};
const Mode kModes[] = {
    {"single file, long names", 0, 95},
    {"single file, 8.3 names", 0, 10},
    {"spanned, long names", 50000, 95},
    {"spanned, 8.3 names", 50000, 10},
};

class FolderNamesTest : public ExtractFixture {};

// "./" would give the destination folder the member's attributes (here hidden and read-only);
// it and the other names of the folder itself raise the error question and touch nothing.
TEST_F(FolderNamesTest, NamesOfTheDestinationItselfAreRefused) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        Restart();
        for (const char* volume : {"SETUP.EXE", "SETUP2.EXE", "SETUP3.EXE"})
            std::filesystem::remove(Host(volume));
        platform::files::SetWindowsVersion(3, mode.minor);
        longNames = mode.minor == 95;
        mksfx::Member self = FolderMember("./");
        self.attributes = 0x13;  // folder, hidden, read-only
        const std::vector<mksfx::Member> members = {
            FileMember("vorne.txt", TextBytes(40, 1)),  self,
            FileMember(".", TextBytes(40, 2)),          FileMember("", TextBytes(40, 3)),
            FileMember(" ", TextBytes(40, 4)),          FileMember("a/./b.txt", TextBytes(40, 5)),
            FileMember("hinten.txt", TextBytes(40, 6)),
        };
        mksfx::Options options;
        options.allowUnsafeNames = true;
        options.spanSize = mode.span;
        options.program = mksfx::BuiltInProgram::kMsDos;  // volumes smaller than the Windows one
        Build(members, options);
        StartUp();
        PromptScript script;
        for (int i = 0; i < 5; ++i) script.Box(kErrorCaption, IDNO);
        Extract();
        EXPECT_EQ(script.Unanswered(), 0u) << "each raised the question";
        EXPECT_EQ(BoxTexts(script).size(), 5u);
        EXPECT_EQ(DosAttributes("C:\\DEST"), 0x10) << "the destination keeps its attributes";
        EXPECT_EQ(membersFailed, 5);
        std::vector<std::string> inDest;
        for (const std::string& path : Listing())
            if (path.rfind("DEST/", 0) == 0) inDest.push_back(path);
        EXPECT_EQ(inDest, (std::vector<std::string>{"DEST/", "DEST/hinten.txt", "DEST/vorne.txt"}))
            << ListingText();
    }
    platform::files::SetWindowsVersion(3, 95);
}

// A ZIP entry written by hand, stored: the name, the bytes, the host of "version made by", the
// external attributes and the uncompressed size its headers claim.
struct RawEntry {
    std::string name;
    std::string data;
    uint8_t host;
    uint32_t external;
    uint32_t claimedSize;
};

void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}

Bytes RawZip(const std::vector<RawEntry>& entries) {
    Bytes zip, directory;
    for (const RawEntry& e : entries) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size()));
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        Put32(zip, 0x04034B50);
        for (uint16_t v : {20, 0, 0, 0, 0x21}) Put16(zip, v);  // version, flags, method, time, date
        Put32(zip, crc);
        Put32(zip, static_cast<uint32_t>(e.data.size()));
        Put32(zip, e.claimedSize);
        Put16(zip, static_cast<uint16_t>(e.name.size()));
        Put16(zip, 0);
        zip.insert(zip.end(), e.name.begin(), e.name.end());
        zip.insert(zip.end(), e.data.begin(), e.data.end());

        Put32(directory, 0x02014B50);
        Put16(directory, static_cast<uint16_t>(e.host << 8 | 20));
        for (uint16_t v : {20, 0, 0, 0, 0x21}) Put16(directory, v);
        Put32(directory, crc);
        Put32(directory, static_cast<uint32_t>(e.data.size()));
        Put32(directory, e.claimedSize);
        Put16(directory, static_cast<uint16_t>(e.name.size()));
        for (int i = 0; i < 4; ++i) Put16(directory, 0);  // extra, comment, disk, internal
        Put32(directory, e.external);
        Put32(directory, offset);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    Put32(zip, 0x06054B50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<uint16_t>(entries.size()));
    Put16(zip, static_cast<uint16_t>(entries.size()));
    Put32(zip, static_cast<uint32_t>(directory.size()));
    Put32(zip, directoryOffset);
    Put16(zip, 0);
    return zip;
}

// Which names a run made folders, and which files: "NAME/" or "NAME" below dest, sorted.
std::vector<std::string> KindsBelow(const std::filesystem::path& dest) {
    std::vector<std::string> kinds;
    for (const auto& entry : std::filesystem::directory_iterator(dest))
        kinds.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

TEST_F(FolderNamesTest, ANameEndingInASlashIsAFolderByItsModeOrItsEmptyData) {
    const uint32_t unixFolder = 040755u << 16;
    const uint32_t unixFile = 0100644u << 16;
    const std::vector<RawEntry> entries = {
        {"Unix/", "xyz", 3, unixFolder, 3},         // data, but the Unix mode says folder
        {"Leer/", "", 0, 0x20, 5},                  // no data; the size field claims 5
        {"UnixLeer/", "", 3, unixFile, 7},          // no data, a Unix file's mode
        {"Datei/", "abc", 0, 0x20, 3},              // data, an MS-DOS writer, no folder bit
        {"Unix/drin.txt", "drin", 3, unixFile, 4},  // inside the first folder
    };
    const Bytes zip = RawZip(entries);
    Install(PrefixZip(zip));
    StartUp();
    Extract();
    EXPECT_EQ(DoneWith(), 1);
    EXPECT_EQ(KindsBelow(Dest("")),
              (std::vector<std::string>{"Datei", "Leer/", "Unix/", "UnixLeer/"}));
    EXPECT_EQ(ReadHostFile(Dest("Datei")), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(ReadHostFile(Dest("Unix/drin.txt")), (Bytes{'d', 'r', 'i', 'n'}));

    // unzip, a peer, makes the same folders of them.
    if (!HaveTool("unzip")) GTEST_SKIP() << "unzip is missing";
    const std::filesystem::path peer = Host("PEER");
    ASSERT_TRUE(testsupport::WriteFileBytes(Host("raw.zip"), zip));
    Shell("unzip -qq -o '" + Host("raw.zip").string() + "' -d '" + peer.string() +
          "' > /dev/null 2>&1");
    std::vector<std::string> peerKinds = KindsBelow(peer);
    for (const std::string& kind : {"Leer/", "Unix/", "UnixLeer/"})
        EXPECT_NE(std::find(peerKinds.begin(), peerKinds.end(), kind), peerKinds.end())
            << "unzip makes " << kind << " a folder too";
}

}  // namespace
