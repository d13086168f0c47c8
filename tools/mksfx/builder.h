// mksfx: builds self-extracting archives for the 16-bit extractor, and reads them back.
//
// An archive is one executable file or a set of volume files:
//
//   first volume    0x0000  program image (MS-DOS header, declared header size 512 bytes)
//                   0x01E0  volume number 1 (16-bit LE), 0x01E2 more-volumes byte
//                           ...zero fill up to 0xA500
//                   0xA500  settings block: confirm-overwrite byte, spanned byte, then the texts
//                           default folder, run-after file, title, intro (CP1252, each ending in 0)
//                           a Windows program: zero fill up to 0xAC00, its sections from there
//                           ZIP data, all offsets counted from the start of the file
//   continuation    0x0000  minimal MS-DOS header, volume number at 0x1E0, more-volumes byte at
//   volume                  0x1E2, zero fill, at 8752 the carried size (compressed size of the
//                           member whose data runs on into this volume, else 0), data from 8756
//
// Every function returns true on success; on failure it returns false, sets *error to a one-line
// reason and leaves no output file behind (outputs are written under temporary names and renamed
// at the end).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace mksfx {

// The settings the extractor reads from the block at 0xA500. Texts are UTF-8 here and stored in
// code page 1252. Line breaks in `intro` (LF, CR or CR LF) are stored as CR LF.
struct Settings {
    bool confirmOverwrite = false;
    std::string defaultFolder;  // at most 259 characters
    std::string runAfter;       // at most 299 characters
    std::string title;          // at most 79 characters
    std::string intro;          // at most 999 characters (after line-break conversion)
};

// The program in front of the archive when Options::stub is empty.
enum class BuiltInProgram {
    kDefault,       // the Windows program for i686 where this build carries it, else kMsDos
    kWindowsI686,   // the Windows program for i686 (PE32): runs on every 32- and 64-bit Windows
    kWindowsX8664,  // the Windows program for x86-64 (PE32+)
    kMsDos,         // a minimal MS-DOS program that says the archive needs Windows
};

struct Member {
    std::string
        name;  // UTF-8, '/' separators, folders end in '/' (added when missing); stored in CP850
    std::vector<uint8_t> data;
    bool folder = false;
    uint16_t dosTime = 0, dosDate = 0;  // MS-DOS format, local time
    // MS-DOS attributes: 0x01 read-only, 0x02 hidden, 0x04 system, 0x10 folder, 0x20 archive.
    // A folder member is always written with 0x10 set and 0x20 cleared.
    uint8_t attributes = 0x20;
    int method =
        -1;  // -1: chosen by level (stored when deflate does not shrink); 0 stored; 8 deflate
};

// Each compressing thread holds some 3 MiB; more than this many would break the bound of 100 MiB
// that packing keeps to whatever its input.
constexpr int kJobsMax = 16;

struct Options {
    Settings settings;
    std::string password;  // empty: no encryption; else every file member (UTF-8, stored as CP1252)
    int level = 6;         // 0 stores everything; 1..9 deflate level
    uint64_t spanSize = 0;      // 0: one file; else the size limit of every volume
    std::vector<uint8_t> stub;  // program image in front; empty: the built-in `program`
    BuiltInProgram program = BuiltInProgram::kDefault;
    bool quiet = true;   // false: progress and warnings on stderr
    bool force = false;  // replace output files that are read-only (refused otherwise)
    // settings.runAfter must name one of the files packed, as the command's --run does (it opens
    // nothing otherwise); fixtures may give any name.
    bool runAfterIsMember = false;
    int jobs = 0;  // compressing threads (1..kJobsMax); 0: one per core, at most kJobsMax.
                   // The output does not depend on it
    // Test fixtures only: skip the checks that keep names inside the destination folder (absolute
    // paths, "..", backslashes, control characters). The code page conversion still applies.
    bool allowUnsafeNames = false;
    // Tests only: nonzero makes the random bytes of the encryption headers repeatable.
    uint64_t encryptionSeed = 0;
    // Tests only: nonzero makes writes fail as on a full disk once the outputs hold this many
    // bytes.
    uint64_t failWritesAfter = 0;
};

// What a failed build failed on, for the exit status of the command.
enum class BuildFault {
    kNone,
    kInput,    // an input could not be read
    kRefused,  // what was to be packed cannot go into such an archive (a name, a size, a text)
    kOutput,   // an output file could not be made, written or moved into place
};

// Packs the members in the given order.
bool BuildFromMembers(const Options& options, const std::string& outputPath,
                      const std::vector<Member>& members, std::string* error,
                      std::vector<std::string>* volumes = nullptr, BuildFault* fault = nullptr);

