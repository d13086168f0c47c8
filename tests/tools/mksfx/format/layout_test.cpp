// The bytes in front of the ZIP data: program image, volume fields, settings block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "mksfx/builder.h"
#include "mksfx/format/settings_block.h"
#include "mksfx/format/stub.h"
#include "mksfx/format/windows_programs.h"
#include "mksfx/format/zip_records.h"
#include "test_util.h"

using namespace mksfx_test;

namespace {

// One small member is enough: the tests look at what stands in front of the ZIP data, and its
// local header marks where that data starts.
mksfx::Member OneFile() {
    mksfx::Member m;
    m.name = "a.txt";
    m.data = Bytes("hello\r\n");
    return m;
}

// The example settings block of 0x61 bytes, in front of the ZIP data: right behind it with the
// MS-DOS program, behind the Windows program's sections, which follow it at 0xAC00.
TEST(LayoutTest, ASettingsBlockOf0x61BytesAndTheZipDataBehindTheProgram) {
    struct Case {
        const char* name;
        mksfx::BuiltInProgram program;
    };
    for (const Case c : {Case{"MS-DOS", mksfx::BuiltInProgram::kMsDos},
                         Case{"Windows i686", mksfx::BuiltInProgram::kWindowsI686},
                         Case{"Windows x86-64", mksfx::BuiltInProgram::kWindowsX8664}}) {
        // An empty view is expected for MS-DOS and later selects BuiltInStub(); for a Windows
        // program it means that the build has none.
        const mksfx::ByteView windows = mksfx::WindowsProgram(c.program);
        if (c.program != mksfx::BuiltInProgram::kMsDos && windows.empty()) {
            // Only this case is left out; GTEST_SKIP would end the test and mark the MS-DOS case
            // skipped too.
            std::cout << c.name << ": this build carries no Windows programs\n";
            continue;
        }
        TempDir dir;
        mksfx::Options options;
        options.program = c.program;
        options.settings.defaultFolder = "a:\\";
        options.settings.title = "Verzeichnis entpacken";
        options.settings.intro =
            "\r\nLegen Sie eine formatierte Diskette in das Diskettenlaufwerk ein.";
        std::string error;
        ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "out.exe", {OneFile()}, &error))
            << c.name << ": " << error;
        const std::vector<uint8_t> file = ReadFile(dir / "out.exe");
        // Settings end at 0xA500 + 0x61 = 0xA561, and a local header has 30 fixed bytes, so the
        // reads up to there stay inside the file.
        ASSERT_GT(file.size(), 0xA561u + 30) << c.name;

        // An MS-DOS header declaring 512 header bytes, with the volume fields.
        EXPECT_EQ(file[0], 'M') << c.name;
        EXPECT_EQ(file[1], 'Z') << c.name;
        // The field counts paragraphs of 16 bytes: 32 * 16 = 512 = 0x200, so the volume fields at
        // 0x1E0 lie inside the declared header.
        EXPECT_EQ(U16(file, 0x08), 32) << c.name << ": e_cparhdr";
        EXPECT_EQ(U16(file, 0x1E0), 1) << c.name << ": volume number";
        EXPECT_EQ(file[0x1E2], 0) << c.name << ": no more volumes";
        const std::vector<uint8_t> image =
            windows.empty() ? mksfx::BuiltInStub()
                            : std::vector<uint8_t>(windows.begin(), windows.end());
        // The comparison starts at 0x1E3, right behind the volume fields that the builder fills
        // in. An image shorter than 0xA500 is padded with zeros up to the settings; a longer one
        // has its own bytes there.
        const size_t front = std::min<size_t>(image.size(), 0xA500);
        for (size_t i = 0x1E3; i < front; ++i)
            ASSERT_EQ(file[i], image[i]) << c.name << " at " << i;
        for (size_t i = front; i < 0xA500; ++i)
            ASSERT_EQ(file[i], 0) << c.name << ": padding at " << i;

