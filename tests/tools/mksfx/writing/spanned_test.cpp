// Spanned archives, checked with a model of the extractor's own walk: it scans for 'P','K',3,4
// from where the previous member's data ended, reads each local header in one piece, follows the
// data across volumes found by the name pattern, and takes the carried size of each volume it
// runs into. Every volume's fields are checked on their own as well.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "mksfx/builder.h"
#include "mksfx/format/stub.h"
#include "mksfx/format/zip_crypto.h"
#include "test_util.h"

namespace fs = std::filesystem;
using namespace mksfx_test;

namespace {

// Where member data begins in every volume but the first, right behind the four-byte carried size
// at 8752.
constexpr size_t kContinuationData = 8756;

// One member as the walk met it, its data still encrypted and compressed; CheckSpanned undoes
// both. Volumes count from 1, as in the number each volume file holds.
struct WalkedMember {
    std::string name;  // CP850 bytes
    uint16_t flags = 0, method = 0;
    uint32_t crc = 0, compressed = 0, uncompressed = 0;
    uint16_t headerVolume = 0;
    uint32_t headerOffset = 0;
    std::set<uint16_t> dataVolumes;  // volumes the data lies in
    std::vector<uint8_t> header12;   // the encryption header, as read
    std::vector<uint8_t> stored;     // data behind the encryption header, as read
};

// The extractor's spanned walk (settings, SeekNextLocalHeader, OpenNextVolume, the input side's
// use of the carried size and the driver's advance past each member).
class ExtractorWalk {
public:
    explicit ExtractorWalk(const std::string& firstPath)
        : folder_(fs::path(firstPath).parent_path().string()),
          firstName_(fs::path(firstPath).filename().string()) {
        volume_ = ReadFile(firstPath);
        // Non-zero means that another volume follows. The at() calls throw on a file too short for
        // these fields.
        moreVolumes_ = volume_.at(0x1E2);
        // Behind the two flag bytes and the four zero-terminated texts.
        archivePos_ = 0xA502;
        // An empty text still takes its zero byte: four empty ones would put the start of the
        // archive at 0xA506.
        for (int text = 0; text < 4; ++text) {
            while (volume_.at(archivePos_) != 0) ++archivePos_;
            ++archivePos_;
        }
    }

