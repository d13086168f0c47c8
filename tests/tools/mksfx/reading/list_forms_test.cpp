// The forms of mksfx --list beside the table: the names alone (-1), the JSON document (--json)
// as Python's json module reads it back, and a continuation volume given in place of a set's
// first volume, which is named as what it is; and the volume table's words.
#include <gtest/gtest.h>

#include <filesystem>

#include "mksfx/builder.h"
#include "mksfx/reading/archive_source.h"
#include "test_util.h"

namespace fs = std::filesystem;
using namespace mksfx_test;

namespace {

// Three members over three volumes when spanned (b.txt runs through the second into the third),
// a title and an intro with what a JSON string must escape.
std::vector<std::string> BuildSet(const TempDir& dir, const std::string& first, bool spanned) {
    mksfx::Options options;
    options.spanSize = spanned ? 48000 : 0;
    options.program = mksfx::BuiltInProgram::kMsDos;  // volumes smaller than the Windows one
    options.settings.title = "Titel \"zitiert\" \\ \x1b[2J";
    options.settings.intro = "erste\nzweite \xC3\xBC";
    std::vector<mksfx::Member> members = {
        FileMember("Ordner/", {}),
        FileMember("Ordner/Gr\xC3\xB6\xC3\x9F"
                   "e.txt",
                   TextBytes(3000, 1)),
        FileMember("b.txt", NoiseBytes(spanned ? 50000 : 2000, 2)),
    };
    members[0].folder = true;
    std::vector<std::string> paths;
    std::string error;
    EXPECT_TRUE(mksfx::BuildFromMembers(options, dir / first, members, &error, &paths)) << error;
    if (paths.empty()) paths.push_back(dir / first);
    return paths;
}

// What the reader finds in an archive, the oracle of what --list prints.
mksfx::ArchiveContents Read(const std::string& first) {
    mksfx::ParseOptions parse;
    parse.readData = false;
    mksfx::ArchiveContents contents;
    std::string error;
    EXPECT_TRUE(mksfx::ParseArchive(first, parse, &contents, &error)) << error;
    return contents;
}

TEST(ListFormsTest, NamesAlone) {
    for (const bool spanned : {false, true}) {
        TempDir dir;
        const auto paths = BuildSet(dir, "SETUP.EXE", spanned);
        const CommandResult listed = RunMksfx({"--list", paths[0], "-1"});
        EXPECT_EQ(listed.status, 0) << listed.output;
        EXPECT_EQ(listed.output,
                  "Ordner/\n"
                  "Ordner/Gr\xC3\xB6\xC3\x9F"
                  "e.txt\n"
                  "b.txt\n")
            << "spanned " << spanned;
    }
}

// Python's json module as the oracle: the document parses, and its fields are what the reader
// finds in the archive.
constexpr const char* kReadBack = R"PY(
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
out = []
s = d['settings']
out.append('title=' + ascii(s['title']))
out.append('intro=' + ascii(s['intro']))
out.append('spanned=%s confirm=%s' % (s['spanned'], s['confirmOverwrite']))
for v in d['volumes']:
    out.append('volume %d %d more=%s carried=%d %s' % (v['number'], v['size'], v['moreVolumes'],
                                                       v['carriedSize'], v['file']))
for m in d['members']:
    out.append('member %s %d %d %s %s folder=%s volume=%d offset=%d' % (
        m['name'], m['size'], m['compressedSize'], m['method'], m['crc32'], m['folder'],
        m['volume'], m['offset']))
t = d['totals']
out.append('totals %d %d %d' % (t['members'], t['size'], t['compressedSize']))
out.append('confirmed=%s problems=%d' % (d['directoryConfirmed'], len(d['problems'])))
sys.stdout.buffer.write(('\n'.join(out) + '\n').encode('utf-8'))
)PY";

std::string Expected(const mksfx::ArchiveContents& contents) {
    std::string text =
        "title='Titel \"zitiert\" \\\\ \\x1b[2J'\n"
        "intro='erste\\r\\nzweite \\xfc'\n"
        "spanned=" +
        std::string(contents.spannedByte ? "True" : "False") + " confirm=False\n";
    for (const mksfx::VolumeInfo& v : contents.volumes) {
        text += "volume " + std::to_string(v.number) + " " + std::to_string(v.size) +
                " more=" + (v.moreVolumes ? "True" : "False") +
                " carried=" + std::to_string(v.carriedSize) + " " + v.path + "\n";
    }
    uint64_t size = 0, compressed = 0;
    for (const mksfx::ParsedMember& m : contents.members) {
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", m.crc32);
        text += "member " + m.name + " " + std::to_string(m.uncompressedSize) + " " +
                std::to_string(m.compressedSize) + " " + (m.method == 8 ? "deflate" : "stored") +
                " " + crc + " folder=" + (m.folder ? "True" : "False") +
                " volume=" + std::to_string(m.volume) +
                " offset=" + std::to_string(m.localHeaderOffset) + "\n";
        size += m.uncompressedSize;
        compressed += m.compressedSize;
    }
    text += "totals " + std::to_string(contents.members.size()) + " " + std::to_string(size) + " " +
            std::to_string(compressed) + "\n";
    return text;
}