// Packs files and folders (recursively). Member names are relative to each input's parent. The
// output itself (and the further volumes of an earlier spanned build of it) is left out when an
// input folder holds it. Every name that would be refused is told in *error, a line each.
bool BuildFromPaths(const Options& options, const std::string& outputPath,
                    const std::vector<std::string>& inputPaths, std::string* error,
                    std::vector<std::string>* volumes = nullptr, BuildFault* fault = nullptr);

// Takes an existing ZIP archive and copies every member's stored bytes. A single-file output
// writes each local header anew and copies what follows it up to the next one (data and any data
// descriptor), with new offsets; a spanned output gives every member a new local header. UTF-8
// names (flag bit 11, a matching Info-ZIP Unicode Path field, or well-formed UTF-8 from a
// non-MS-DOS host) are converted to CP850 and lose the flag and the field. Local headers of
// members with data descriptors get CRC and sizes; encrypted ones keep flag bit 3, which tells
// that their check byte is the high byte of the file time. options.password must be empty;
// options.level is not used. ZIP64, multi-disk input, methods other than 0 and 8, strong
// encryption, overlapping members and UTF-8 names without a CP850 form are refused.
bool BuildFromZip(const Options& options, const std::string& outputPath, const std::string& zipPath,
                  std::string* error, std::vector<std::string>* volumes = nullptr,
                  BuildFault* fault = nullptr);

// One member as found in an archive.
struct ParsedMember {
    std::string name;     // UTF-8, converted from CP850
    std::string rawName;  // the stored bytes
    // CP850 bytes as the extractor places the name behind the destination folder: rawName, or a
    // UTF-8 name (flag bit 11, a matching Info-ZIP Unicode Path field) converted
    std::string extractedName;
    uint16_t versionMadeBy = 0, versionNeeded = 0, flags = 0, method = 0, dosTime = 0, dosDate = 0;
    uint32_t crc32 = 0, compressedSize = 0, uncompressedSize = 0;
    uint32_t externalAttributes = 0;  // central directory (0 when walked in a spanned archive)
    uint8_t attributes = 0;           // spanned: high byte of the flag word; else external & 0xFF
    bool encrypted = false, folder = false;
    uint16_t volume = 1;             // volume holding the local header
    uint32_t localHeaderOffset = 0;  // within that volume
    std::vector<uint8_t> data;       // decrypted and decompressed, when asked for
};

struct VolumeInfo {
    std::string path;
    uint16_t number = 0;       // the word at 0x1E0
    uint8_t moreVolumes = 0;   // the byte at 0x1E2
    uint32_t carriedSize = 0;  // continuation volumes: the word at 8752
    uint64_t size = 0;
};

struct ArchiveContents {
    uint8_t confirmOverwriteByte = 0, spannedByte = 0;
    Settings settings;
    uint32_t zipDataOffset = 0;  // behind the settings block, or a Windows program's sections
    std::vector<VolumeInfo> volumes;
    std::vector<ParsedMember> members;
};

struct ParseOptions {
    bool readData = true;  // decrypt, decompress and CRC-check every member
    std::string password;  // for encrypted members (UTF-8, used as CP1252)
};

// Reads a single-file archive through its central directory, or a spanned one by walking its
// local headers across the volumes found beside it; checks the layout as the extractor needs it
// and every count, size and offset against the files. Fails on the first fault.
bool ParseArchive(const std::string& path, const ParseOptions& options, ArchiveContents* contents,
                  std::string* error);

// ParseArchive reduced to the members as they would be given to BuildFromMembers.
bool ReadMembers(const std::string& path, std::vector<Member>* members, std::string* error,
                 const std::string& password = {});

// How the lister shows an archive: its settings and member table (names escaped and flagged);
// the member names alone, one a line, as the table has them; or one JSON document of the
// settings, the volumes and the members, with the problems found.
enum class ListFormat { Table, Names, Json };

// Prints an archive as far as it can be read. Returns false when the archive is damaged or a
// name would be refused on extraction; *problems then holds one line for each, naming the
// archive. A continuation volume of a set is no archive of its own: the problem names the set's
// first volume.
bool ListArchive(const std::string& path, std::ostream& out, std::vector<std::string>* problems,
                 ListFormat format = ListFormat::Table);

// "1440k", "1.44m", "1474560": k = 1024 bytes, m = 1000k (so 1.44m = 1440k = 1474560, as
// floppy disks are labelled). The result must be a whole number of bytes.
bool ParseSize(const std::string& text, uint64_t* bytes, std::string* error);

}  // namespace mksfx
