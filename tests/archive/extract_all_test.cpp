// The walk over a single-file archive: folders, files, dates, times and attributes on disk, the
// progress messages, passwords, the overwrite question, the error question, names from other
// writers, and the 8.3 names without long-file-name support.
#include "archive/extract_fixture.h"

#include <algorithm>

#include "platform/files/dos_environment.h"

namespace {

using namespace extract_test;
using testsupport::NoiseBytes;
using testsupport::PromptScript;

class ExtractAllTest : public ExtractFixture {};

constexpr uint16_t kDate = ((2024 - 1980) << 9) | (5 << 5) | 17;
constexpr uint16_t kTime = (13 << 11) | (45 << 5) | 10;

// Nested folders, empty files and folders, a read-only member; every file with its bytes, date
// and time; one progress message per member with the share of the bytes written before it.
TEST_F(ExtractAllTest, EveryMemberWithItsFoldersDatesAndAttributes) {
    const Bytes text = TextBytes(40000, 1), noise = NoiseBytes(30000, 2);
    Build({FolderMember("Ordner/"), FileMember("Ordner/Unter/Text.txt", text, 8),
           FileMember("Ordner/Rauschen.bin", noise, 0), FileMember("Leer.txt", {}),
           FolderMember("Leerer Ordner/"),
           FileMember("Nur lesen.txt", TextBytes(500, 3), -1, 0x21)});
    StartUp();
    ASSERT_EQ(entryCount, 6);
    Extract();

    EXPECT_TRUE(ReadHostFile(Dest("Ordner/Unter/Text.txt")) == text);
    EXPECT_TRUE(ReadHostFile(Dest("Ordner/Rauschen.bin")) == noise);
    EXPECT_TRUE(std::filesystem::is_regular_file(Dest("Leer.txt")));
    EXPECT_EQ(std::filesystem::file_size(Dest("Leer.txt")), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(Dest("Leerer Ordner"))) << ListingText();
    EXPECT_EQ(DosStamp("C:\\DEST\\Ordner\\Unter\\Text.txt"), (uint32_t{kDate} << 16) | kTime);
    EXPECT_EQ(DosStamp("C:\\DEST\\Leer.txt"), (uint32_t{kDate} << 16) | kTime);
    EXPECT_EQ(DosAttributes("C:\\DEST\\Nur lesen.txt") & 0x01, 0x01) << "read-only stays";
    EXPECT_EQ(DosAttributes("C:\\DEST\\Ordner\\Rauschen.bin") & 0x01, 0);

    const std::vector<std::string> expected = {" Kopiert: C:\\DEST\\Ordner",
                                               " Kopiert: C:\\DEST\\Ordner\\Unter\\Text.txt",
                                               " Kopiert: C:\\DEST\\Ordner\\Rauschen.bin",
                                               " Kopiert: C:\\DEST\\Leer.txt",
                                               " Kopiert: C:\\DEST\\Leerer Ordner",
                                               " Kopiert: C:\\DEST\\Nur lesen.txt"};
    EXPECT_EQ(StatusTexts(), expected);
    // Before each member: the bytes written so far, in per mille of the total (70500 bytes).
    std::vector<int> permilles;
    for (const Sent& s : SentMessages()) {
        if (s.message == WM_EXTRACT_PROGRESS && s.hasText) permilles.push_back(s.permille);
    }
    EXPECT_EQ(permilles, (std::vector<int>{0, 0, 40000 * 1000 / 70500, 70000 * 1000 / 70500,
                                           70000 * 1000 / 70500, 70000 * 1000 / 70500}));
    EXPECT_EQ(DoneWith(), 1);
    EXPECT_STREQ(destPath, "C:\\DEST") << "the destination as it came in";
}

// The progress formulas: above a total of 1000000 bytes the division by thousands; a
// destination that ends in a backslash gets no second one and is left as it came.
TEST_F(ExtractAllTest, LargeTotalAndARootDestination) {
    Build({FileMember("A.BIN", NoiseBytes(1500000, 4), 0), FileMember("B.TXT", TextBytes(10, 5))});
    StartUp();
    Extract("C:\\");
    EXPECT_EQ(StatusTexts(),
              (std::vector<std::string>{" Kopiert: C:\\A.BIN", " Kopiert: C:\\B.TXT"}));
    EXPECT_EQ(SentMessages().back().message, static_cast<UINT>(WM_EXTRACT_DONE));
    int last = -1;
    for (const Sent& s : SentMessages()) {
        if (s.message == WM_EXTRACT_PROGRESS && s.hasText) last = s.permille;
    }
    EXPECT_EQ(last, 1500000 / (1500010 / 1000));
    EXPECT_STREQ(destPath, "C:\\");
}

TEST_F(ExtractAllTest, EmptyArchiveEndsAtOnce) {
    Build({});
    StartUp();
    Extract();
    ASSERT_EQ(SentMessages().size(), 1u);
    EXPECT_EQ(DoneWith(), 1);
}

// Writers other than the builder: Python's zipfile stores folders as names ending in '/'
// without the folder attribute; a name ending in '/' that carries data is a file. 7-Zip and
// Python flag UTF-8 names (bit 11): they land in code page 850.
TEST_F(ExtractAllTest, FoldersWithoutTheAttributeAndUtf8Names) {
    if (!HaveTool("python3")) GTEST_SKIP() << "python3 missing";
    const std::string zip = (folder_ / "in.zip").string();
    const std::string script =
        "import zipfile\n"
        "def bare(name):\n"  // as a jar writes it: no MS-DOS folder attribute
        "    i = zipfile.ZipInfo(name); i.external_attr = 0; return i\n"
        "with zipfile.ZipFile('" +
        zip +
        "', 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr(bare('ordner/'), b'')\n"
        "    z.writestr('ordner/unter/datei.txt', b'hallo ' * 100)\n"
        "    z.writestr(bare('mit daten/'), b'nicht leer')\n"
        "    z.writestr('Gr\\u00fc\\u00dfe/\\u00c4rger \\u20ac.txt', b'umlaut')\n"
        "    i = zipfile.ZipInfo('\\u2554rahmen/\\u2554box.txt', (2020, 5, 6, 7, 8, 10))\n"
        "    z.writestr(i, b'box')\n";
    std::ofstream(folder_ / "make.py") << script;
    ASSERT_EQ(Shell("python3 " + (folder_ / "make.py").string()), 0);
    Install(PrefixZip(ReadHostFile(zip)));
    StartUp();
    Extract();
    EXPECT_TRUE(std::filesystem::is_directory(Dest("ordner"))) << ListingText();
    EXPECT_EQ(ReadHostFile(Dest("ordner/unter/datei.txt")).size(), 600u);
    EXPECT_TRUE(std::filesystem::is_regular_file(Dest("mit daten")))
        << ListingText() << "a name ending in '/' with data is a file without the slash";
    // ü ß Ä in code page 850 are 81 E1 8E; the euro sign has no form there.
    const std::string dosName =
        "C:\\DEST\\Gr\x81\xE1"
        "e\\\x8E"
        "rger _.txt";
    EXPECT_NE(DosAttributes(dosName.c_str()), -1) << "the converted name exists";
    EXPECT_TRUE(std::filesystem::exists(Dest("Grüße/Ärger _.txt")));
    // A box-drawing corner has a code-page-850 form but no Windows one: the name takes the
    // form the Windows call gives the file, and the file its date.
    EXPECT_EQ(ReadHostFile(Dest("+rahmen/+box.txt")).size(), 3u) << ListingText();
    EXPECT_EQ(DosStamp("C:\\DEST\\+rahmen\\+box.txt"),
              (uint32_t{((2020 - 1980) << 9) | (5 << 5) | 6} << 16) | ((7 << 11) | (8 << 5) | 5));
    EXPECT_EQ(DoneWith(), 1);
}

// The Info-ZIP Unicode Path field names the member when its CRC-32 matches the stored name;
// Info-ZIP's zip on a UTF-8 system stores UTF-8 names without any mark, which a name from a
// Unix host that is well-formed UTF-8 tells.
TEST_F(ExtractAllTest, UnicodePathFieldAndUtf8FromUnix) {
    if (!HaveTool("python3") || !HaveTool("zip")) GTEST_SKIP() << "python3 or zip missing";
    const std::string zip = (folder_ / "in.zip").string();
    const std::string script =
        "import zipfile, zlib, struct\n"
        "def unicode_path(stored, name):\n"
        "    data = b'\\x01' + struct.pack('<I', zlib.crc32(stored)) + name.encode('utf-8')\n"
        "    return struct.pack('<HH', 0x7075, len(data)) + data\n"
        "with zipfile.ZipFile('" +
        zip +
        "', 'w') as z:\n"
        "    i = zipfile.ZipInfo('Masse.txt'); i.extra = unicode_path(b'Masse.txt', "
        "'Ma\\u00dfe.txt')\n"
        "    z.writestr(i, b'eins')\n"
        "    i = zipfile.ZipInfo('Falsch.txt'); i.extra = unicode_path(b'anders', "
        "'Gr\\u00fcn.txt')\n"
        "    z.writestr(i, b'zwei')\n";
    std::ofstream(folder_ / "make.py") << script;
    ASSERT_EQ(Shell("python3 " + (folder_ / "make.py").string()), 0);
    Install(PrefixZip(ReadHostFile(zip)));
    StartUp();
    Extract();
    EXPECT_TRUE(std::filesystem::exists(Dest("Maße.txt"))) << ListingText();
    EXPECT_TRUE(std::filesystem::exists(Dest("Falsch.txt")))
        << "a field of another name is passed over";
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{" Kopiert: C:\\DEST\\Ma\xDF"
                                                       "e.txt",
                                                       " Kopiert: C:\\DEST\\Falsch.txt"}))
        << "the status line shows the name in the Windows character set";

    Restart();
    std::filesystem::create_directories(folder_ / "src");
    std::ofstream(folder_ / "src" / "Maße.txt") << "inhalt";
    std::filesystem::remove(zip);
    ASSERT_EQ(Shell("cd " + (folder_ / "src").string() + " && LC_ALL=C.UTF-8 zip -q -X " + zip +
                    " Maße.txt"),
              0);
    Install(PrefixZip(ReadHostFile(zip)));
    StartUp();
    Extract();
    EXPECT_TRUE(std::filesystem::exists(Dest("Maße.txt"))) << ListingText();
}

