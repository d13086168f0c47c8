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

// The central directory of a single-file archive: where it starts, its entries' offsets.
struct Directory {
    size_t end = 0;  // the end record
    std::vector<size_t> entries;
};
Directory ReadDirectory(const Bytes& archive) {
    Directory d;
    d.end = archive.size() - 22;
    size_t at = Le32(archive, d.end + 16);
    for (uint16_t i = 0; i < Le16(archive, d.end + 10); ++i) {
        d.entries.push_back(at);
        at += 46 + Le16(archive, at + 28) + Le16(archive, at + 30) + Le16(archive, at + 32);
    }
    return d;
}

// The archive with its central directory replaced by these entries (each a 46-byte header, as
// a copy of the first entry's, with the name and the local header offset given) and a new end
// record.
Bytes WithDirectory(const Bytes& archive,
                    const std::vector<std::pair<std::string, uint32_t>>& entries) {
    const Directory d = ReadDirectory(archive);
    const size_t first = d.entries.at(0);
    Bytes out(archive.begin(), archive.begin() + static_cast<long>(first));
    for (const auto& [name, offset] : entries) {
        Bytes header(archive.begin() + static_cast<long>(first),
                     archive.begin() + static_cast<long>(first) + 46);
        header[28] = static_cast<uint8_t>(name.size());
        header[29] = 0;
        for (int i = 30; i < 34; ++i) header[i] = 0;  // no extra field, no comment
        Put32(header, 42, offset);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), name.begin(), name.end());
    }
    Bytes end(archive.begin() + static_cast<long>(d.end), archive.end());
    end[8] = end[10] = static_cast<uint8_t>(entries.size());
    end[9] = end[11] = static_cast<uint8_t>(entries.size() >> 8);
    Put32(end, 12, static_cast<uint32_t>(out.size() - first));
    Put32(end, 16, static_cast<uint32_t>(first));
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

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
        uint64_t longest = UINT64_MAX;  // what B.TXT may hold afterwards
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
        // The sizes the entry claims bound what is written: a stream that gives more, and a size
        // past the 2 GiB the signed counts hold, fail before anything is written past them.
        {"a stream longer than its entry",
         "l\xE4"
         "nger, als ihr Eintrag",
         [](Bytes& a, const mksfx::ParsedMember&, size_t) {
             Put32(a, ReadDirectory(a).entries[1] + 24, 1000);
         },
         1000},
        {"an entry one byte short",
         "l\xE4"
         "nger, als ihr Eintrag",
         [](Bytes& a, const mksfx::ParsedMember&, size_t) {
             Put32(a, ReadDirectory(a).entries[1] + 24, 3999);
         },
         3999},
        {"a size past the signed counts", "2 GB",
         [](Bytes& a, const mksfx::ParsedMember&, size_t) {
             Put32(a, ReadDirectory(a).entries[1] + 24, 0x80000000u);
         },
         0},
        {"a size that wrapped past 4 GiB", "2 GB",
         [](Bytes& a, const mksfx::ParsedMember&, size_t) {
             Put32(a, ReadDirectory(a).entries[1] + 24, 0xFFFFFFFFu);
         },
         0},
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
        std::error_code missing;
        const uintmax_t size = std::filesystem::file_size(Dest("B.TXT"), missing);
        if (!missing) {
            EXPECT_LE(size, row.longest);
        }
        EXPECT_EQ(DoneWith(), 1);
    }
}

// A single-file archive cut at every offset has lost its end record, or part of it: the walk
// says once that the archive is damaged and extracts nothing; a directory that claims more
// entries than it has stops at its end.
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
        script.Box(kErrorCaption, IDOK);
        Extract();
        ASSERT_EQ(BoxTexts(script).size(), 1u);
        ASSERT_NE(BoxTexts(script)[0].find("SETUP.EXE ist besch\xE4"), std::string::npos)
            << BoxTexts(script)[0];
        ASSERT_TRUE(std::filesystem::is_empty(Dest(""))) << ListingText();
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

