// Archives that try to write outside the destination folder, names that do not fit, and damaged
// members: each is refused or fails alone, with a question that says what is wrong, and nothing
// else is touched.
#include "archive/extract_fixture.h"

#include <iterator>

namespace {

using namespace extract_test;
using testsupport::NoiseBytes;
using testsupport::PromptScript;

// Names that reach outside the destination, in every form the file system would follow.
const char* const kHostileNames[] = {
    "../oben.txt",
    "..\\oben2.txt",
    "/absolut.txt",
    "\\absolut2.txt",
    "C:laufwerk.txt",
    "C:\\wurzel.txt",
    "a/../../hoch.txt",
    "a\\..\\..\\hoch2.txt",
    "..",
    "ende/..",
    "ordner/../..",
    "... /x.txt",
    "\\\\server\\share\\x.txt",
};

struct Mode {
    const char* name;
    uint64_t span;   // 0: one file
    int winorMinor;  // Windows 3.x version: 95 with long names, 10 without
};
const Mode kModes[] = {
    {"single file, long names", 0, 95},
    {"single file, 8.3 names", 0, 10},
    {"spanned, long names", 50000, 95},
    {"spanned, 8.3 names", 50000, 10},
};

class HostileTest : public ExtractFixture {
protected:
    void BuildUnsafe(const std::vector<mksfx::Member>& members, const Mode& mode) {
        mksfx::Options options;
        options.allowUnsafeNames = true;
        options.spanSize = mode.span;
        // Volumes of a few 10 KB: the MS-DOS program leaves room for data in the first one.
        options.program = mksfx::BuiltInProgram::kMsDos;
        Build(members, options);
    }
};

// Every hostile name is refused with the error question, as a file or as a folder; nothing
// appears anywhere but in the destination, where the legitimate members land.
TEST_F(HostileTest, NamesOutsideTheDestinationAreRefused) {
    for (const Mode& mode : kModes) {
        for (bool folders : {false, true}) {
            SCOPED_TRACE(std::string(mode.name) + (folders ? ", folders" : ", files"));
            Restart();
            for (int n = 1; n <= 4; ++n) {
                std::filesystem::remove(
                    Host(n == 1 ? "SETUP.EXE" : "SETUP" + std::to_string(n) + ".EXE"));
            }
            platform::files::SetWindowsVersion(3, mode.winorMinor);
            longNames = mode.winorMinor == 95;
            std::vector<mksfx::Member> members = {FileMember("..vorne.txt", TextBytes(50, 1))};
            for (const char* name : kHostileNames) {
                members.push_back(folders ? FolderMember(std::string(name) + "/")
                                          : FileMember(name, TextBytes(60, 2)));
            }
            members.push_back(FileMember("gut/hinten.txt", TextBytes(70, 3)));
            BuildUnsafe(members, mode);
            const std::vector<std::string> before = Listing();
            StartUp();
            PromptScript script;
            for (size_t i = 0; i < std::size(kHostileNames); ++i) script.Box(kErrorCaption, IDNO);
            Extract();
            EXPECT_EQ(script.Unanswered(), 0u) << "each hostile member raised the question";
            for (const std::string& text : BoxTexts(script)) {
                EXPECT_NE(text.find("aus dem Zielordner hinaus"), std::string::npos) << text;
            }
            std::vector<std::string> after = Listing();
            std::vector<std::string> added;
            std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                                std::back_inserter(added));
            const std::vector<std::string> expected = {
                mode.winorMinor == 95 ? "DEST/..vorne.txt" : "DEST/..vo", "DEST/gut/",
                "DEST/gut/hinten.txt"};
            EXPECT_EQ(added, expected) << ListingText();
            EXPECT_EQ(DoneWith(), 1);
        }
    }
    platform::files::SetWindowsVersion(3, 95);
}

// A name that does not fit behind the destination prefix is refused: nothing is cut, nothing
// read past a buffer.
TEST_F(HostileTest, NameTooLongForTheDestination) {
    for (const Mode& mode : {kModes[0], kModes[2]}) {
        SCOPED_TRACE(mode.name);
        Restart();
        const std::string longName(300, 'n');
        BuildUnsafe({FileMember(longName, TextBytes(10, 4)),
                     FileMember(std::string(251, 'k'), TextBytes(10, 5)),
                     FileMember("danach.txt", TextBytes(10, 6))},
                    mode);
        StartUp();
        PromptScript script;
        script.Box(kErrorCaption, IDNO);
        Extract();  // C:\DEST\ leaves 251 characters for a name
        ASSERT_EQ(BoxTexts(script).size(), 1u);
        EXPECT_NE(BoxTexts(script)[0].find("zu lang"), std::string::npos) << BoxTexts(script)[0];
        EXPECT_TRUE(std::filesystem::exists(Dest(std::string(251, 'k'))));
        EXPECT_TRUE(std::filesystem::exists(Dest("danach.txt")));
        EXPECT_EQ(Listing().size(), 4u) << ListingText();  // DEST, its two files, SETUP.EXE
    }
}