// Archives of the real tools, put behind the program by the builder: every file lands with
// its bytes, 7-Zip's UTF-8 names (flag bit 11, which the builder turns into code page 850)
// as the same names on disk.
TEST_F(ExtractAllTest, PeerArchivesThroughTheBuilder) {
    struct Peer {
        const char* tool;
        const char* command;  // run in the folder src, writes ../in.zip
    } peers[] = {
        {"zip", "zip -q -r ../in.zip ."},
        {"7z", "7z a -tzip ../in.zip . >/dev/null"},
        {"python3", "python3 -c \"import shutil; shutil.make_archive('../in', 'zip', '.')\""},
    };
    const Bytes text = TextBytes(70000, 25), noise = NoiseBytes(9000, 26);
    for (const Peer& peer : peers) {
        SCOPED_TRACE(peer.tool);
        if (!HaveTool(peer.tool)) continue;
        Restart();
        std::filesystem::remove_all(folder_ / "src");
        std::filesystem::remove(folder_ / "in.zip");
        std::filesystem::create_directories(folder_ / "src" / "Über" / "leer");
        testsupport::WriteFileBytes(folder_ / "src" / "Über" / "Bücher.txt", text);
        testsupport::WriteFileBytes(folder_ / "src" / "rauschen.bin", noise);
        ASSERT_EQ(Shell("cd " + (folder_ / "src").string() + " && LC_ALL=C.UTF-8 " + peer.command),
                  0);
        std::string error;
        ASSERT_TRUE(mksfx::BuildFromZip({}, Host("SETUP.EXE").string(),
                                        (folder_ / "in.zip").string(), &error))
            << error;
        StartUp();
        Extract();
        EXPECT_TRUE(ReadHostFile(Dest("Über/Bücher.txt")) == text) << ListingText();
        EXPECT_TRUE(ReadHostFile(Dest("rauschen.bin")) == noise);
        EXPECT_TRUE(std::filesystem::is_directory(Dest("Über/leer")));
        EXPECT_EQ(DoneWith(), 1);
    }
}