    // Returns false (with *failure) when the extractor would go wrong.
    bool Walk(std::vector<WalkedMember>* members, std::string* failure) {
        // The bound turns a walk that goes round in circles into a failure instead of a hang.
        for (int guard = 0; guard < 100000; ++guard) {
            SeekNextLocalHeader();
            // Position 0 marks the end, which counts as success here. A walk that stopped too
            // early is noticed only because CheckSpanned compares the number of members.
            if (archivePos_ == 0) return true;
            WalkedMember m;
            m.headerVolume = volumeIndex_;
            m.headerOffset = static_cast<uint32_t>(archivePos_);
            // The 30 fixed bytes, and the name and extra field checked below, must lie in one
            // volume. Ending exactly with the volume is allowed.
            if (archivePos_ + 30 > volume_.size())
                return Fail(failure, "local header cut by the end of volume");
            m.flags = U16(volume_, archivePos_ + 6);
            m.method = U16(volume_, archivePos_ + 8);
            m.crc = U32(volume_, archivePos_ + 14);
            m.compressed = U32(volume_, archivePos_ + 18);
            m.uncompressed = U32(volume_, archivePos_ + 22);
            const size_t nameLength = U16(volume_, archivePos_ + 26),
                         extraLength = U16(volume_, archivePos_ + 28);
            if (archivePos_ + 30 + nameLength + extraLength > volume_.size()) {
                return Fail(failure, "local name cut by the end of volume");
            }
            m.name.assign(volume_.begin() + static_cast<long>(archivePos_ + 30),
                          volume_.begin() + static_cast<long>(archivePos_ + 30 + nameLength));
            archivePos_ += 30 + nameLength + extraLength;
            // The high byte of the flag word carries the DOS attributes, where 0x10 marks a
            // folder: flags of 0x1000 mean a folder.
            const bool folder = (m.flags >> 8) & 0x10;
            const bool encrypted = !folder && (m.flags & 1);
            // The seek may just have opened a volume and picked up its carried size, which must
            // not be taken for one met inside this member's data.
            spanCarry_ = 0;
            // Bytes of this member from the start of the volume entered last; stays 0 while the
            // data keeps to the volume of its header.
            int64_t spanRemainder = 0;
            if (!folder) {
                if (encrypted && archivePos_ + 12 > volume_.size()) {
                    return Fail(failure,
                                "encryption header of " + m.name + " cut by the end of volume");
                }
                if (encrypted) {
                    m.header12.assign(volume_.begin() + static_cast<long>(archivePos_),
                                      volume_.begin() + static_cast<long>(archivePos_ + 12));
                }
                // Input side: the limit is the data behind the encryption header; a volume that the
                // data runs into carries the member's compressed size (with those 12 bytes).
                size_t pos = archivePos_ + (encrypted ? 12 : 0);
                int64_t remaining = m.compressed - (encrypted ? 12 : 0);
                int64_t consumed = 0;
                while (consumed < remaining) {
                    // Tested before each byte and only while data is owed: data that ends exactly
                    // with the volume opens nothing here and leaves the next volume to the seek.
                    if (pos >= volume_.size()) {
                        if (!OpenNextVolume())
                            return Fail(failure,
                                        "data of " + m.name + " runs past the last volume");
                        pos = kContinuationData;
                        if (spanCarry_ != 0) {
                            // The carried size is the whole member's, not what is left of it. For
                            // 100000 plain bytes with 30000 in volume 1, volume 2 gives a
                            // remainder of 70000; a volume of 60000 holds 51244 of them, and
                            // volume 3 gives 18756.
                            remaining = static_cast<int64_t>(spanCarry_) - (encrypted ? 12 : 0);
                            spanRemainder = remaining - consumed;
                            spanCarry_ = 0;
                        }
                        continue;
                    }
                    m.dataVolumes.insert(volumeIndex_);
                    m.stored.push_back(volume_[pos++]);
                    ++consumed;
                }
            }
            // Driver: advance by the remainder in the new volume, or by the compressed size.
            archivePos_ += spanRemainder != 0 ? static_cast<size_t>(spanRemainder) : m.compressed;
            // For an encrypted member the position thus ends 12 bytes before the end of its data,
            // and the next scan goes over those bytes again. With fewer than 12 bytes in the last
            // volume it even falls below kContinuationData.
            if (encrypted && archivePos_ >= 12) archivePos_ -= 12;
            members->push_back(std::move(m));
        }
        return Fail(failure, "walk does not end");
    }

    // Volumes entered so far, with their carried sizes; [0] is the first volume.
    const std::vector<uint32_t>& Carried() const { return carried_; }

private:
    static std::vector<uint8_t> ReadHead(const std::string& path) {
        std::vector<uint8_t> head(0x1E2);
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) return {};
        // A short file gives a short vector and an unreadable one an empty vector; the caller's
        // size check turns both down.
        head.resize(std::fread(head.data(), 1, head.size(), file));
        std::fclose(file);
        return head;
    }

    static bool Fail(std::string* failure, const std::string& why) {
        *failure = why;
        return false;
    }

    // Looks through the rest of the current volume, then through one more. If neither has a
    // header, archivePos_ becomes 0, which ends the walk.
    void SeekNextLocalHeader() {
        if (ScanFrom(archivePos_)) return;
        // The result is not needed: a failure shows as archivePos_ being 0.
        OpenNextVolume();
        if (archivePos_ == 0) return;
        if (!ScanFrom(kContinuationData)) archivePos_ = 0;
    }

    // Positions from `from` up to length - 5, as the 1000-byte windows overlapping by 4 test them.
    bool ScanFrom(size_t from) {
        for (size_t p = from; p + 5 <= volume_.size(); ++p) {
            // The directory's signatures go on with 1, 2 and 5, 6 after "PK", so the scan passes
            // over the directory and the end record behind the last member.
            if (volume_[p] == 'P' && volume_[p + 1] == 'K' && volume_[p + 2] == 3 &&
                volume_[p + 3] == 4) {
                archivePos_ = p;
                return true;
            }
        }
        return false;
    }

