// Destinations that hold what an extraction must not write through or wait for: symbolic links
// out of the destination and within it, a FIFO, and the running archive's own files when the
// archive is extracted into its own folder. Each case runs through sfx --unattended (its report
// tells every member's outcome) and through the wizard on the headless screen, answered by a
// script; the folder above the destination is listed before and after, and every file behind a
// link keeps its mode, attributes and bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/sample.h"
#include "support/full_disk.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

// One entry as the host has it, for a listing compared before and after: its kind and mode,
// where a link points, its DOS attribute text and, for a file, its bytes.
std::string Described(const fs::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return "missing";
    std::string text = std::to_string(status.st_mode);
    if (S_ISLNK(status.st_mode)) return text + " -> " + fs::read_symlink(path).string();
    char stored[64] = {};
    const ssize_t length = lgetxattr(path.c_str(), "user.DOSATTRIB", stored, sizeof stored - 1);
    if (length > 0) text += " " + std::string(stored, length);
    if (S_ISREG(status.st_mode)) {
        const auto bytes = testsupport::ReadFileBytes(path);
        text += " bytes " +
                std::to_string(std::hash<std::string>{}(std::string(bytes.begin(), bytes.end())));
    }
    return text;
}

// Every entry below folder but those below skip (the destination, whose new files are the
// run's) and what a run of sfx writes of its own, by its path relative to folder.
std::map<std::string, std::string> Listing(const fs::path& folder, const fs::path& skip) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(folder);
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string name = it->path().filename().string();
        if (name == "process.out" || name == "process.err") continue;
        entries[fs::relative(it->path(), folder).generic_string()] = Described(it->path());
    }
    return entries;
}

struct Case {
    const char* name;
    std::vector<std::string> members;  // files, each holding "neu " and its name's last part
    bool asking;                       // the archive asks before overwriting
    bool intoArchiveFolder;            // the destination is the archive's own folder
    uint64_t spanSize;                 // the archive split into volumes of this size
    std::function<void(const fs::path& dest, const fs::path& outside)> prepare;
    std::vector<std::string> overwrite;   // sfx --overwrite
    std::string report;                   // sfx --report's lines
    std::vector<std::string> madeInDest;  // files that are the members' afterwards
};

// A member's bytes: its name without its folders, so that a file is told by where it landed;
// Zufall.bin is large enough to run over volumes.
std::vector<uint8_t> Content(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (name == "Zufall.bin") return testsupport::NoiseBytes(90000, 3);
    return e2e::Bytes("neu " + name);
}

// A file outside the destination: read-only, hidden where the file system keeps the attribute.
fs::path SecretFile(const fs::path& outside) {
    const fs::path file = outside / "geheim.txt";
    std::ofstream(file) << "geheim";
    setxattr(file.c_str(), "user.DOSATTRIB", "0x22", 4, 0);
    fs::permissions(file, fs::perms::owner_read);
    return file;
}

// The report's reasons: a member whose file cannot be written (a link out, a FIFO, the running
// archive) and one whose folder on the way is not a folder the destination may go through.
const std::string kInUse = "it could not be written (the file may be in use";
const std::string kBlocked = "a folder on its path is a file";

class DestinationEntries : public ::testing::Test {
protected:
    DestinationEntries() : folder_(SFX_TEST_TMP, testsupport::CurrentTestName()) {}

    fs::path Above() const { return folder_ / "oben"; }
    fs::path Outside() const { return Above() / "draussen"; }
    fs::path ArchiveFolder() const { return Above() / "archiv"; }

    // The case's folders and archive afresh; the destination.
    fs::path Prepare(const Case& c) {
        fs::remove_all(Above());
        fs::create_directories(Outside());
        fs::create_directories(ArchiveFolder());
        const fs::path dest = c.intoArchiveFolder ? ArchiveFolder() : Above() / "Ziel";
        fs::create_directories(dest);
        mksfx::Options options;
        options.settings.confirmOverwrite = c.asking;
        options.spanSize = c.spanSize;
        options.level = 0;
        options.program = mksfx::BuiltInProgram::kMsDos;  // small volumes hold the program
        std::vector<mksfx::Member> members;
        for (const std::string& name : c.members) {
            mksfx::Member m;
            m.name = name;
            m.data = Content(name);
            members.push_back(m);
        }
        std::string error;
        EXPECT_TRUE(mksfx::BuildFromMembers(options, (ArchiveFolder() / "SETUP.EXE").string(),
                                            members, &error))
            << error;
        if (c.prepare) c.prepare(dest, Outside());
        return dest;
    }