// Without long-file-name support every component is an 8.3 name on disk.
TEST_F(ExtractAllTest, ShortNamesWithoutLongNameSupport) {
    platform::files::SetWindowsVersion(3, 10);
    longNames = 0;
    Build({FileMember("Langer Ordnername/Eine lange Datei.text", TextBytes(100, 6)),
           FileMember("archiv.tar.gz", NoiseBytes(50, 7))});
    StartUp();
    Extract();
    EXPECT_EQ(ReadHostFile(Dest("Langer_O/Eine_lan.tex")).size(), 100u) << ListingText();
    EXPECT_EQ(ReadHostFile(Dest("archiv.tar")).size(), 50u);
    EXPECT_EQ(DoneWith(), 1);
}

// --- Passwords -------------------------------------------------------------------------------

TEST_F(ExtractAllTest, PasswordAskedOnceAndKeptForTheNextMembers) {
    mksfx::Options options;
    options.password = "Geheim";
    Build({FileMember("EINS.TXT", TextBytes(3000, 8), 8),
           FileMember("ZWEI.BIN", NoiseBytes(7000, 9), 0),
           FileMember("DREI.TXT", TextBytes(10, 10), 8)},
          options);
    StartUp();
    PromptScript script;
    script.Password(1, "").Password(1, "falsch").Password(1, "Geheim");
    Extract();
    ASSERT_EQ(script.Calls().size(), 3u) << "an empty answer asks again, a wrong one too";
    EXPECT_EQ(script.Calls()[0].text, "EINS.TXT");
    EXPECT_TRUE(ReadHostFile(Dest("EINS.TXT")) == TextBytes(3000, 8));
    EXPECT_TRUE(ReadHostFile(Dest("ZWEI.BIN")) == NoiseBytes(7000, 9));
    EXPECT_TRUE(ReadHostFile(Dest("DREI.TXT")) == TextBytes(10, 10));
    EXPECT_EQ(DoneWith(), 1);
}