    bool OpenNextVolume() {
        // Cleared first, so that every failing return below leaves the end mark behind.
        archivePos_ = 0;
        if (moreVolumes_ == 0) return false;
        const size_t n = firstName_.size();
        // The pattern needs an extension of four characters with its dot and at least one
        // character before it.
        if (n < 5) return false;
        // SETUP.EXE gives SETU*.EXE and A.EXE gives A*.EXE. The first volume matches its own
        // pattern as well, so the number inside the file has to tell the volumes apart.
        const std::string pattern =
            firstName_.substr(0, std::min<size_t>(4, n - 4)) + "*" + firstName_.substr(n - 4);
        for (const std::string& name : ListFolder(folder_)) {
            if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
            // Only the volume number decides; read the whole file once it matches.
            const std::vector<uint8_t> head = ReadHead(folder_ + "/" + name);
            if (head.size() < 0x1E2 || U16(head, 0x1E0) != volumeIndex_ + 1) continue;
            volume_ = ReadFile(folder_ + "/" + name);
            moreVolumes_ = volume_[0x1E2];
            // A file that ends before kContinuationData has no complete carried size and counts as
            // carrying 0.
            spanCarry_ = volume_.size() >= kContinuationData ? U32(volume_, 8752) : 0;
            // Recorded for each volume opened, whether by the seek or in the middle of data, so
            // the length of carried_ is the number of volumes entered.
            carried_.push_back(spanCarry_);
            archivePos_ = kContinuationData;
            ++volumeIndex_;
            return true;
        }
        return false;
    }

    std::string folder_, firstName_;
    std::vector<uint8_t> volume_;
    uint8_t moreVolumes_ = 0;
    uint16_t volumeIndex_ = 1;
    // Offset in volume_, the current volume only; 0 means that there is no further header.
    size_t archivePos_ = 0;
    uint32_t spanCarry_ = 0;
    // Starts with an entry for the first volume, which nothing can run into.
    std::vector<uint32_t> carried_ = {0};
};

// Covers a folder, an empty file, several attributes, stored and deflated data and a name beyond
// ASCII. MemberOverThreeVolumes expects setup/big.bin at index 2, so new members belong behind it.
std::vector<mksfx::Member> Fixture() {
    auto file = [](std::string name, std::vector<uint8_t> data, uint8_t attributes) {
        mksfx::Member m = FileMember(std::move(name), std::move(data));
        m.attributes = attributes;
        return m;
    };
    mksfx::Member folder;
    folder.name = "setup/";
    folder.folder = true;
    return {
        folder,
        file("setup/readme.txt", TextBytes(3000, 1), 0x20),
        file("setup/big.bin", NoiseBytes(100000, 2), 0x20),  // stored, over three volumes at 60000
        file("setup/locked.txt", Bytes("read only\r\n"), 0x21),
        file("setup/hidden.sys", NoiseBytes(700, 3), 0x26),
        file("setup/text.dat", TextBytes(150000, 4), 0x20),  // deflated across a volume end
        file("setup/empty", {}, 0x20),
        file("setup/Größe.txt", Bytes("Größe"), 0x20),
    };
}