        // The length is given because the literal holds NULs, at the first of which the
        // constructor would stop. It is 2 flag bytes, "a:\" with its NUL (4), the empty runAfter
        // (1) and the title with its NUL (22), 29 in all; the intro's 67 characters and NUL make
        // 97 = 0x61.
        const std::string expected =
            std::string("\0\0a:\\\0\0Verzeichnis entpacken\0", 29) +
            "\r\nLegen Sie eine formatierte Diskette in das Diskettenlaufwerk ein." +
            std::string(1, '\0');
        ASSERT_EQ(expected.size(), 0x61u);
        EXPECT_EQ(std::string(file.begin() + 0xA500, file.begin() + 0xA561), expected) << c.name;
        size_t zipData = 0xA561;
        if (!windows.empty()) {
            // Zero fill up to 0xAC00, then the image's sections to its end.
            for (size_t i = 0xA561; i < 0xAC00; ++i)
                ASSERT_EQ(file[i], 0) << c.name << ": fill at " << i;
            // The section table holds file offsets, so the sections must stand in the archive
            // exactly where they stand in the image.
            ASSERT_TRUE(std::equal(image.begin() + 0xAC00, image.end(), file.begin() + 0xAC00))
                << c.name << ": the sections";
            zipData = image.size();
        }
        EXPECT_EQ(U32(file, zipData), 0x04034B50u) << c.name << ": local header at " << zipData;
        // End record in the last 22 bytes, with the absolute offset of the central directory.
        const size_t end = file.size() - 22;
        EXPECT_EQ(U32(file, end), 0x06054B50u) << c.name;
        const uint32_t directory = U32(file, end + 16);
        EXPECT_EQ(U32(file, directory), 0x02014B50u) << c.name;
        // Byte 42 of a central directory entry is the offset of the member's local header. It must
        // include the program in front, not count from the start of the ZIP data.
        EXPECT_EQ(U32(file, directory + 42), zipData)
            << c.name << ": local header offset counted from the file's start";
        // The reader must arrive at the same start as the bytes checked by hand above.
        mksfx::ArchiveContents contents;
        ASSERT_TRUE(mksfx::ParseArchive(dir / "out.exe", {}, &contents, &error)) << c.name << error;
        EXPECT_EQ(contents.zipDataOffset, zipData) << c.name;
    }
}

// The intro has one line end of each kind, LF, CR and CR LF, and all three must be stored as CR
// LF, the last one not doubled. The title's euro, dash and quotes lie in 0x80..0x9F of code page
// 1252, where Latin-1 has only control characters.
TEST(LayoutTest, TextsAreStoredInCodePage1252WithCrLf) {
    TempDir dir;
    mksfx::Options options;
    options.program = mksfx::BuiltInProgram::kMsDos;  // the ZIP data right behind the settings
    options.settings.confirmOverwrite = true;
    options.settings.defaultFolder = "C:\\Programme\\Größe";
    options.settings.runAfter = "LIESMICH.TXT";
    options.settings.title = "Preis: 5 € – „gut“";
    options.settings.intro = "Zeile 1\nZeile 2\rZeile 3\r\nEnde";
    std::string error;
    ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "out.exe", {OneFile()}, &error)) << error;
    const std::vector<uint8_t> file = ReadFile(dir / "out.exe");
    // The two flags come first, confirmOverwrite 1 and spanned 0, then the four texts, each ended
    // by a NUL. The literal is split before the "e" because a hex escape takes every hex digit
    // that follows: "\xDFe" would be one escape.
    const std::string expected = std::string("\x01\x00", 2) +
                                 "C:\\Programme\\Gr\xF6\xDF"
                                 "e" +
                                 '\0' + "LIESMICH.TXT" + '\0' + "Preis: 5 \x80 \x96 \x84gut\x93" +
                                 '\0' + "Zeile 1\r\nZeile 2\r\nZeile 3\r\nEnde" + '\0';
    EXPECT_EQ(std::string(file.begin() + 0xA500,
                          file.begin() + 0xA500 + static_cast<long>(expected.size())),
              expected);

    mksfx::ArchiveContents contents;
    ASSERT_TRUE(mksfx::ParseArchive(dir / "out.exe", {}, &contents, &error)) << error;
    EXPECT_EQ(contents.confirmOverwriteByte, 1);
    EXPECT_EQ(contents.spannedByte, 0);
    EXPECT_EQ(contents.settings.defaultFolder, options.settings.defaultFolder);
    EXPECT_EQ(contents.settings.title, options.settings.title);
    // Folder and title come back as the UTF-8 they were given as, but the intro keeps its stored
    // CR LF line ends.
    EXPECT_EQ(contents.settings.intro, "Zeile 1\r\nZeile 2\r\nZeile 3\r\nEnde");
    EXPECT_EQ(contents.zipDataOffset, 0xA500 + expected.size());
}