TEST_F(ExtractAllTest, LongAnswerCutToFortyCharacters) {
    const std::string forty = "0123456789012345678901234567890123456789";
    mksfx::Options options;
    options.password = forty;
    Build({FileMember("A.TXT", TextBytes(100, 11), 8)}, options);
    StartUp();
    PromptScript script;
    script.Password(1, forty + "ABCDE");
    Extract();
    EXPECT_EQ(script.Calls().size(), 1u);
    EXPECT_EQ(std::string(password), forty);
    EXPECT_TRUE(ReadHostFile(Dest("A.TXT")) == TextBytes(100, 11));
}

// Cancel ends the walk at once: no further message, destPath keeps the member's path.
TEST_F(ExtractAllTest, CancelledPasswordPromptEndsTheWalk) {
    mksfx::Options options;
    options.password = "Geheim";
    Build({FileMember("A.TXT", TextBytes(100, 12), 8), FileMember("B.TXT", TextBytes(100, 13), 8)},
          options);
    StartUp();
    PromptScript script;
    script.Password(0);
    Extract();
    EXPECT_EQ(cancelRequested, 1);
    EXPECT_EQ(DoneWith(), -1) << "no end message";
    EXPECT_EQ(StatusTexts().size(), 1u);
    EXPECT_STREQ(destPath, "C:\\DEST\\A.TXT");
    EXPECT_FALSE(std::filesystem::exists(Dest("B.TXT")));
}

