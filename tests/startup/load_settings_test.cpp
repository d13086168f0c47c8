// Reading the settings block of the executable and surveying its central directory.
//
// The executables are written byte by byte: a zero-filled image of 0xA500 bytes (with the
// more-volumes byte at 0x1E2), the two settings flags, the four texts, then the ZIP data. The
// folder holding them is drive D: of the DOS view.
#include "startup/load_settings.h"

#include <gtest/gtest.h>
#include <io.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/dos_environment.h"
#include "common/globals.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr size_t kSettingsOffset = 0xA500;
constexpr size_t kMoreVolumesOffset = 0x1E2;

void Put16(Bytes& b, size_t at, uint32_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

void Append(Bytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
}

void AppendText(Bytes& b, const std::string& text) {
    Append(b, text);
    b.push_back(0);
}

// The image in front of the settings: zeros, with the more-volumes byte.
Bytes Image(uint8_t moreVolumes = 0) {
    Bytes b(kSettingsOffset, 0);
    b[kMoreVolumesOffset] = moreVolumes;
    return b;
}

// The settings block: two flags and four zero-terminated texts.
Bytes Block(uint8_t overwrite, uint8_t spannedFlag, const std::string& folder,
            const std::string& run, const std::string& heading, const std::string& intro) {
    Bytes b = {overwrite, spannedFlag};
    AppendText(b, folder);
    AppendText(b, run);
    AppendText(b, heading);
    AppendText(b, intro);
    return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The settings of an archive for floppies: its destination is A:, its introduction asks for a
// formatted disk.
const std::string kInsertDiskIntro =
    "\r\nLegen Sie eine formatierte Diskette in das Diskettenlaufwerk ein.";

Bytes FloppyBlock(uint8_t spannedFlag = 0) {
    return Block(0, spannedFlag, "a:\\", "", "Verzeichnis entpacken", kInsertDiskIntro);
}

// One central directory entry as the survey reads it.
struct Entry {
    uint32_t uncompressed;
    uint16_t nameLength;
    uint16_t extraLength;
    uint16_t commentLength;
};

// front followed by a central directory and its end record (whose offsets count from the start
// of front); every header's name, extra field and comment are filled with bytes that hold no
// signature.
Bytes CentralDirectory(const Bytes& front, const std::vector<Entry>& entries,
                       const std::string& comment = "") {
    const size_t padding = front.size();
    Bytes b = front;
    for (const Entry& e : entries) {
        const size_t at = b.size();
        b.resize(at + 46, 0);
        Put32(b, at, 0x02014B50);
        Put32(b, at + 20, e.uncompressed / 2);
        Put32(b, at + 24, e.uncompressed);
        Put16(b, at + 28, e.nameLength);
        Put16(b, at + 30, e.extraLength);
        Put16(b, at + 32, e.commentLength);
        b.resize(b.size() + e.nameLength + e.extraLength + e.commentLength, 'n');
    }
    const size_t size = b.size() - padding;
    const size_t end = b.size();
    b.resize(end + 22, 0);
    Put32(b, end, 0x06054B50);
    Put16(b, end + 8, static_cast<uint32_t>(entries.size()));
    Put16(b, end + 10, static_cast<uint32_t>(entries.size()));
    Put32(b, end + 12, static_cast<uint32_t>(size));
    Put32(b, end + 16, static_cast<uint32_t>(padding));
    Put16(b, end + 20, static_cast<uint32_t>(comment.size()));
    Append(b, comment);
    return b;
}

// A bare end record (22 bytes) with the given entry count and directory offset.
Bytes EndRecord(uint16_t entries, uint32_t dirOffset) {
    Bytes b(22, 0);
    Put32(b, 0, 0x06054B50);
    Put16(b, 10, entries);
    Put32(b, 16, dirOffset);
    return b;
}

bool ToolAvailable(const char* tool) {
    const std::string probe = std::string("command -v ") + tool + " > /dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

class StartupFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::files::ResetForTests();
        ResetGlobalState();
        platform::files::MapDrive('D', scratch_.Path().string());
    }
    void TearDown() override {
        if (archiveHandle >= 0) _close(archiveHandle);
        ResetGlobalState();
        platform::files::ResetForTests();
    }

    // Writes bytes as D:\SFX.EXE and names it as the program's executable.
    void WriteExecutable(const Bytes& bytes) {
        ASSERT_TRUE(testsupport::WriteFileBytes(scratch_ / "SFX.EXE", bytes));
        std::strcpy(archivePath, "D:\\SFX.EXE");
    }

    // Writes bytes as D:\SURVEY.ZIP and opens it as the archive.
    void OpenArchive(const Bytes& bytes) {
        ASSERT_TRUE(testsupport::WriteFileBytes(scratch_ / "SURVEY.ZIP", bytes));
        archiveHandle = static_cast<int16_t>(_open("D:\\SURVEY.ZIP", _O_RDONLY | _O_BINARY));
        ASSERT_GE(archiveHandle, 0);
    }

    testsupport::ScratchFolder scratch_{SFX_TEST_TMP, "startup"};
};

using LoadSettingsTest = StartupFileTest;
using SurveyTest = StartupFileTest;

// A block for a floppy set (a destination on A:, a German title and an introduction asking for
// a disk) in front of a real archive from Info-ZIP zip, its offsets adjusted for what lies in
// front with zip -A.
TEST_F(LoadSettingsTest, FloppyBlockInFrontOfARealArchive) {
    if (!ToolAvailable("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
    const fs::path work = scratch_ / "zipwork";
    fs::create_directories(work);
    const std::string sizes[] = {"hello", std::string(5000, 'x'), std::string(1234, 'y')};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(testsupport::WriteFileBytes(work / ("f" + std::to_string(i) + ".txt"),
                                                Bytes(sizes[i].begin(), sizes[i].end())));
    }
    const std::string zip = "cd '" + work.string() + "' && zip -q r.zip f0.txt f1.txt f2.txt";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    const Bytes front = Concat(Image(1), FloppyBlock());
    const Bytes whole = Concat(front, testsupport::ReadFileBytes(work / "r.zip"));
    ASSERT_TRUE(testsupport::WriteFileBytes(scratch_ / "SFX.EXE", whole));
    const std::string adjust = "zip -q -A '" + (scratch_ / "SFX.EXE").string() + "' > /dev/null";
    ASSERT_EQ(std::system(adjust.c_str()), 0);
    const Bytes adjusted = testsupport::ReadFileBytes(scratch_ / "SFX.EXE");
    std::strcpy(archivePath, "D:\\SFX.EXE");

    LoadSettings();

    ASSERT_GE(archiveHandle, 0);
    EXPECT_EQ(moreVolumes, 1);
    EXPECT_EQ(confirmOverwrite, 0);
    EXPECT_EQ(spanned, 0);
    EXPECT_STREQ(defaultFolder, "a:\\");
    EXPECT_STREQ(runAfter, "");
    EXPECT_STREQ(title, "Verzeichnis entpacken");
    EXPECT_EQ(std::string(introText), kInsertDiskIntro);
    EXPECT_EQ(archivePos, 0xA561);
    ASSERT_EQ(front.size(), 0xA561u);
    EXPECT_EQ(Bytes(adjusted.begin() + archivePos, adjusted.begin() + archivePos + 4),
              (Bytes{0x50, 0x4B, 0x03, 0x04}))
        << "the first local header lies at archivePos";

    EXPECT_EQ(volumeSize, static_cast<int32_t>(adjusted.size()));
    EXPECT_EQ(eocdOffset, static_cast<int32_t>(adjusted.size() - 22));
    EXPECT_EQ(entryCount, 3);
    EXPECT_EQ(totalBytes, 5 + 5000 + 1234);
    ASSERT_GT(centralDirOffset, 0xA561);
    EXPECT_EQ(Bytes(adjusted.begin() + centralDirOffset, adjusted.begin() + centralDirOffset + 4),
              (Bytes{0x50, 0x4B, 0x01, 0x02}))
        << "centralDirOffset is the adjusted, absolute offset";
}

TEST_F(LoadSettingsTest, MissingExecutableLeavesTheStartState) {
    std::strcpy(archivePath, "D:\\NOSUCH.EXE");
    LoadSettings();
    EXPECT_EQ(archiveHandle, -1);
    EXPECT_STREQ(defaultFolder, "");
    EXPECT_STREQ(runAfter, "");
    EXPECT_STREQ(title, "");
    EXPECT_STREQ(introText, "");
    EXPECT_EQ(confirmOverwrite, 0);
    EXPECT_EQ(spanned, 0);
    EXPECT_EQ(moreVolumes, 0);
    EXPECT_EQ(archivePos, 0xA500);
    EXPECT_EQ(entryCount, 0);
    EXPECT_EQ(totalBytes, 0);
}

// Settings texts against their buffers (259, 299, 79, 999 characters), the end of the file and
// the single read of 1700 bytes. archivePos counts each text as it lies in the file.
TEST_F(LoadSettingsTest, SettingsTexts) {
    const std::string f300(300, 'f'), r350(350, 'r'), t100(100, 't'), i900(900, 'i');
    struct Case {
        const char* name;
        Bytes behindImage;  // the bytes from 0xA500 to the end of the file
        std::string folder, run, heading, intro;
        int32_t archivePos;
    };
    const Case cases[] = {
        {"floppy block", FloppyBlock(), "a:\\", "", "Verzeichnis entpacken", kInsertDiskIntro,
         0xA561},
        {"texts that just fit their buffers",
         Block(0, 0, std::string(259, 'f'), std::string(299, 'r'), std::string(79, 't'),
               std::string(999, 'i')),
         std::string(259, 'f'), std::string(299, 'r'), std::string(79, 't'), std::string(999, 'i'),
         0xA502 + 1640},
        {"over-long texts are cut; archivePos counts them whole",
         Block(0, 0, f300, r350, t100, i900), f300.substr(0, 259), r350.substr(0, 299),
         t100.substr(0, 79), i900, 0xA502 + 300 + 350 + 100 + 900 + 4},
        {"file ends inside the second text", Bytes{0, 0, 'a', ':', '\\', 0, 'r', 'u', 'n'}, "a:\\",
         "run", "", "", 0xA502 + 4 + 4 + 1 + 1},
        {"file ends right behind the flags", Bytes{0, 0}, "", "", "", "", 0xA502 + 4},
        {"file ends inside the flags", Bytes{0}, "", "", "", "", 0xA502 + 4},
        {"file ends at a terminator", Bytes{0, 0, 'C', ':', '\\', 'X', 0}, "C:\\X", "", "", "",
         0xA502 + 5 + 3},
        {"texts beyond the 1700-byte read",
         Block(0, 0, std::string(259, 'f'), std::string(299, 'r'), std::string(79, 't'),
               std::string(1200, 'i')),
         std::string(259, 'f'), std::string(299, 'r'), std::string(79, 't'), std::string(999, 'i'),
         0xA502 + 640 + 1060 + 1},
    };
    for (const Case& c : cases) {
        ResetGlobalState();
        WriteExecutable(Concat(Image(), c.behindImage));
        LoadSettings();
        EXPECT_GE(archiveHandle, 0) << c.name;
        EXPECT_EQ(std::string(defaultFolder), c.folder) << c.name;
        EXPECT_EQ(std::string(runAfter), c.run) << c.name;
        EXPECT_EQ(std::string(title), c.heading) << c.name;
        EXPECT_EQ(std::string(introText), c.intro) << c.name;
        EXPECT_EQ(archivePos, c.archivePos) << c.name;
        if (archiveHandle >= 0) _close(archiveHandle);
        archiveHandle = -1;
    }
}

// A cut text keeps the texts behind it intact: the copy goes on at the text's own terminator.
TEST_F(LoadSettingsTest, CutTextDoesNotSpillIntoTheNext) {
    WriteExecutable(Concat(
        Image(), Block(1, 0, std::string(400, 'f'), "run.txt", std::string(150, 't'), "intro")));
    LoadSettings();
    EXPECT_EQ(std::string(defaultFolder), std::string(259, 'f'));
    EXPECT_STREQ(runAfter, "run.txt");
    EXPECT_EQ(std::string(title), std::string(79, 't'));
    EXPECT_STREQ(introText, "intro");
    EXPECT_EQ(confirmOverwrite, 1);
    EXPECT_EQ(archivePos, 0xA502 + 401 + 8 + 151 + 6);
}

TEST_F(LoadSettingsTest, SpannedSettingsSkipTheSurvey) {
    // A valid directory behind the block, which a survey would count.
    const Bytes front = Concat(Image(1), FloppyBlock(1));
    const Bytes whole = CentralDirectory(front, {{100, 5, 0, 0}, {200, 7, 0, 0}});
    WriteExecutable(whole);
    LoadSettings();
    ASSERT_GE(archiveHandle, 0);
    EXPECT_EQ(spanned, 1);
    EXPECT_EQ(moreVolumes, 1);
    EXPECT_EQ(entryCount, 0);
    EXPECT_EQ(totalBytes, 0);
    EXPECT_EQ(eocdOffset, 0);
    EXPECT_EQ(volumeSize, static_cast<int32_t>(whole.size()));
    EXPECT_EQ(archivePos, 0xA561);
}

TEST_F(LoadSettingsTest, SingleFileArchiveSetsVolumeSize) {
    const Bytes whole = CentralDirectory(Concat(Image(), FloppyBlock()), {{100, 5, 0, 0}});
    WriteExecutable(whole);
    LoadSettings();
    EXPECT_EQ(volumeSize, static_cast<int32_t>(whole.size()));
    EXPECT_EQ(entryCount, 1);
    EXPECT_EQ(totalBytes, 100);
    EXPECT_EQ(centralDirOffset, 0xA561);
}

// The survey on a real archive, without anything in front: it only reads the end record and
// the directory it points to.
TEST_F(SurveyTest, RealArchive) {
    if (!ToolAvailable("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
    const fs::path work = scratch_ / "zipwork";
    fs::create_directories(work);
    int64_t sum = 0;
    std::string list;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "file number " + std::to_string(i) + ".txt";
        ASSERT_TRUE(testsupport::WriteFileBytes(work / name, Bytes(i * 700, 'a' + i)));
        sum += i * 700;
        list += " '" + name + "'";
    }
    const std::string zip = "cd '" + work.string() + "' && zip -q -z r.zip" + list +
                            " > /dev/null <<'EOF'\nan archive comment\nEOF";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    const Bytes archive = testsupport::ReadFileBytes(work / "r.zip");
    OpenArchive(archive);

    SurveyCentralDirectory();

    EXPECT_EQ(volumeSize, static_cast<int32_t>(archive.size()));
    const std::string comment = "an archive comment";
    ASSERT_GT(archive.size(), comment.size() + 22);
    EXPECT_EQ(eocdOffset, static_cast<int32_t>(archive.size() - 22 - comment.size()))
        << "the record in front of the comment";
    EXPECT_EQ(entryCount, 12);
    EXPECT_EQ(totalBytes, sum);
    EXPECT_EQ(Bytes(archive.begin() + centralDirOffset, archive.begin() + centralDirOffset + 4),
              (Bytes{0x50, 0x4B, 0x01, 0x02}));
}

// The search for the end record: the highest signature start from 0 to length - 5, whatever
// window it falls in.
TEST_F(SurveyTest, FindsTheHighestSignature) {
    const std::string sig = "PK\x05\x06";
    struct Case {
        const char* name;
        size_t length;           // file length; zeros except the signatures
        std::vector<size_t> at;  // signature starts
        int32_t expected;        // eocdOffset, -1: none found
    };
    // A file of 3000 bytes is searched in windows starting at 2000, 1010, 20 and 0; the record
    // starts at 2000 - 3, - 2, - 1 straddle the start of the first window.
    const Case cases[] = {
        {"file shorter than one window", 500, {100}, 100},
        {"file of exactly one window", 1000, {0}, 0},
        {"straddles the first window's start by 3", 3000, {1997}, 1997},
        {"straddles the first window's start by 2", 3000, {1998}, 1998},
        {"straddles the first window's start by 1", 3000, {1999}, 1999},
        {"at the first window's start", 3000, {2000}, 2000},
        {"deep in the third window", 3000, {500}, 500},
        {"straddles the last window's start", 3000, {18}, 18},
        {"at the very start of a long file", 5000, {0}, 0},
        {"highest of several wins", 3000, {100, 1500, 2500}, 2500},
        {"highest of several in one window wins", 800, {100, 300, 700}, 700},
        {"signature in the last 4 bytes is not examined", 3000, {100, 2996}, 100},
        {"signature at length - 5 is examined", 3000, {100, 2995}, 2995},
        {"small file: last 4 bytes not examined", 200, {10, 196}, 10},
        {"only in the last 4 bytes: nothing found", 600, {596}, -1},
        {"file of 4 bytes holding the signature", 4, {0}, -1},
        {"file of 5 bytes", 5, {0}, 0},
        {"no signature", 2500, {}, -1},
        {"empty file", 0, {}, -1},
    };
    for (const Case& c : cases) {
        Bytes file(c.length, 0);
        for (size_t at : c.at) std::copy(sig.begin(), sig.end(), file.begin() + at);
        ResetGlobalState();
        eocdOffset = -1;
        centralDirOffset = 77;  // stays when nothing is found
        OpenArchive(file);
        SurveyCentralDirectory();
        EXPECT_EQ(eocdOffset, c.expected) << c.name;
        EXPECT_EQ(volumeSize, static_cast<int32_t>(c.length)) << c.name;
        EXPECT_EQ(centralDirOffset, c.expected < 0 ? 77 : 0) << c.name;
        EXPECT_EQ(entryCount, 0) << c.name;
        _close(archiveHandle);
        archiveHandle = -1;
    }
}

// A comment that holds the signature behind the real record is taken for the record.
TEST_F(SurveyTest, SignatureInTheCommentWins) {
    const std::string fake = "PK\x05\x06" + std::string(18, '\0');  // 0 entries
    const Bytes archive =
        CentralDirectory(Bytes(64, 0xAA), {{10, 3, 0, 0}, {20, 4, 0, 0}}, "see " + fake + " here");
    const int32_t real = static_cast<int32_t>(archive.size() - 22 - fake.size() - 9);
    OpenArchive(archive);
    SurveyCentralDirectory();
    EXPECT_EQ(eocdOffset, real + 22 + 4) << "the comment's occurrence";
    EXPECT_EQ(entryCount, 0);
    EXPECT_EQ(totalBytes, 0);
    EXPECT_EQ(centralDirOffset, 0);
}

TEST_F(SurveyTest, CountsEntriesAndSumsSizes) {
    struct Case {
        const char* name;
        size_t padding;
        std::vector<Entry> entries;
        int32_t totalBytes;
    };
    const Case cases[] = {
        {"one entry", 0, {{1234, 8, 0, 0}}, 1234},
        {"names, extras and comments skipped",
         300,
         {{1, 5, 9, 3}, {10, 0, 0, 0}, {100, 255, 1000, 17}, {1000, 1, 1, 1}},
         1111},
        {"200 entries", 10, std::vector<Entry>(200, {7, 20, 4, 0}), 1400},
        {"sizes wrap as signed 32-bit values",
         0,
         {{0x7FFFFFFF, 3, 0, 0}, {2, 3, 0, 0}},
         INT32_MIN + 1},
        {"a size of 0xFFFFFFFF counts as -1", 0, {{0xFFFFFFFF, 3, 0, 0}, {5, 3, 0, 0}}, 4},
    };
    for (const Case& c : cases) {
        const Bytes archive = CentralDirectory(Bytes(c.padding, 0xAA), c.entries);
        ResetGlobalState();
        OpenArchive(archive);
        SurveyCentralDirectory();
        EXPECT_EQ(eocdOffset, static_cast<int32_t>(archive.size() - 22)) << c.name;
        EXPECT_EQ(centralDirOffset, static_cast<int32_t>(c.padding)) << c.name;
        EXPECT_EQ(entryCount, static_cast<int32_t>(c.entries.size())) << c.name;
        EXPECT_EQ(totalBytes, c.totalBytes) << c.name;
        _close(archiveHandle);
        archiveHandle = -1;
    }
}

TEST_F(SurveyTest, ZeroEntries) {
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty archive: the end record alone", EndRecord(0, 0)},
        {"0 entries with a directory offset", Concat(Bytes(100, 0), EndRecord(0, 40))},
    };
    for (const Case& c : cases) {
        ResetGlobalState();
        centralDirOffset = 55;
        OpenArchive(c.file);
        SurveyCentralDirectory();
        EXPECT_EQ(eocdOffset, static_cast<int32_t>(c.file.size() - 22)) << c.name;
        EXPECT_EQ(centralDirOffset, 0) << c.name;
        EXPECT_EQ(entryCount, 0) << c.name;
        EXPECT_EQ(totalBytes, 0) << c.name;
        _close(archiveHandle);
        archiveHandle = -1;
    }
}

// An end record cut off by the end of the file, or pointing behind it: the survey reads what
// there is and stops after its entries, without reading outside its buffers.
TEST_F(SurveyTest, TruncatedRecordsAreReadAsFarAsTheyGo) {
    Bytes cut = Concat(Bytes(50, 0), EndRecord(3, 0x100000));
    cut.resize(50 + 12);  // the end record ends inside its entry count
    OpenArchive(cut);
    SurveyCentralDirectory();
    EXPECT_EQ(eocdOffset, 50);
    EXPECT_EQ(entryCount, 3);
    EXPECT_EQ(totalBytes, 0);
    EXPECT_EQ(centralDirOffset, 0) << "the cut record's offset field was never read";
    _close(archiveHandle);
    archiveHandle = -1;

    ResetGlobalState();
    OpenArchive(Concat(Bytes(10, 0), EndRecord(65535, 0x7FFFFF00)));
    SurveyCentralDirectory();
    EXPECT_EQ(entryCount, 65535);
    EXPECT_EQ(centralDirOffset, 0x7FFFFF00);
    EXPECT_EQ(totalBytes, 0) << "headers that could not be read add nothing";
}

}  // namespace