// Builds, then checks every volume and the extractor's walk against the members.
void CheckSpanned(const std::vector<mksfx::Member>& members, const mksfx::Options& options,
                  const std::string& first, const std::string& label,
                  std::vector<WalkedMember>* walkedOut = nullptr) {
    SCOPED_TRACE(label);
    std::vector<std::string> volumes;
    std::string error;
    // The ASSERTs return from this function only. Callers that loop or go on to use walkedOut
    // therefore have to test HasFatalFailure.
    ASSERT_TRUE(mksfx::BuildFromMembers(options, first, members, &error, &volumes)) << error;
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes[0], first);

    // Every volume: its size, number and more-volumes byte; the first one's spanned setting.
    const std::string folder = fs::path(first).parent_path().string();
    std::vector<std::vector<uint8_t>> files;
    for (const std::string& volume : volumes) files.push_back(ReadFile(volume));
    for (size_t i = 0; i < volumes.size(); ++i) {
        const std::vector<uint8_t>& bytes = files[i];
        EXPECT_LE(bytes.size(), options.spanSize) << volumes[i];
        // An ASSERT, since the reads at 0xA501 and 8752 need a file of this length.
        ASSERT_GT(bytes.size(), i == 0 ? 0xA502u : kContinuationData) << volumes[i];
        EXPECT_EQ(U16(bytes, 0x1E0), i + 1) << volumes[i];
        EXPECT_EQ(bytes[0x1E2] != 0, i + 1 < volumes.size()) << volumes[i];
        if (i == 0) {
            EXPECT_EQ(bytes[0xA501], 1) << "spanned setting";
        }
        if (i > 0) {
            EXPECT_EQ(bytes[0], 'M');
            EXPECT_EQ(bytes[1], 'Z');
            // What lies between the end of the built-in stub and the carried size must be zero.
            // The break limits this to one report per volume.
            for (size_t at = mksfx::BuiltInStub().size(); at < 8752; ++at) {
                if (bytes[at] != 0) {
                    ADD_FAILURE() << volumes[i] << ": byte " << at << " is not zero";
                    break;
                }
            }
        }
    }

    ExtractorWalk walk(first);
    std::vector<WalkedMember> walked;
    std::string failure;
    ASSERT_TRUE(walk.Walk(&walked, &failure)) << failure;
    ASSERT_EQ(walked.size(), members.size()) << "the walk must find every member and nothing else";
    // This includes a last volume without any header, for instance one with just the directory:
    // the seek still opens it.
    EXPECT_EQ(walk.Carried().size(), volumes.size()) << "the walk enters every volume";

    // Carried sizes: the compressed size of the member whose data runs into the volume, else 0.
    std::map<uint16_t, uint32_t> expectedCarry;
    for (const WalkedMember& m : walked) {
        for (const uint16_t volume : m.dataVolumes) {
            // A member with its header in volume 1 and data in 1, 2 and 3 puts its full compressed
            // size into 2 and 3. One whose header ends volume 1 and whose data begins in 2 is
            // covered too.
            if (volume != m.headerVolume) expectedCarry[volume] = m.compressed;
        }
    }
    for (size_t i = 1; i < volumes.size(); ++i) {
        const uint32_t carried = U32(files[i], 8752);
        // i counts from 0 and volume numbers from 1.
        const auto it = expectedCarry.find(static_cast<uint16_t>(i + 1));
        EXPECT_EQ(carried, it == expectedCarry.end() ? 0u : it->second) << volumes[i];
    }

    for (size_t i = 0; i < members.size(); ++i) {
        const mksfx::Member& want = members[i];
        const WalkedMember& got = walked[i];
        SCOPED_TRACE(want.name);
        const uint8_t attributes = want.folder ? 0x10 : want.attributes;
        EXPECT_EQ(got.flags >> 8, attributes) << "attributes in the flag word's high byte";
        // Bit 3 would move the sizes and the CRC behind the data, but the walk takes them from the
        // local header.
        EXPECT_EQ(got.flags & 0x08, 0);
        const bool encrypted = !options.password.empty() && !want.folder;
        EXPECT_EQ(got.flags & 0xFF, encrypted ? 1 : 0);
        std::vector<uint8_t> data = got.stored;
        if (encrypted) {
            // The 12-byte header sits right before the data; decrypt it together with the data.
            mksfx::ZipCrypto crypto(options.password);
            uint8_t check = 0;
            // The cipher's state runs on from the header into the data, so these 12 bytes go
            // through the same object first. The last of them, decrypted, must equal the top byte
            // of the CRC.
            for (const uint8_t byte : got.header12) check = crypto.Decrypt(byte);
            EXPECT_EQ(check, got.crc >> 24) << "check byte";
            for (uint8_t& byte : data) byte = crypto.Decrypt(byte);
        }
        if (got.method == 8) {
            int result = 0;
            data = InflateRaw(data, got.uncompressed, &result);
            if (result != Z_STREAM_END)
                data.push_back(0xEE);  // mark broken data, so the compare fails
        }
        EXPECT_EQ(data, want.data) << "member data";
    }

    // The directory at the end of the last volume: per-volume disk numbers and offsets.
    mksfx::ParseOptions parse;
    parse.password = options.password;
    mksfx::ArchiveContents contents;
    ASSERT_TRUE(mksfx::ParseArchive(first, parse, &contents, &error)) << error;
    const std::vector<uint8_t>& last = files.back();
    // The end record is 22 bytes long without an archive comment, so it must be the very end of
    // the last volume.
    const size_t end = last.size() - 22;
    EXPECT_EQ(U32(last, end), 0x06054B50u);
    // Disk numbers in the end record count from 0: a set of three volumes has 2 here.
    EXPECT_EQ(U16(last, end + 4), volumes.size() - 1) << "number of this disk";
    EXPECT_EQ(U16(last, end + 10), members.size()) << "total entries";
    ASSERT_EQ(contents.members.size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        // The directory and the walk reach these positions independently, so an offset wrong in
        // the directory alone shows up here.
        EXPECT_EQ(contents.members[i].volume, walked[i].headerVolume) << i;
        EXPECT_EQ(contents.members[i].localHeaderOffset, walked[i].headerOffset) << i;
    }
    if (walkedOut != nullptr) *walkedOut = walked;
}