// Info-ZIP's zip -P writes data descriptors (flag bit 3) and checks the password against the
// high byte of the file time; 7-Zip's ZipCrypto against the CRC-32. Both open with the right
// password and refuse a wrong one.
TEST_F(ExtractAllTest, PeerEncryptedArchives) {
    struct Peer {
        const char* tool;
        const char* command;  // run in the folder src, writes ../in.zip
    } peers[] = {
        {"zip", "zip -q -P Geheim -r ../in.zip ."},
        {"7z", "7z a -tzip -mem=ZipCrypto -pGeheim ../in.zip . >/dev/null"},
    };
    for (const Peer& peer : peers) {
        SCOPED_TRACE(peer.tool);
        if (!HaveTool(peer.tool)) continue;
        std::filesystem::remove_all(folder_ / "src");
        std::filesystem::remove(folder_ / "in.zip");
        std::filesystem::create_directories(folder_ / "src" / "sub");
        const Bytes text = TextBytes(20000, 14), noise = NoiseBytes(3000, 15);
        testsupport::WriteFileBytes(folder_ / "src" / "sub" / "text.txt", text);
        testsupport::WriteFileBytes(folder_ / "src" / "noise.bin", noise);
        ASSERT_EQ(Shell("cd " + (folder_ / "src").string() + " && " + peer.command), 0);
        Install(PrefixZip(ReadHostFile(folder_ / "in.zip")));

        for (const char* answer : {"Geheim", "Falsch"}) {
            SCOPED_TRACE(answer);
            Restart();
            StartUp();
            PromptScript script;
            script.Password(1, answer);
            const bool right = std::string(answer) == "Geheim";
            if (!right) {
                // A wrong password is refused, or (once in 256) passes the check byte and
                // then fails the member's CRC-32; further prompts are declined.
                script.CancelUnscripted();
                script.Always(kErrorCaption, IDNO);
            }
            Extract();
            if (right) {
                EXPECT_EQ(script.Calls().size(), 1u);
                EXPECT_TRUE(ReadHostFile(Dest("sub/text.txt")) == text);
                EXPECT_TRUE(ReadHostFile(Dest("noise.bin")) == noise);
                EXPECT_EQ(DoneWith(), 1);
            } else {
                EXPECT_FALSE(ReadHostFile(Dest("sub/text.txt")) == text);
                EXPECT_FALSE(ReadHostFile(Dest("noise.bin")) == noise);
                EXPECT_GE(CallsOf(script, testsupport::Prompt::kPassword), 2u)
                    << "the wrong password is not kept as good";
            }
        }
    }
}

// --- The overwrite question ------------------------------------------------------------------