    // What must hold after a run: nothing above the destination changed, nothing in it that
    // was there before, and the files that are new in it are the members to be written.
    void Check(const Case& c, const fs::path& dest, const std::map<std::string, std::string>& above,
               const std::map<std::string, std::string>& inDest, const std::string& how) {
        EXPECT_EQ(Listing(Above(), dest), above) << how << ": outside the destination";
        std::vector<std::string> made;
        for (const auto& [name, entry] : Listing(dest, fs::path())) {
            const auto before = inDest.find(name);
            if (before != inDest.end()) {
                EXPECT_EQ(entry, before->second) << how << ": " << name << " changed";
            } else if (fs::is_regular_file(fs::symlink_status(dest / name))) {
                made.push_back(name);
            }
        }
        std::vector<std::string> expected = c.madeInDest;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(made, expected) << how << ": the files made";
        for (const std::string& member : c.madeInDest)
            EXPECT_TRUE(testsupport::ReadFileBytes(dest / member) == Content(member))
                << how << ": " << member;
    }

    testsupport::ScratchFolder folder_;
};

const Case kCases[] = {
    {"a link to a folder outside",
     {"evil/x.txt", "EVIL/y.txt", "ok.txt"},
     false,
     false,
     0,
     [](const fs::path& dest, const fs::path& outside) {
         fs::create_directories(outside / "dir");
         std::ofstream(outside / "dir" / "da.txt") << "da";
         fs::create_directory_symlink(outside / "dir", dest / "evil");
     },
     {},
     "FAILED  evil/x.txt: " + kBlocked + "\nFAILED  EVIL/y.txt: " + kBlocked + "\nOK      ok.txt\n",
     {"ok.txt"}},
    {"a link to a file outside, the archive asking",
     {"evil", "ok.txt"},
     true,
     false,
     0,
     [](const fs::path& dest, const fs::path& outside) {
         fs::create_symlink(SecretFile(outside), dest / "evil");
     },
     {"--overwrite", "all"},
     "FAILED  evil: " + kInUse + "*\nOK      ok.txt\n",
     {"ok.txt"}},
    {"a link to a file outside, the archive not asking",
     {"evil"},
     false,
     false,
     0,
     [](const fs::path& dest, const fs::path& outside) {
         fs::create_symlink(SecretFile(outside), dest / "evil");
     },
     {},
     "FAILED  evil: " + kInUse + "*\n",
     {}},
    {"a link inside the destination",
     {"good/z.txt", "ok.txt"},
     false,
     false,
     0,
     [](const fs::path& dest, const fs::path&) {
         fs::create_directories(dest / "sub");
         fs::create_directory_symlink("sub", dest / "good");
     },
     {},
     "OK      good/z.txt\nOK      ok.txt\n",
     {"sub/z.txt", "ok.txt"}},
    {"a FIFO, kept",
     {"pipe", "ok.txt"},
     true,
     false,
     0,
     [](const fs::path& dest, const fs::path&) { mkfifo((dest / "pipe").c_str(), 0644); },
     {"--overwrite", "none"},
     "SKIPPED pipe: exists, kept (--overwrite none)\nOK      ok.txt\n",
     {"ok.txt"}},
    {"a FIFO, to be replaced",
     {"pipe", "ok.txt"},
     true,
     false,
     0,
     [](const fs::path& dest, const fs::path&) { mkfifo((dest / "pipe").c_str(), 0644); },
     {"--overwrite", "all"},
     "FAILED  pipe: " + kInUse + "*\nOK      ok.txt\n",
     {"ok.txt"}},
    {"the archive's own name in its own folder",
     {"SETUP.EXE", "ok.txt"},
     false,
     true,
     0,
     nullptr,
     {},
     "FAILED  SETUP.EXE: " + kInUse + "*\nOK      ok.txt\n",
     {"ok.txt"}},
    {"a volume of a spanned set in its own folder",
     {"SETUP2.EXE", "Zufall.bin", "ok.txt"},
     false,
     true,
     60000,
     nullptr,
     {},
     "FAILED  SETUP2.EXE: " + kInUse + "*\nOK      Zufall.bin\nOK      ok.txt\n",
     {"Zufall.bin", "ok.txt"}},
};