// The parameter is the password; when it is empty, CheckSpanned expects plain members.
class SpannedTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SpannedTest, MemberOverThreeVolumes) {
    TempDir dir;
    mksfx::Options options;
    options.password = GetParam();
    // The first volume has at most 60000 - 42242 = 17758 bytes for the archive and the second
    // 60000 - 8756 = 51244, together 69002. The 100000 stored bytes of big.bin therefore have to
    // reach volume 3.
    options.spanSize = 60000;
    options.program = mksfx::BuiltInProgram::kMsDos;  // room for data in the first volume
    std::vector<WalkedMember> walked;
    CheckSpanned(Fixture(), options, dir / "SETUP.EXE", "60000", &walked);
    // walked is filled only at the very end of CheckSpanned, so after a fatal failure at(2) would
    // throw.
    if (HasFatalFailure()) return;
    EXPECT_EQ(ListFolder(dir.Path()),
              (std::vector<std::string>{"SETUP.EXE", "SETUP2.EXE", "SETUP3.EXE"}));
    const WalkedMember& big = walked.at(2);
    ASSERT_EQ(big.name, "setup/big.bin");
    EXPECT_EQ(big.dataVolumes, (std::set<uint16_t>{1, 2, 3}))
        << "big.bin runs from volume 1 over 2 into 3";
}