TEST_F(ExtractAllTest, OverwriteQuestionAnswers) {
    struct Row {
        const char* name;
        std::vector<int16_t> answers;  // AskOverwrite's answers, in order
        std::vector<bool> replaced;    // whether A, B, C got the archive's bytes
    } rows[] = {
        {"Ja, Nein, Ja", {0, 1, 0}, {true, false, true}},
        {"Nein each time", {1, 1, 1}, {false, false, false}},
        {"Ja zu Allem asks no more", {2}, {true, true, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        mksfx::Options options;
        options.settings.confirmOverwrite = true;
        Build({FileMember("A.TXT", TextBytes(100, 16)), FileMember("B.TXT", TextBytes(100, 17)),
               FileMember("C.TXT", TextBytes(100, 18))},
              options);
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
            testsupport::WriteFileBytes(Dest(name), {'a', 'l', 't'});
            std::filesystem::last_write_time(Dest(name),
                                             std::filesystem::file_time_type::clock::now());
        }
        StartUp();
        PromptScript script;
        for (int16_t answer : row.answers) script.Overwrite(answer);
        Extract();
        EXPECT_EQ(script.Calls().size(), row.answers.size());
        EXPECT_EQ(script.Unanswered(), 0u);
        const char* names[] = {"A.TXT", "B.TXT", "C.TXT"};
        for (int i = 0; i < 3; ++i) {
            const Bytes now = ReadHostFile(Dest(names[i]));
            EXPECT_EQ(now == TextBytes(100, 16 + i), row.replaced[i]) << names[i];
            if (!row.replaced[i]) {
                EXPECT_TRUE(now == (Bytes{'a', 'l', 't'})) << names[i] << " untouched";
            }
        }
        EXPECT_EQ(DoneWith(), 1) << "a declined file is no failure";
    }
}

// The questions show a converted name in the Windows character set, as the status line does.
TEST_F(ExtractAllTest, OverwriteQuestionShowsTheNameAsTheUserKnowsIt) {
    mksfx::Options options;
    options.settings.confirmOverwrite = true;
    Build({FileMember("Grüße.txt", TextBytes(100, 24))}, options);
    testsupport::WriteFileBytes(Dest("Grüße.txt"), {'a', 'l', 't'});
    StartUp();
    PromptScript script;
    script.Overwrite(1);
    Extract();
    ASSERT_EQ(script.Calls().size(), 1u) << ListingText();
    EXPECT_EQ(script.Calls()[0].text,
              "C:\\DEST\\Gr\xFC\xDF"
              "e.txt");
}

TEST_F(ExtractAllTest, ExistingFilesReplacedWithoutConfirmation) {
    Build({FileMember("A.TXT", TextBytes(100, 19), -1, 0x20)});
    testsupport::WriteFileBytes(Dest("A.TXT"), Bytes(5000, 'x'));
    std::filesystem::permissions(Dest("A.TXT"), std::filesystem::perms::owner_read);
    StartUp();
    Extract();
    EXPECT_TRUE(ReadHostFile(Dest("A.TXT")) == TextBytes(100, 19));
}

// --- The error question ----------------------------------------------------------------------

class ErrorQuestionTest : public ExtractAllTest {
protected:
    // Three members; B's data is damaged (a bit in the middle of its deflate stream).
    void BuildWithDamage() {
        Build({FileMember("A.TXT", TextBytes(5000, 20), 8),
               FileMember("B.TXT", TextBytes(50000, 21), 8),
               FileMember("C.TXT", TextBytes(5000, 22), 8)});
        Bytes archive = ReadHostFile(Host("SETUP.EXE"));
        const mksfx::ArchiveContents contents = Contents();
        const auto& b = contents.members.at(1);
        const size_t data = DataOffset(b);
        archive[data + b.compressedSize / 2] ^= 0x10;
        Install(archive);
    }
};

TEST_F(ErrorQuestionTest, NeinGoesOnWithTheNextMember) {
    BuildWithDamage();
    StartUp();
    PromptScript script;
    script.Box(kErrorCaption, IDNO);
    Extract();
    ASSERT_EQ(BoxTexts(script).size(), 1u);
    EXPECT_NE(BoxTexts(script)[0].find("C:\\DEST\\B.TXT"), std::string::npos)
        << BoxTexts(script)[0];
    EXPECT_NE(BoxTexts(script)[0].find("SETUP.EXE"), std::string::npos) << "names the archive";
    EXPECT_TRUE(ReadHostFile(Dest("A.TXT")) == TextBytes(5000, 20));
    EXPECT_TRUE(ReadHostFile(Dest("C.TXT")) == TextBytes(5000, 22));
    EXPECT_EQ(DoneWith(), 1);
}

TEST_F(ErrorQuestionTest, JaTriesTheSameMemberAgain) {
    BuildWithDamage();
    StartUp();
    PromptScript script;
    script.Box(kErrorCaption, IDYES).Box(kErrorCaption, IDNO);
    Extract();
    EXPECT_EQ(BoxTexts(script).size(), 2u);
    const std::vector<std::string> texts = StatusTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), " Kopiert: C:\\DEST\\B.TXT"), 2);
    EXPECT_TRUE(ReadHostFile(Dest("C.TXT")) == TextBytes(5000, 22));
}

TEST_F(ErrorQuestionTest, AbbrechenStopsTheWalk) {
    BuildWithDamage();
    StartUp();
    PromptScript script;
    script.Box(kErrorCaption, IDCANCEL);
    Extract();
    EXPECT_EQ(cancelRequested, 1);
    ASSERT_GE(SentMessages().size(), 2u);
    const Sent& last = SentMessages()[SentMessages().size() - 2];
    EXPECT_EQ(last.text, " Kopieren Abgebrochen");
    EXPECT_EQ(last.permille, 0);
    EXPECT_EQ(DoneWith(), 0);
    EXPECT_FALSE(std::filesystem::exists(Dest("C.TXT")));
    EXPECT_STREQ(destPath, "C:\\DEST");
}

// The file that cannot be written: the question in the archive's own words.
TEST_F(ErrorQuestionTest, AFileThatCannotBeCreated) {
    Build({FileMember("A.TXT", TextBytes(100, 23))});
    std::filesystem::create_directories(Dest("A.TXT/IN_THE_WAY"));
    StartUp();
    PromptScript script;
    script.Box(kErrorCaption, IDNO);
    Extract();
    ASSERT_EQ(BoxTexts(script).size(), 1u);
    EXPECT_NE(BoxTexts(script)[0].find("Ein Fehler trat im Entpacken von C:\\DEST\\A.TXT auf"),
              std::string::npos)
        << BoxTexts(script)[0];
}

}  // namespace