// Stored with their NULs the texts take 260, 300, 80 and 1000 bytes, which with the 2 flags makes
// 1642, still within the 1700 bytes that the decoder reads. The limits apply to the stored form:
// the title's 79 characters are 80 bytes in UTF-8 but 79 in code page 1252.
TEST(LayoutTest, TextsAtTheirLimitsAreAccepted) {
    TempDir dir;
    mksfx::Options options;
    options.program = mksfx::BuiltInProgram::kMsDos;  // the ZIP data right behind the settings
    options.settings.defaultFolder = std::string(259, 'f');
    options.settings.runAfter = std::string(299, 'r');
    options.settings.title = std::string(78, 't') + "ä";    // characters, not UTF-8 bytes, count
    options.settings.intro = std::string(997, 'i') + "\n";  // the LF becomes CR LF: 999
    std::string error;
    ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "out.exe", {OneFile()}, &error)) << error;
    mksfx::ArchiveContents contents;
    ASSERT_TRUE(mksfx::ParseArchive(dir / "out.exe", {}, &contents, &error)) << error;
    EXPECT_EQ(contents.zipDataOffset, 0xA500u + 2 + 260 + 300 + 80 + 1000);
}

TEST(LayoutTest, CustomStubKeepsItsBytesAndGetsTheVolumeFields) {
    TempDir dir;
    struct Case {
        const char* name;
        size_t size;
    };
    // 0x1E3 is the least size that holds the volume fields at 0x1E0..0x1E2 whole; 0xA500 reaches
    // right up to the settings and leaves no padding.
    for (const Case c : {Case{"smallest", 0x1E3}, Case{"largest", 0xA500}, Case{"typical", 5000}}) {
        std::vector<uint8_t> stub = NoiseBytes(c.size, 21);
        stub[0] = 'M';
        stub[1] = 'Z';
        mksfx::Options options;
        options.stub = stub;
        std::string error;
        ASSERT_TRUE(mksfx::BuildFromMembers(options, dir / "out.exe", {OneFile()}, &error))
            << c.name << ": " << error;
        const std::vector<uint8_t> file = ReadFile(dir / "out.exe");
        // Bytes 0x1E0..0x1E2 are overwritten with volume 1 and no further volume.
        stub[0x1E0] = 1;
        stub[0x1E1] = 0;
        stub[0x1E2] = 0;
        // The stub was patched above with the three bytes the builder writes, so any other change
        // to it shows here.
        EXPECT_TRUE(std::equal(stub.begin(), stub.end(), file.begin())) << c.name;
        for (size_t i = stub.size(); i < 0xA500; ++i)
            ASSERT_EQ(file[i], 0) << c.name << ": padding at " << i;
        // The first settings byte is the overwrite flag, off by default; behind the largest stub
        // it follows the stub's last byte directly.
        EXPECT_EQ(file[0xA500], 0) << c.name;
    }
}

TEST(LayoutTest, SettingsBlockDecoderStopsAt1700Bytes) {
    // A text without a terminator in the 1700 bytes the extractor reads is an error, not a
    // silent cut.
    std::vector<uint8_t> block = {0, 0};
    // The NUL is at index 1702, behind the 1700 bytes the decoder may look at, so finding it would
    // mean reading too far.
    block.insert(block.end(), 1700, 'x');
    block.push_back(0);
    mksfx::Settings settings;
    uint8_t confirm = 0, spanned = 0;
    size_t length = 0;
    std::string error;
    EXPECT_FALSE(mksfx::DecodeSettingsBlock(block, &settings, &confirm, &spanned, &length, &error));
    EXPECT_NE(error.find("1700"), std::string::npos) << error;
}

TEST(LayoutTest, EndRecordFieldsThatFormASecondSignatureAreCaught) {
    // 19280 (0x4B50) entries and a directory size whose low half is 0x0605: "PK\5\6" at offset 10
    // of the record, where the extractor's backward search would find it first.
    mksfx::EndRecord end;
    // Fields are little-endian: the total count at offset 10 is stored as 50 4B and the size at
    // offset 12 as 05 06 12 00, which puts 50 4B 05 06 across the two.
    end.entriesOnDisk = end.totalEntries = 0x4B50;
    end.centralDirectorySize = 0x00120605;
    EXPECT_TRUE(mksfx::EndRecordHidesASecondSignature(mksfx::Encode(end)));
    // One less in the low byte gives 50 4B 04 06, no signature any more.
    end.centralDirectorySize = 0x00120604;
    EXPECT_FALSE(mksfx::EndRecordHidesASecondSignature(mksfx::Encode(end)));
    // Harmless counts, so that only the directory offset can form the signature, this time within
    // a single field at offset 16.
    end.totalEntries = end.entriesOnDisk = 2;
    end.centralDirectoryOffset = 0x06054B50;  // an offset of 100993872
    EXPECT_TRUE(mksfx::EndRecordHidesASecondSignature(mksfx::Encode(end)));
}

}  // namespace