TEST_P(SpannedTest, EveryBoundaryInASweepOfVolumeSizes) {
    // Neighbouring sizes move the volume ends through headers, encryption headers and data ends;
    // many small members make the ends meet headers often.
    TempDir dir;
    mksfx::Options options;
    options.password = GetParam();
    std::vector<mksfx::Member> members = Fixture();
    for (uint32_t i = 0; i < 40; ++i) {
        mksfx::Member m;
        // Names of changing length, together with changing data sizes, spread the headers
        // irregularly over the volumes.
        m.name = "small/file" + std::to_string(i) + std::string(i % 7, 'x') + ".txt";
        m.data = (i % 3 == 0) ? NoiseBytes(50 + 97 * i, i) : TextBytes(200 + 131 * i, i);
        m.attributes = static_cast<uint8_t>(0x20 | (i % 4));
        members.push_back(std::move(m));
    }
    options.program = mksfx::BuiltInProgram::kMsDos;  // room for data in the first volume
    // The step of 7 is shorter than the 12-byte encryption header and the 30 fixed bytes of a
    // local header, so the end of the first volume cannot jump over either in one step.
    for (uint64_t size = 50000; size < 50600; size += 7) {
        options.spanSize = size;
        // One folder per size: volumes left from another size would match the same name pattern
        // and volume numbers.
        const std::string folder = dir / std::to_string(size);
        fs::create_directory(folder);
        CheckSpanned(members, options, folder + "/SETUP.EXE", "span " + std::to_string(size));
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, SpannedTest, ::testing::Values("", "pw"),
                         [](const auto& info) {
                             // gtest wants a non-empty name of letters and digits for each
                             // instance, so the parameter cannot simply be used as it is.
                             return info.param.empty() ? std::string("plain") : "encrypted";
                         });

TEST_P(SpannedTest, OneAndSixteenThreadsWriteTheSameVolumes) {
    // With one thread the 10 MiB and 9 MiB members are written as they are compressed, their
    // headers and carried sizes patched behind them (the noise is taken back and stored, over
    // volumes begun and dropped again); with sixteen they are completed before they are written.
    TempDir dir;
    mksfx::Options options;
    options.password = GetParam();
    // Both runs need the same seed, because the encrypted volumes are compared byte for byte.
    options.encryptionSeed = 99;
    options.spanSize = 3 << 20;
    std::vector<mksfx::Member> members = Fixture();
    mksfx::Member big;
    big.name = "setup/ten.txt";
    big.data = TextBytes((10 << 20) + 77, 21);
    members.push_back(big);
    big.name = "setup/nine.bin";
    big.data = NoiseBytes((9 << 20) + 5, 22);
    members.push_back(big);
    std::vector<std::vector<uint8_t>> sets[2];
    for (const int jobs : {1, 16}) {
        options.jobs = jobs;
        const std::string folder = dir / ("j" + std::to_string(jobs));
        fs::create_directory(folder);
        CheckSpanned(members, options, folder + "/SETUP.EXE", "-j " + std::to_string(jobs));
        if (HasFatalFailure()) return;
        for (const std::string& name : ListFolder(folder))
            sets[jobs == 1 ? 0 : 1].push_back(ReadFile(folder + "/" + name));
    }
    // The stored noise alone is 9437189 bytes, five more than three volumes of 3145728 hold, so
    // there must be at least four.
    EXPECT_GE(sets[0].size(), 4u) << "the noise runs over three volumes";
    EXPECT_TRUE(sets[0] == sets[1]) << "-j 1 and -j 16 differ";
}

TEST(SpannedTest, EverythingInOneVolume) {
    TempDir dir;
    mksfx::Options options;
    // Large enough for the whole fixture of some 254 KB. Even a set of one volume must have the
    // spanned setting, with its more-volumes byte at 0.
    options.spanSize = 1474560;
    std::vector<mksfx::Member> members = Fixture();
    CheckSpanned(members, options, dir / "SETUP.EXE", "one volume");
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"SETUP.EXE"});
}

TEST(SpannedTest, ShortNamesStayShort) {
    TempDir dir;
    mksfx::Options options;
    // Later volumes take up to 50000 - 8756 = 41244 bytes each, so the stored fixture of some 254
    // KB gives several, yet keeps their numbers to one digit.
    options.spanSize = 50000;
    options.program = mksfx::BuiltInProgram::kMsDos;  // room for data in the first volume
    options.level = 0;
    CheckSpanned(Fixture(), options, dir / "INSTALLS.EXE", "8.3");
    const std::vector<std::string> names = ListFolder(dir.Path());
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        if (name == "INSTALLS.EXE") continue;
        // Eight characters, the dot and three more: the number takes the place of the last letter,
        // as in INSTALL2.EXE.
        EXPECT_EQ(name.size(), 12u) << name;
        EXPECT_EQ(name.rfind("INSTALL", 0), 0u) << name;
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "INSTALL2.EXE"), names.end());
}

