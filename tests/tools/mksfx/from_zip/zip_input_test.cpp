// The --from-zip parser over bytes in memory: every count, size and offset of a hostile archive
// is checked before it is used, and each refusal says what is wrong.
#include <gtest/gtest.h>

#include <functional>

#include "mksfx/from_zip/zip_input.h"
#include "test_util.h"

using namespace mksfx_test;
using Data = mksfx::Bytes;

namespace {

// A well-formed archive of stored members, built from the records, and its parts to damage.
struct Zip {
    std::vector<mksfx::LocalHeader> locals;
    std::vector<Data> data;
    std::vector<mksfx::CentralHeader> centrals;
    mksfx::EndRecord end;
    Data prefix;  // in front of the first local header

    // Adds a member to all three lists, so that locals[i], data[i] and centrals[i] belong
    // together. No CRC is set, and the well-formed case is still expected to load.
    void Add(const std::string& name, const Data& bytes) {
        mksfx::LocalHeader local;
        local.versionNeeded = 10;
        local.name = name;
        local.compressedSize = local.uncompressedSize = static_cast<uint32_t>(bytes.size());
        locals.push_back(local);
        data.push_back(bytes);
        mksfx::CentralHeader central;
        central.versionMadeBy = 20;
        central.versionNeeded = 10;
        central.name = name;
        central.compressedSize = central.uncompressedSize = local.compressedSize;
        central.externalAttributes = 0x20;
        centrals.push_back(central);
    }