// Damaged members fail alone: answered with Nein, the members before and after them are on disk
// whole, and the question names the member and the archive and says what is wrong.
TEST_F(HostileTest, DamagedMembersFailAlone) {
    struct Row {
        const char* name;
        const char* reason;  // part of the question's text
        void (*damage)(Bytes& archive, const mksfx::ParsedMember& member, size_t data);
    } rows[] = {
        {"bad deflate data",
         "besch\xE4"
         "digt",
         [](Bytes& a, const mksfx::ParsedMember&, size_t data) {
             a[data] = 0xFF;
         }},  // block type 3
        {"a CRC-32 that does not match",
         "Pr\xFC"
         "fsumme",
         [](Bytes& a, const mksfx::ParsedMember& m, size_t) { a[m.localHeaderOffset + 14] ^= 1; }},
        {"a local header that is not one", "Eintrag",
         [](Bytes& a, const mksfx::ParsedMember& m, size_t) { a[m.localHeaderOffset] = 'X'; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        Build({FileMember("A.TXT", TextBytes(4000, 7), 8),
               FileMember("B.TXT", TextBytes(4000, 8), 8),
               FileMember("C.TXT", TextBytes(4000, 9), 8)});
        Bytes archive = ReadHostFile(Host("SETUP.EXE"));
        const mksfx::ArchiveContents contents = Contents();
        const mksfx::ParsedMember& b = contents.members.at(1);
        row.damage(archive, b, DataOffset(b));
        // The CRC-32 that the walk checks against is the central directory's.
        if (std::string(row.name).find("CRC") != std::string::npos) {
            size_t dir = archive.size() - 22;
            const size_t entry =
                Le32(archive, dir + 16) + 46 + Le16(archive, Le32(archive, dir + 16) + 28);
            archive[entry + 16] ^= 1;
        }
        Install(archive);
        StartUp();
        PromptScript script;
        script.Box(kErrorCaption, IDNO);
        Extract();
        ASSERT_EQ(BoxTexts(script).size(), 1u);
        EXPECT_NE(BoxTexts(script)[0].find("B.TXT"), std::string::npos) << BoxTexts(script)[0];
        EXPECT_NE(BoxTexts(script)[0].find("SETUP.EXE"), std::string::npos) << BoxTexts(script)[0];
        EXPECT_NE(BoxTexts(script)[0].find(row.reason), std::string::npos) << BoxTexts(script)[0];
        EXPECT_TRUE(ReadHostFile(Dest("A.TXT")) == TextBytes(4000, 7));
        EXPECT_TRUE(ReadHostFile(Dest("C.TXT")) == TextBytes(4000, 9));
        EXPECT_EQ(DoneWith(), 1);
    }
}

// A single-file archive cut at every offset: the walk ends, and a member written without a
// question is whole; a directory that claims more entries than it has stops at its end.
TEST_F(HostileTest, TruncatedAndOverclaimingArchives) {
    mksfx::Options options;
    options.program = mksfx::BuiltInProgram::kMsDos;  // the ZIP data right behind the settings
    Build(
        {FileMember("A.TXT", TextBytes(3000, 10), 8), FileMember("B.BIN", NoiseBytes(2000, 11), 0),
         FileMember("C.TXT", TextBytes(3000, 12), 8)},
        options);
    const Bytes whole = ReadHostFile(Host("SETUP.EXE"));
    const std::vector<Bytes> originals = {TextBytes(3000, 10), NoiseBytes(2000, 11),
                                          TextBytes(3000, 12)};
    const char* names[] = {"A.TXT", "B.BIN", "C.TXT"};
    for (size_t cut = 0xA500; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        Restart();
        Put("SETUP.EXE", Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        StartUp();
        PromptScript script;
        script.Always(kErrorCaption, IDNO);
        Extract();
        for (int i = 0; i < 3; ++i) {
            if (!Named(script, names[i]) && std::filesystem::exists(Dest(names[i]))) {
                ASSERT_TRUE(ReadHostFile(Dest(names[i])) == originals[i]) << names[i];
            }
        }
    }

    Restart();
    Bytes claiming = whole;
    claiming[whole.size() - 22 + 10] = 9;  // nine entries claimed, three there
    Put("SETUP.EXE", claiming);
    StartUp();
    PromptScript script;
    script.Box(kErrorCaption, IDNO);
    Extract();
    ASSERT_EQ(BoxTexts(script).size(), 1u);
    EXPECT_NE(BoxTexts(script)[0].find("Eintrag 4"), std::string::npos) << BoxTexts(script)[0];
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ReadHostFile(Dest(names[i])) == originals[i]) << names[i];
    EXPECT_EQ(DoneWith(), 1);
}

}  // namespace