TEST(SpannedTest, CommandLineListWalksTheVolumes) {
    TempDir dir;
    fs::create_directories(dir / "in/data");
    WriteFile(dir / "in/data/one.bin", NoiseBytes(90000, 7));
    WriteFile(dir / "in/data/two.txt", TextBytes(30000, 8));
    const CommandResult built =
        RunMksfx({"-q", "--span", "50000", "--windows", "none", "--password", "pw", "--title",
                  "Teil", dir / "out/SETUP.EXE", dir / "in/data"});
    ASSERT_EQ(built.status, 73) << "the output folder does not exist: " << built.output;
    fs::create_directory(dir / "out");
    const CommandResult again =
        RunMksfx({"-q", "--span", "50000", "--windows", "none", "--password", "pw", "--title",
                  "Teil", dir / "out/SETUP.EXE", dir / "in/data"});
    ASSERT_EQ(again.status, 0) << again.output;
    const CommandResult listed = RunMksfx({"--list", dir / "out/SETUP.EXE"});
    ASSERT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("Spanned:            yes"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("Title:              Teil"), std::string::npos) << listed.output;
    // Counted from the folder, so any other file left there would make this differ from the list.
    const std::string volumes =
        "Volumes:            " + std::to_string(ListFolder(dir / "out").size()) + "\n";
    EXPECT_NE(listed.output.find(volumes), std::string::npos) << listed.output;
    EXPECT_GE(ListFolder(dir / "out").size(), 3u);
    for (const char* name : {"data/", "data/one.bin", "data/two.txt", "3 members"}) {
        EXPECT_NE(listed.output.find(name), std::string::npos) << name << "\n" << listed.output;
    }
    std::vector<mksfx::Member> members;
    std::string error;
    ASSERT_TRUE(mksfx::ReadMembers(dir / "out/SETUP.EXE", &members, &error, "pw")) << error;
    // The folder data/ is a member as well and comes first, which puts the two files at 1 and 2.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[1].data, NoiseBytes(90000, 7));
    EXPECT_EQ(members[2].data, TextBytes(30000, 8));
}

TEST(SpannedTest, FromZipIntoVolumes) {
    REQUIRE_PEER("7z");
    TempDir dir;
    fs::create_directories(dir / "pack");
    WriteFile(dir / "pack/one.bin", NoiseBytes(90000, 7));
    WriteFile(dir / "pack/two.txt", TextBytes(60000, 8));
    // Run from inside the folder, so that the member names begin with pack/ and not with the path
    // of the scratch folder.
    ASSERT_EQ(RunCommand("cd " + Quote(dir.Path()) +
                         " && 7z a -tzip -ppw -mem=ZipCrypto -bd -bso0 in.zip pack")
                  .status,
              0);
    fs::create_directory(dir / "out");
    // No password is given to mksfx here, yet the members are read back with "pw" below: they have
    // to pass into the volumes still encrypted.
    const CommandResult built =
        RunMksfx({"-q", "--span", "1.44m", "--from-zip", dir / "in.zip", dir / "out/SETUP.EXE"});
    ASSERT_EQ(built.status, 0) << built.output;
    // Both sets share the folder out; the patterns SETU*.EXE and PART*.EXE keep the two walks
    // apart.
    const CommandResult small = RunMksfx({"-q", "--span", "50k", "--windows", "none", "--from-zip",
                                          dir / "in.zip", dir / "out/PARTS.EXE"});
    ASSERT_EQ(small.status, 0) << small.output;
    for (const char* first : {"out/SETUP.EXE", "out/PARTS.EXE"}) {
        std::vector<WalkedMember> walked;
        std::string failure;
        ExtractorWalk walk(dir / first);
        ASSERT_TRUE(walk.Walk(&walked, &failure)) << first << ": " << failure;
        std::vector<mksfx::Member> members;
        std::string error;
        ASSERT_TRUE(mksfx::ReadMembers(dir / first, &members, &error, "pw"))
            << first << ": " << error;
        ASSERT_EQ(members.size(), walked.size()) << first;
        std::map<std::string, std::vector<uint8_t>> byName;
        // Looked up by name, so the test does not depend on the order in which 7z stores the
        // files. A missing name gives empty data and fails the comparison.
        for (const auto& m : members) byName[m.name] = m.data;
        EXPECT_EQ(byName["pack/one.bin"], NoiseBytes(90000, 7)) << first;
        EXPECT_EQ(byName["pack/two.txt"], TextBytes(60000, 8)) << first;
        EXPECT_NE(byName.count("pack/"), 0u) << first;
    }
}

}  // namespace