// mksfx --list ARCHIVE --json with stdout into the file json; stderr is the result's output.
CommandResult ListJson(const std::string& archive, const std::string& json) {
    return RunCommand("{ " + Quote(MKSFX_PATH) + " --list " + Quote(archive) + " --json > " +
                      Quote(json) + "; }");
}

TEST(ListFormsTest, JsonAsPythonReadsIt) {
    REQUIRE_PEER("python3");
    for (const bool spanned : {false, true}) {
        SCOPED_TRACE(spanned ? "spanned" : "single file");
        TempDir dir;
        const auto paths = BuildSet(dir, "SETUP.EXE", spanned);
        const mksfx::ArchiveContents contents = Read(paths[0]);
        WriteFile(dir / "read_back.py", std::string(kReadBack));

        const std::string json = dir / "list.json";
        const CommandResult listed = ListJson(paths[0], json);
        EXPECT_EQ(listed.status, 0) << listed.output;
        const CommandResult read =
            RunCommand("python3 " + Quote(dir / "read_back.py") + " " + Quote(json));
        EXPECT_EQ(read.output, Expected(contents) + "confirmed=True problems=0\n");

        // A damaged archive is still one document, its problems in it, and exit status 65.
        std::vector<uint8_t> last = ReadFile(paths.back());
        mksfx::SetU16(last.data() + last.size() - 22 + 10, 7);  // the end record's entry count
        mksfx::SetU16(last.data() + last.size() - 22 + 8, 7);
        WriteFile(paths.back(), last);
        const CommandResult damaged = ListJson(paths[0], json);
        EXPECT_EQ(damaged.status, 65) << damaged.output;
        const CommandResult again =
            RunCommand("python3 " + Quote(dir / "read_back.py") + " " + Quote(json));
        EXPECT_EQ(again.status, 0) << again.output;
        EXPECT_NE(again.output.find("problems=1\n"), std::string::npos) << again.output;
    }
}

// A continuation volume names the set's first volume to list instead; without one beside it,
// it still says what it is. 8.3 names shortened for the number are traced back too.
TEST(ListFormsTest, AContinuationVolumeNamesTheFirstVolume) {
    for (const std::string first : {"SETUP.EXE", "INSTALLS.EXE"}) {
        TempDir dir;
        const auto paths = BuildSet(dir, first, true);
        ASSERT_EQ(paths.size(), 3u);
        for (size_t volume = 2; volume <= 3; ++volume) {
            const CommandResult listed = RunMksfx({"--list", paths[volume - 1]});
            EXPECT_EQ(listed.status, 65) << listed.output;
            EXPECT_EQ(listed.output, "mksfx: " + paths[volume - 1] + " is volume " +
                                         std::to_string(volume) + " of a set; list " + paths[0] +
                                         "\n");
        }
        fs::remove(paths[0]);
        const CommandResult alone = RunMksfx({"--list", paths[1]});
        EXPECT_EQ(alone.status, 65);
        EXPECT_EQ(alone.output,
                  "mksfx: " + paths[1] + " is volume 2 of a set; list its first volume\n");
    }
    // The same from memory: the volumes given, the second first.
    TempDir dir;
    const auto paths = BuildSet(dir, "SETUP.EXE", true);
    std::vector<std::vector<uint8_t>> bytes;
    for (const std::string& path : paths) bytes.push_back(ReadFile(path));
    const std::vector<mksfx::MemoryVolume> volumes = {
        {"SETUP2.EXE", bytes[1]}, {"SETUP.EXE", bytes[0]}, {"SETUP3.EXE", bytes[2]}};
    std::ostringstream out;
    std::vector<std::string> problems;
    EXPECT_FALSE(mksfx::ListArchive(volumes, out, &problems));
    EXPECT_EQ(problems,
              std::vector<std::string>{"SETUP2.EXE is volume 2 of a set; list SETUP.EXE"});
}

// The volume table says in words whether more volumes follow and what a volume carries over.
TEST(ListFormsTest, TheVolumeTableInWords) {
    TempDir dir;
    const auto paths = BuildSet(dir, "SETUP.EXE", true);
    const mksfx::ArchiveContents contents = Read(paths[0]);
    ASSERT_EQ(contents.volumes.size(), 3u);
    const CommandResult listed = RunMksfx({"--list", paths[0]});
    ASSERT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("Volumes:            3\n"
                                 "  Volume        Bytes  More follow  Member carried over  File\n"),
              std::string::npos)
        << listed.output;
    // Volume 2 carries b.txt over from the first; the last one says no more follow.
    const std::string second =
        "yes          " + std::to_string(contents.volumes[1].carriedSize) + " bytes";
    for (const std::string& row :
         {"       1  " + std::string(11 - std::to_string(contents.volumes[0].size).size(), ' ') +
              std::to_string(contents.volumes[0].size) + "  yes          -  ",
          second, std::string("  no           ")}) {
        EXPECT_NE(listed.output.find(row), std::string::npos) << row << "\n" << listed.output;
    }
    for (const char* old : {"more=", "carried="})
        EXPECT_EQ(listed.output.find(old), std::string::npos) << listed.output;
}

}  // namespace
