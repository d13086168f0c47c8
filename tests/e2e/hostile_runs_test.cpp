// sfx on hostile archives and hostile destinations, each run unattended and, where a person
// meets it too, through the wizard headless: the exit status and what is told, the files in the
// destination, and the folder above the destination listed before and after: nothing may land
// there but the destination itself.
#include "e2e/hostile_runs.h"

namespace {

using namespace e2e_hostile;

// Destinations given on the host that the program must see as one folder, whatever their names.
TEST_F(HostileRuns, DestinationsOnTheHost) {
    const Case cases[] = {
        {"a destination whose name holds backslashes",
         Sample,
         "u/a\\..\\..\\escape",
         {},
         {},
         0,
         "",
         0,
         ExpectSample,
         "-"},
        {"a destination whose name has no form in code page 850",
         Sample,
         "Ziel/\xE2\x98\x83",
         {},
         {},
         0,
         "",
         0,
         ExpectSample,
         "-"},
        {"--winver 3.10 and a destination with a long name",
         Sample,
         "Ein langer Zielordner",
         {"--winver", "3.10"},
         {},
         0,
         "",
         0,
         [](const fs::path& destination, const std::string& how) {
             // The members get 8.3 names ("Dokument", "Protokol.txt"), in the folder named on
             // the command line.
             const auto files = e2e::FilesBelow(destination);
             EXPECT_EQ(files.size(), e2e::SampleFiles().size()) << how;
             const auto readme = files.find("Liesmich.txt");
             ASSERT_NE(readme, files.end()) << how;
             EXPECT_EQ(readme->second, e2e::Bytes("Bitte lesen.\r\n")) << how;
         },
         "-"},
    };
    for (const Case& c : cases) RunBoth(c);
}

// A folder member whose name is an existing file: the overwrite settings decide, and a file
// kept fails the folder and what lies beneath it.
TEST_F(HostileRuns, AFolderMemberWhereAFileStands) {
    const auto fileInTheWay = [](const fs::path& destination) {
        fs::create_directories(destination);
        testsupport::WriteFileBytes(destination / "Dokumente", e2e::Bytes("alt"));
    };
    const Case cases[] = {
        {"kept (--overwrite none)",
         SampleAsking,
         "Ziel",
         {"--overwrite", "none"},
         fileInTheWay,
         3,
         "sfx: Dokumente: a file stands in the folder's place and is kept\n",
         3,
         [](const fs::path& destination, const std::string& how) {
             EXPECT_EQ(testsupport::ReadFileBytes(destination / "Dokumente"), e2e::Bytes("alt"))
                 << how;
             e2e::ExpectSampleIn(destination, how,
                                 {"Dokumente", "Dokumente/Brief.txt",
                                  "Dokumente/\xC3\x9C"
                                  "bersicht.txt"});
         },
         "on existiert bereits -> click Nein\n" + kNoToErrors},
        {"replaced (--overwrite all)",
         SampleAsking,
         "Ziel",
         {"--overwrite", "all"},
         fileInTheWay,
         0,
         "",
         0,
         ExpectSample,
         "on existiert bereits -> click Ja zu Allem\n"},
    };
    for (const Case& c : cases) RunBoth(c);
}

// Archives whose sizes and ranges lie, and an archive cut short.
TEST_F(HostileRuns, ArchivesThatLie) {
    const Bytes longText = Text(300000);
    const Case cases[] = {
        {"a stream longer than its header",
         [&](const fs::path& path) {
             e2e::HostileArchive archive;
             Member(archive, "LANG.TXT", longText, 100000);
             Member(archive, "DANACH.TXT", kAfter, static_cast<uint32_t>(kAfter.size()));
             testsupport::WriteFileBytes(path, archive.Finish());
         },
         "Ziel",
         {},
         {},
         3,
         "sfx: LANG.TXT: its data give more bytes than its entry says",
         1,
         [](const fs::path& destination, const std::string& how) {
             // What was written up to the entry's size went with the failed member.
             EXPECT_FALSE(fs::exists(destination / "LANG.TXT")) << how;
             EXPECT_EQ(testsupport::ReadFileBytes(destination / "DANACH.TXT"), kAfter) << how;
         },
         kNoToErrors},
        {"4 GiB and 1 MiB from a small deflate stream",
         [](const fs::path& path) {
             const uint64_t size = (uint64_t{4} << 30) + kMiB;
             const Bytes stream = e2e::DeflatedZeros(size);
             ASSERT_LT(stream.size(), 5 * kMiB);
             const uint32_t crc = e2e::CrcOfZeros(size);
             const uint32_t wrapped = static_cast<uint32_t>(size);  // what a 32-bit field holds
             e2e::HostileArchive archive;
             const uint32_t at = archive.Local("NULLEN.BIN", 8, stream, crc,
                                               static_cast<uint32_t>(stream.size()), wrapped);
             archive.Entry("NULLEN.BIN", 8, static_cast<uint32_t>(stream.size()), crc, wrapped, at);
             Member(archive, "DANACH.TXT", kAfter, static_cast<uint32_t>(kAfter.size()));
             testsupport::WriteFileBytes(path, archive.Finish());
         },
         "Ziel",
         {},
         {},
         3,
         "sfx: NULLEN.BIN: its data give more bytes than its entry says",
         1,
         [](const fs::path& destination, const std::string& how) {
             EXPECT_FALSE(fs::exists(destination / "NULLEN.BIN")) << how;
             EXPECT_EQ(testsupport::ReadFileBytes(destination / "DANACH.TXT"), kAfter) << how;
         },
         kNoToErrors},
        {"200 entries at one local header of 10 MiB",
         [](const fs::path& path) {
             const Bytes zeros(10 * kMiB, 0);
             const Bytes deflated = Deflated(zeros);
             e2e::HostileArchive archive;
             const uint32_t size = static_cast<uint32_t>(deflated.size());
             const uint32_t at = archive.Local("B001.BIN", 8, deflated, Crc(zeros), size,
                                               static_cast<uint32_t>(zeros.size()));
             for (int i = 1; i <= 200; ++i) {
                 char name[16];
                 std::snprintf(name, sizeof name, "B%03d.BIN", i);
                 archive.Entry(name, 8, size, Crc(zeros), static_cast<uint32_t>(zeros.size()), at);
             }
             const Bytes bytes = archive.Finish();
             ASSERT_LT(bytes.size(), 0xA500 + 30 * 1024u);
             testsupport::WriteFileBytes(path, bytes);
         },
         "Ziel",
         {},
         {},
         3,
         "sfx: B002.BIN: its data lie inside another member's",
         199,
         [](const fs::path& destination, const std::string& how) {
             const auto files = e2e::FilesBelow(destination);
             ASSERT_EQ(files.size(), 1u) << how;
             EXPECT_EQ(files.begin()->first, "B001.BIN") << how;
             EXPECT_EQ(files.begin()->second, Bytes(10 * kMiB, 0)) << how;
         },
         kNoToErrors},
        {"the end record cut off",
         [](const fs::path& path) {
             e2e::BuildSample(path, {});
             Bytes bytes = testsupport::ReadFileBytes(path);
             bytes.resize(bytes.size() - 22);
             testsupport::WriteFileBytes(path, bytes);
         },
         "Ziel",
         {},
         {},
         3,
         "SETUP.EXE: the archive is damaged",
         1,
         [](const fs::path& destination, const std::string& how) {
             EXPECT_TRUE(e2e::FilesBelow(destination).empty()) << how;
         },
         "on Es wird nichts entpackt -> click OK\n"},
    };
    for (const Case& c : cases) RunBoth(c);
}

// mksfx --test runs the extractor: an archive cut short fails the test.
TEST_F(HostileRuns, ACutShortArchiveFailsTheTest) {
    fs::create_directories(folder_ / "archive");
    e2e::BuildSample(Archive(), {});
    Bytes bytes = testsupport::ReadFileBytes(Archive());
    bytes.resize(bytes.size() - 100);
    testsupport::WriteFileBytes(Archive(), bytes);
    const Outcome outcome = e2e::RunMksfx(folder_.Path(), {"--test", Archive().string()});
    EXPECT_EQ(outcome.status, 3) << outcome.out << outcome.err;
    EXPECT_NE((outcome.out + outcome.err).find("SETUP.EXE: the archive is damaged"),
              std::string::npos)
        << outcome.out << outcome.err;
}

}  // namespace