// The report's lines, where a line's "*" stands for the rest of that line.
void ExpectReport(const std::string& got, const std::string& wanted, const std::string& what) {
    std::vector<std::string> gotLines, wantedLines;
    for (const auto& [text, lines] :
         {std::pair{&got, &gotLines}, std::pair{&wanted, &wantedLines}}) {
        size_t start = 0;
        for (size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1)
            lines->push_back(text->substr(start, end - start));
    }
    ASSERT_EQ(gotLines.size(), wantedLines.size()) << what << ":\n" << got;
    for (size_t i = 0; i < gotLines.size(); ++i) {
        const std::string& w = wantedLines[i];
        if (!w.empty() && w.back() == '*') {
            EXPECT_EQ(gotLines[i].substr(0, w.size() - 1), w.substr(0, w.size() - 1)) << what;
        } else {
            EXPECT_EQ(gotLines[i], w) << what;
        }
    }
}

TEST_F(DestinationEntries, Unattended) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path dest = Prepare(c);
        const auto above = Listing(Above(), dest);
        const auto inDest = Listing(dest, fs::path());
        std::vector<std::string> arguments = {"--unattended", dest.string(), "--report", "-q"};
        arguments.insert(arguments.end(), c.overwrite.begin(), c.overwrite.end());
        arguments.push_back((ArchiveFolder() / "SETUP.EXE").string());
        const e2e::Outcome outcome = e2e::RunSfx(folder_.Path(), arguments, {}, false);
        EXPECT_EQ(outcome.status, c.report.find("FAILED") == std::string::npos ? 0 : 3)
            << outcome.err;
        ExpectReport(outcome.out, c.report, c.name);
        Check(c, dest, above, inDest, "unattended");
    }
}

TEST_F(DestinationEntries, WizardOnTheHeadlessScreen) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path dest = Prepare(c);
        const auto above = Listing(Above(), dest);
        const auto inDest = Listing(dest, fs::path());
        const bool keep = c.overwrite.size() == 2 && c.overwrite[1] == "none";
        const std::string script =
            "on existiert nicht -> click Ja\n"
            "on \"Entpackungs Fehler\" -> click Nein\n"
            "on existiert bereits -> click " +
            std::string(keep ? "Nein" : "Ja zu Allem") +
            "\n"
            "wait Kalvero Selbstentpackendes Archiv\n"
            "key Enter\n"
            "expect Das Archiv wird in den folgenden Ordner entpackt\n"
            "settext 103 " +
            e2e::OnDriveC(dest) +
            "\n"
            "key Enter\n"
            "expect Entpacken Fertig\n"
            "key Enter\n";
        std::ofstream(folder_ / "script.txt") << script;
        const e2e::Outcome outcome =
            e2e::RunSfx(ArchiveFolder(),
                        {"--headless", "--script", (folder_ / "script.txt").string(), "SETUP.EXE"});
        // The wizard's exit status tells the outcome as an unattended run's does.
        EXPECT_EQ(outcome.status, c.report.find("FAILED") == std::string::npos ? 0 : 3)
            << outcome.err;
        Check(c, dest, above, inDest, "wizard");
    }
}

// A disk that fills up in the middle of a member (no file may grow past room bytes): that
// member fails and is removed, whether the disk refuses it while it is written or only when
// its last bytes go out as the file is closed; the members before and after it are whole.
TEST_F(DestinationEntries, ADiskThatFillsUpFailsThatMemberAlone) {
    const struct {
        const char* name;
        uint64_t room;
    } disks[] = {{"full while it is written", 30000}, {"full as it is closed", 80000}};
    for (const auto& disk : disks) {
        SCOPED_TRACE(disk.name);
        Case c{};
        c.members = {"vorher.txt", "Zufall.bin", "danach.txt"};
        const fs::path dest = Prepare(c);
        e2e::Outcome outcome;
        {
            testsupport::FullDisk full(disk.room);
            outcome = e2e::RunSfx(folder_.Path(), {"--unattended", dest.string(), "--report", "-q",
                                                   (ArchiveFolder() / "SETUP.EXE").string()});
        }
        EXPECT_EQ(outcome.status, 3) << outcome.err;
        ExpectReport(
            outcome.out,
            "OK      vorher.txt\nFAILED  Zufall.bin: " + kInUse + "*\nOK      danach.txt\n",
            disk.name);
        EXPECT_FALSE(fs::exists(dest / "Zufall.bin")) << "a member cut short is removed";
        for (const char* whole : {"vorher.txt", "danach.txt"})
            EXPECT_TRUE(testsupport::ReadFileBytes(dest / whole) == Content(whole)) << whole;
    }
}

}  // namespace
