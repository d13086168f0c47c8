// 8.3 names: validity, aliases and MS-DOS wildcard matching.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/short_names.h"

namespace {

using platform::files::AssignShortNames;
using platform::files::MakeFcbPattern;
using platform::files::MatchesFcbPattern;
using platform::files::ValidShortNameOf;

// The host names are UTF-8 and the short names are bytes of code page 850, where \x8E is the
// capital A umlaut. A name needs an alias when a part is too long, when it has a blank, a second
// dot or an empty part, or when it holds a character that short names or the code page lack.
TEST(ShortNames, ValidNamesAreTheirOwnShortNameInUpperCase) {
    struct Case {
        const char* hostName;
        const char* shortName;  // nullptr: needs an alias
    };
    const Case cases[] = {
        {"README.TXT", "README.TXT"},
        {"readme.txt", "README.TXT"},
        {"SETUP2.EXE", "SETUP2.EXE"},
        {"~$x.doc", "~$X.DOC"},
        {"ärger.txt", "\x8ERGER.TXT"},
        {"12345678.123", "12345678.123"},
        {"NOEXT", "NOEXT"},
        {"Read Me.txt", nullptr},
        {"archive.tar.gz", nullptr},
        {"verylongname.txt", nullptr},
        {"A.TEXT", nullptr},
        {"NAME.", nullptr},
        {".profile", nullptr},
        {"a+b.txt", nullptr},
        {"x[1].c", nullptr},
        {"€.txt", nullptr},
        {"", nullptr},
        {"..", nullptr},
    };
    for (const auto& c : cases) {
        const auto shortName = ValidShortNameOf(c.hostName);
        if (c.shortName == nullptr) {
            // value_or keeps the failure message from reading an empty optional when the result is
            // absent, as it should be.
            EXPECT_FALSE(shortName.has_value()) << c.hostName << " -> " << shortName.value_or("");
        } else {
            // The text "(none)" matches no expected name, so a missing short name fails as an
            // ordinary difference and appears in the message.
            EXPECT_EQ(shortName.value_or("(none)"), c.shortName) << c.hostName;
        }
    }
}

TEST(ShortNames, AliasesFollowTheNamesOfTheFolderInByteOrder) {
    struct Case {
        const char* what;
        // The names must already be in byte order, because the numbers are given out in that
        // order. Result i belongs to name i.
        std::vector<std::string> sortedNames;
        std::vector<std::string> shortNames;
    };
    std::vector<std::string> crowd;
    std::vector<std::string> crowdShort;
    // The leading zero keeps the names in byte order, since "10" would otherwise sort before "2".
    // Number 9 gives LONGNA~9 and number 10 gives LONGN~10: the stem loses a letter so that the
    // base stays at eight characters.
    for (int i = 1; i <= 11; ++i) {
        crowd.push_back("Long name " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt");
        crowdShort.push_back(i < 10 ? "LONGNA~" + std::to_string(i) + ".TXT"
                                    : "LONGN~" + std::to_string(i) + ".TXT");
    }
    // Capitals sort before small letters in byte order, so README.TXT comes first and keeps its
    // name while readme.txt has to take an alias. A number already used by a real name is passed
    // over.
    const Case cases[] = {
        {"spaces go", {"Read Me Later.txt"}, {"README~1.TXT"}},
        {"ordinal per stem",
         {"Read Me First.txt", "Read Me Later.txt"},
         {"README~1.TXT", "README~2.TXT"}},
        {"upper case keeps its name", {"README.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
        {"an alias passes over a real name",
         {"README~1.TXT", "Read Me.txt"},
         {"README~1.TXT", "README~2.TXT"}},
        {"leading dot", {".profile"}, {"PROFIL~1"}},
        {"last extension", {"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
        {"long extension cut", {"x.html"}, {"X~1.HTM"}},
        {"characters short names lack", {"a+b=c.txt"}, {"A_B_C~1.TXT"}},
        {"letters of code page 850 stay",
         {"Übung Datei.txt"},
         {"\x9A"
          "BUNGD~1.TXT"}},
        {"letters of no code page", {"Ω.txt"}, {"_~1.TXT"}},
        {"the stem shrinks for ten and more", crowd, crowdShort},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssignShortNames(c.sortedNames), c.shortNames) << c.what;
    }
}

TEST(ShortNames, WildcardsMatchAsMsDosMatchesThem) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A question mark also accepts a missing character: DISK?.EXE takes DISK.EXE and DISK1.EXE,
    // but DISK12.EXE has one character too many. A star covers the rest of its own part only, so *
    // alone finds README but not README.TXT, which needs *.* instead.
    const Case cases[] = {
        {"SETU*.EXE", "SETUP2.EXE", true},
        {"SETU*.EXE", "SETU.EXE", true},
        {"SETU*.EXE", "SET.EXE", false},
        {"SETU*.EXE", "SETUP2.EXX", false},
        {"A*.EXE", "A.EXE", true},
        {"A*.EXE", "ARCHIVE.EXE", true},
        {"A*.EXE", "B.EXE", false},
        {"*.*", "README", true},
        {"*.*", "A.B", true},
        {"*", "README", true},
        {"*", "README.TXT", false},
        {"A?", "A", true},
        {"A?", "AB", true},
        {"A?", "ABC", false},
        {"DISK?.EXE", "DISK.EXE", true},
        {"DISK?.EXE", "DISK1.EXE", true},
        {"DISK?.EXE", "DISK12.EXE", false},
        {"*.?", "A", true},
        {"*.?", "A.B", true},
        {"*.?", "A.BC", false},
        {"?.TXT", "AB.TXT", false},
        {"setup.exe", "SETUP.EXE", true},
        {"verylongname.txt", "VERYLONG.TXT", true},  // MS-DOS drops what does not fit
        {"A*B.EXE", "AXYZ.EXE", true},               // and what follows a '*' in its part
        {"*.EX*", "SETUP.EXE", true},
        {"\x84*.*", "\x8ERGER.TXT", true},
        {".", ".", true},
        {"*.*", "..", true},
        {"README.TXT", "README.TX", false},
    };
    for (const auto& c : cases) {
        // The pattern is first brought into its fixed form, which cuts long parts and ignores
        // case, and only then compared with the name.
        EXPECT_EQ(MatchesFcbPattern(MakeFcbPattern(c.pattern), c.name), c.matches)
            << c.pattern << " against " << c.name;
    }
}

}  // namespace