// Entries whose data ranges overlap, as in a bomb of many entries pointing at one local header:
// the entry that comes first in the directory claims the data, every later one pointing into it
// fails as damaged; entries that only come in another order than their data are sound.
TEST_F(HostileTest, OverlappingEntriesFailAsDamaged) {
    // The second member is stored and holds, whole, a member of its own: an inner local header
    // with its data that an entry may point at.
    Build({FileMember("INNEN.TXT", TextBytes(2000, 18), 0)});
    const Bytes inner = ReadHostFile(Host("SETUP.EXE"));
    const size_t innerHeader = Contents().members.at(0).localHeaderOffset;
    const Bytes innerZip(inner.begin() + static_cast<long>(innerHeader),
                         inner.begin() + static_cast<long>(ReadDirectory(inner).entries[0]));
    Restart();
    Build({FileMember("BOMBE.BIN", TextBytes(200000, 19), 8), FileMember("HUELLE.BIN", innerZip, 0),
           FileMember("DANACH.TXT", TextBytes(500, 20))});
    const Bytes built = ReadHostFile(Host("SETUP.EXE"));
    const mksfx::ArchiveContents contents = Contents();
    const uint32_t bomb = contents.members.at(0).localHeaderOffset;
    const uint32_t shell = contents.members.at(1).localHeaderOffset;
    const uint32_t after = contents.members.at(2).localHeaderOffset;
    const uint32_t nested = static_cast<uint32_t>(DataOffset(contents.members.at(1)));

    struct Row {
        const char* name;
        std::vector<std::pair<std::string, uint32_t>> entries;
        std::vector<std::string> failed;  // the names the questions are about, in order
    };
    std::vector<std::pair<std::string, uint32_t>> many;
    std::vector<std::string> manyFailed;
    for (int i = 1; i <= 200; ++i) {
        char name[16];
        snprintf(name, sizeof name, "B%03d.BIN", i);
        many.push_back({name, bomb});
        if (i > 1) manyFailed.push_back(name);
    }
    const Row rows[] = {
        {"200 entries at one local header", many, manyFailed},
        {"an entry into another member's data",
         {{"HUELLE.BIN", shell}, {"INNEN.TXT", nested}, {"DANACH.TXT", after}},
         {"INNEN.TXT"}},
        {"the inner entry first",
         {{"INNEN.TXT", nested}, {"HUELLE.BIN", shell}, {"DANACH.TXT", after}},
         {"HUELLE.BIN"}},
        {"sound entries in reverse order",
         {{"DANACH.TXT", after}, {"HUELLE.BIN", shell}, {"BOMBE.BIN", bomb}},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        // Every entry keeps the first member's sizes and CRC-32; the others get their own.
        Bytes archive = WithDirectory(built, row.entries);
        const Directory d = ReadDirectory(archive);
        const Directory original = ReadDirectory(built);
        for (size_t i = 0; i < row.entries.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                if (row.entries[i].second != contents.members[k].localHeaderOffset) continue;
                std::copy(built.begin() + static_cast<long>(original.entries[k]) + 10,
                          built.begin() + static_cast<long>(original.entries[k]) + 28,
                          archive.begin() + static_cast<long>(d.entries[i]) + 10);
            }
        }
        if (std::string(row.name) != "200 entries at one local header") {
            // The inner member's entry takes its sizes and CRC-32 from its own archive.
            const size_t innerEntry = ReadDirectory(inner).entries[0];
            for (size_t i = 0; i < row.entries.size(); ++i) {
                if (row.entries[i].first != "INNEN.TXT") continue;
                std::copy(inner.begin() + static_cast<long>(innerEntry) + 10,
                          inner.begin() + static_cast<long>(innerEntry) + 28,
                          archive.begin() + static_cast<long>(d.entries[i]) + 10);
            }
        }
        Install(archive);
        StartUp();
        PromptScript script;
        script.Always(kErrorCaption, IDNO);
        Extract();
        const std::vector<std::string> texts = BoxTexts(script);
        ASSERT_EQ(texts.size(), row.failed.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_NE(texts[i].find("\\" + row.failed[i] + " "), std::string::npos) << texts[i];
            EXPECT_NE(texts[i].find("anderen Eintrag"), std::string::npos) << texts[i];
        }
        for (const auto& [name, offset] : row.entries) {
            if (std::find(row.failed.begin(), row.failed.end(), name) != row.failed.end()) {
                EXPECT_FALSE(std::filesystem::exists(Dest(name))) << name;
            } else {
                EXPECT_TRUE(std::filesystem::exists(Dest(name))) << name;
            }
        }
        if (row.failed.empty()) {
            EXPECT_TRUE(ReadHostFile(Dest("BOMBE.BIN")) == TextBytes(200000, 19));
            EXPECT_TRUE(ReadHostFile(Dest("HUELLE.BIN")) == innerZip);
        }
        EXPECT_EQ(DoneWith(), 1);
    }
}

// A folder member whose name is an existing file: the file is handled as an existing file is,
// asked about when the archive asks; kept, it fails the folder and what lies beneath it, each
// with the reason, and stays as it was.
TEST_F(HostileTest, AFolderMemberWhereAFileStands) {
    struct Row {
        const char* name;
        bool asks;                     // the archive asks before replacing a file
        std::vector<int16_t> answers;  // to the overwrite questions
        bool replaced;                 // the folder and its file are there, the old file gone
    } rows[] = {
        {"the archive asks, Nein", true, {1}, false},
        {"the archive asks, Ja", true, {0}, true},
        {"the archive asks, Ja zu Allem", true, {2}, true},
        {"the archive does not ask", false, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        mksfx::Options options;
        options.settings.confirmOverwrite = row.asks;
        Build({FolderMember("Ordner/"), FileMember("Ordner/Innen.txt", TextBytes(300, 21)),
               FileMember("Danach.txt", TextBytes(300, 22))},
              options);
        testsupport::WriteFileBytes(Dest("Ordner"), {'a', 'l', 't'});
        std::filesystem::permissions(Dest("Ordner"), std::filesystem::perms::owner_read);
        StartUp();
        PromptScript script;
        for (int16_t answer : row.answers) script.Overwrite(answer);
        script.Always(kErrorCaption, IDNO);
        Extract();
        EXPECT_EQ(CallsOf(script, testsupport::Prompt::kOverwrite), row.answers.size());
        EXPECT_TRUE(ReadHostFile(Dest("Danach.txt")) == TextBytes(300, 22));
        const std::vector<std::string> texts = BoxTexts(script);
        if (row.replaced) {
            EXPECT_TRUE(texts.empty()) << texts.front();
            EXPECT_TRUE(std::filesystem::is_directory(Dest("Ordner"))) << ListingText();
            EXPECT_TRUE(ReadHostFile(Dest("Ordner/Innen.txt")) == TextBytes(300, 21));
        } else {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_NE(texts[0].find("DEST\\Ordner aus"), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find("an ihrer Stelle steht eine Datei"), std::string::npos)
                << texts[0];
            EXPECT_NE(texts[1].find("Ordner\\Innen.txt"), std::string::npos) << texts[1];
            EXPECT_NE(texts[1].find("ein Ordner auf ihrem Weg ist eine Datei"), std::string::npos)
                << texts[1];
            EXPECT_TRUE(ReadHostFile(Dest("Ordner")) == (Bytes{'a', 'l', 't'})) << "kept";
        }
        EXPECT_EQ(DoneWith(), 1);
    }
}

}  // namespace