    // Lays the records out; offsets and counts that are still 0 are filled in.
    Data Build(bool fillOffsets = true) {
        Data out = prefix;
        for (size_t i = 0; i < locals.size(); ++i) {
            // With fillOffsets the offsets and counts are overwritten whatever they hold. A case
            // that damages one of them calls Build() for the right values, changes the field and
            // then calls Build(false). Other fields, such as compressedSize, survive either call.
            if (fillOffsets) centrals[i].localHeaderOffset = static_cast<uint32_t>(out.size());
            const Data header = mksfx::Encode(locals[i]);
            out.insert(out.end(), header.begin(), header.end());
            out.insert(out.end(), data[i].begin(), data[i].end());
        }
        const size_t directory = out.size();
        for (const mksfx::CentralHeader& central : centrals) {
            const Data record = mksfx::Encode(central);
            out.insert(out.end(), record.begin(), record.end());
        }
        if (fillOffsets) {
            end.entriesOnDisk = end.totalEntries = static_cast<uint16_t>(centrals.size());
            end.centralDirectorySize = static_cast<uint32_t>(out.size() - directory);
            end.centralDirectoryOffset = static_cast<uint32_t>(directory);
        }
        const Data record = mksfx::Encode(end);
        out.insert(out.end(), record.begin(), record.end());
        return out;
    }
};

Zip TwoMembers() {
    Zip zip;
    // Laid out, a.txt takes 30 + 5 + 5 bytes, so dir/b.txt starts at 40 and its data at 79. The
    // directory starts at 379 and is 106 bytes long; with the 22 of the end record the file has
    // 507.
    zip.Add("a.txt", Data{'h', 'e', 'l', 'l', 'o'});
    zip.Add("dir/b.txt", Data(300, 'b'));
    return zip;
}

bool Load(const Data& bytes, mksfx::InputZip* zip, std::string* error) {
    const mksfx::MemoryByteSource source(bytes, "in.zip");
    return mksfx::LoadZip(source, "in.zip", zip, error);
}

struct Case {
    const char* name;
    std::function<Data()> make;
    // A part of the expected error, so cases may leave out the offset or the words around it.
    const char* message;  // empty: accepted
};

const Case kCases[] = {
    {"WellFormed", [] { return TwoMembers().Build(); }, ""},
    {"WithSomethingInFront",
     [] {
         Zip zip = TwoMembers();
         // Build counts offsets from the start of the prefix, so a.txt lies at 1000 and the
         // archive is still consistent.
         zip.prefix = Data(1000, 'x');
         return zip.Build();
     },
     ""},
    {"Empty", [] { return Data{}; }, "in.zip is not a ZIP archive"},
    {"DirectorySizeBeyondTheFile",
     [] {
         Zip zip = TwoMembers();
         zip.Build();
         // Added to the directory's offset of 379 in 32 bits, this size wraps to 363, which lies
         // inside the file. The check has to be done in a way that does not overflow.
         zip.end.centralDirectorySize = 0xFFFFFFF0;
         return zip.Build(false);
     },
     "central directory offsets point outside the file"},
    {"MoreEntriesClaimedThanThere",
     [] {
         Zip zip = TwoMembers();
         zip.Build();
         // The directory keeps its two entries and its size, so the third one would have to start
         // where the directory ends.
         zip.end.totalEntries = zip.end.entriesOnDisk = 3;
         return zip.Build(false);
     },
     "central directory entry 3 is damaged"},
    {"NameLengthRunsPastTheDirectory",
     [] {
         Zip zip = TwoMembers();
         Data bytes = zip.Build();
         // 22 is the length of an end record without a comment. The directory ends where that
         // record starts.
         const size_t directory = bytes.size() - 22 - zip.end.centralDirectorySize;
         bytes[directory + 28] = 0xFF;  // the first entry's name length
         bytes[directory + 29] = 0xFF;
         return bytes;
     },
     "central directory entry 1 is damaged"},
    {"LocalHeaderBeyondTheDirectory",
     [] {
         Zip zip = TwoMembers();
         zip.Build();
         zip.centrals[1].localHeaderOffset = 0x7FFFFFF0;
         return zip.Build(false);
     },
     "member 'dir/b.txt': no local header at offset 2147483632"},
    {"LocalNameRunsIntoTheDirectory",
     [] {
         Zip zip = TwoMembers();
         zip.locals[1].extra = Data(4, 0);
         Data bytes = zip.Build();
         const size_t second = zip.centrals[1].localHeaderOffset;
         // In a local header the extra field's length is at 28, where a central entry has its name
         // length. 65535 bytes from here run far past the directory.
         bytes[second + 28] = 0xFF;  // its extra field's length
         bytes[second + 29] = 0xFF;
         return bytes;
     },
     "member 'dir/b.txt': no local header at offset"},
    {"DataRunsIntoTheDirectory",
     [] {
         Zip zip = TwoMembers();
         // Build does not touch sizes, so one call is enough here. The data would start at 79 and
         // the directory is at 379.
         zip.centrals[1].compressedSize = 100000;
         return zip.Build();
     },
     "member 'dir/b.txt': data runs into the central directory"},
    {"OverlappingMembers",
     [] {
         Zip zip = TwoMembers();
         zip.Build();
         // The data would run from 35 to 235, past dir/b.txt's header at 40 but well short of the
         // directory at 379. The check against the directory alone would let it through.
         zip.centrals[0].compressedSize = 200;  // a.txt's data would cover dir/b.txt's header
         return zip.Build(false);
     },
     "member 'dir/b.txt' lies inside member 'a.txt'"},
    {"NameLongerThanTheExtractorsPaths",
     [] {
         Zip zip;
         // One character more than the limit of 258.
         zip.Add(std::string(259, 'n'), Data{'x'});
         return zip.Build();
     },
     "name is 259 characters long; the extractor's paths hold at most 258"},
    {"NameClimbingOut",
     [] {
         Zip zip;
         zip.Add("../evil.txt", Data{'x'});
         return zip.Build();
     },
     "member '../evil.txt': name has a '..' path part"},
    {"Zip64Count",
     [] {
         Zip zip = TwoMembers();
         zip.Build();
         // In a plain end record 0xFFFF means that the real count is in the ZIP64 record.
         zip.end.totalEntries = zip.end.entriesOnDisk = 0xFFFF;
         return zip.Build(false);
     },
     "is a ZIP64 archive"},
    {"Zip64Locator",
     [] {
         Zip zip = TwoMembers();
         Data bytes = zip.Build();
         Data locator = {'P', 'K', 6, 7};
         locator.resize(20, 0);
         // The locator's place is directly in front of the end record. The directory and its
         // offsets stay right, so only the signature gives the archive away.
         bytes.insert(bytes.end() - 22, locator.begin(), locator.end());
         return bytes;
     },
     "ZIP64"},
    {"OtherDisk",
     [] {
         Zip zip = TwoMembers();
         zip.centrals[0].diskStart = 1;
         return zip.Build();
     },
     "lies on another disk"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ZipInputTest : public ::testing::TestWithParam<Case> {};

TEST_P(ZipInputTest, HostileFieldsAreRefusedWithTheReason) {
    const Case& c = GetParam();
    mksfx::InputZip zip;
    std::string error;
    const bool loaded = Load(c.make(), &zip, &error);
    if (std::string(c.message).empty()) {
        ASSERT_TRUE(loaded) << c.name << ": " << error;
        ASSERT_EQ(zip.members.size(), 2u) << c.name;
        EXPECT_EQ(zip.members[1].name.name, "dir/b.txt") << c.name;
        // 30 fixed bytes and the 9 of "dir/b.txt". Taking the difference makes the check hold with
        // the 1000-byte prefix too.
        EXPECT_EQ(zip.members[1].dataOffset - zip.members[1].localOffset, 30u + 9) << c.name;
    } else {
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cuts the archive at each length from 0 up to one byte short of the whole. A cut may be refused,
// with a reason, or accepted; if accepted, each member's data has to end before the directory, and
// the directory has to start within the bytes that are left.
TEST(ZipInputTest, EveryTruncationIsRefusedOrLaidOutInsideTheBytes) {
    const Data whole = TwoMembers().Build();
    for (size_t size = 0; size < whole.size(); ++size) {
        const Data cut(whole.begin(), whole.begin() + static_cast<long>(size));
        mksfx::InputZip zip;
        std::string error;
        if (!Load(cut, &zip, &error)) {
            EXPECT_FALSE(error.empty()) << "cut at " << size;
            continue;
        }
        for (const mksfx::InputMember& member : zip.members) {
            EXPECT_LE(member.dataOffset + member.central.compressedSize, zip.directoryStart)
                << "cut at " << size;
        }
        EXPECT_LE(zip.directoryStart, size) << "cut at " << size;
    }
}

}  // namespace
