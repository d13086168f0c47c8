/*
 * Builds the archive: it checks and converts the members' names and fields, packs their data,
 * writes headers and data through volumes_, and ends with the central directory. Prepare runs for
 * the members first, as Begin uses the least size it adds up; Begin checks the options and opens
 * the output. Pack then writes new members in input order, AddCopied takes over members that are
 * packed already, and both leave an entry in directory_. Finish turns those entries into the
 * directory and commits the volumes.
 */
#include "mksfx/writing/archive_writer.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <thread>

#include "mksfx/format/codepage.h"
#include "mksfx/format/crc32.h"
#include "mksfx/format/member_names.h"
#include "mksfx/format/settings_block.h"
#include "mksfx/format/stub.h"
#include "mksfx/format/volume_names.h"
#include "mksfx/format/windows_programs.h"
#include "mksfx/format/zip_crypto.h"
#include "mksfx/writing/progress.h"

namespace mksfx {
namespace {

constexpr size_t kPasswordMax = 40;  // the extractor keeps the first 40 characters typed
// The extractor counts in signed 32 bits; an encrypted member's data has the 12-byte header too.
constexpr uint64_t kLargestMember = 0x7FFFFFFF - 12;
// The ZIP format without ZIP64 counts entries in 16 bits.
constexpr size_t kMembersMax = 0xFFFF;
// Bounds a single-file archive as a whole, and one member's stored data with its encryption
// header.
constexpr uint64_t kLargestStored = 0x7FFFFFFF;
// The input in flight at once (a member of up to this size is completed before it is written):
// enough to keep every thread busy behind the member the writer waits for.
uint64_t WindowBytes(int threads) {
    // One and a half chunks a thread, but at least 8 and at most 24: 4 threads give 6, raised to
    // 8; 8 threads give 12; 32 give 48, cut to 24.
    return std::clamp<uint64_t>(static_cast<uint64_t>(threads) * 3 / 2, 8, 24) * kChunkSize;
}
// Chunks in flight at once, whatever their size: each member in flight has its file open.
constexpr size_t kWindowChunks = 256;
// The local header's CRC-32 and compressed size, patched behind a streamed member.
constexpr uint32_t kLocalCrcOffset = 14;

std::string Quoted(const std::string& name) {
    return QuotedMember(name);
}

int CoresAvailable() {
    cpu_set_t set;
    // The affinity mask counts the processors this process may run on, which can be fewer than the
    // machine has. hardware_concurrency may return 0, hence the lower bound of 1 there.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Keeps the last bytes of a payload as it is written, for the signature test.
void KeepTail(Bytes* tail, ByteView bytes) {
    // Adds no more than the piece's last 12 bytes, then trims the front. A short piece keeps part
    // of what came before: 12 bytes held and 5 new ones make 17, and the oldest 5 go.
    tail->insert(
        tail->end(),
        bytes.end() - static_cast<std::ptrdiff_t>(std::min(bytes.size(), kEncryptionHeaderSize)),
        bytes.end());
    if (tail->size() > kEncryptionHeaderSize)
        tail->erase(tail->begin(), tail->end() - kEncryptionHeaderSize);
}

// Header fields for what packing decided.
PreparedMember WithPacking(const PreparedMember& member, uint16_t method, bool encrypted,
                           uint32_t crc32, uint64_t storedSize) {
    // The flags are replaced as a whole, not merged. storedSize is narrowed to 32 bits, so callers
    // compare it with kLargestStored beforehand; WriteStreamed passes 0 while the size is still
    // unknown.
    PreparedMember m = member;
    m.method = method;
    m.crc32 = crc32;
    m.compressedSize = static_cast<uint32_t>(storedSize);
    m.flags = encrypted ? kFlagEncrypted : 0;
    m.versionNeeded =
        (method == kMethodDeflate || encrypted) ? kVersionDeflateOrEncrypted : kVersionStored;
    return m;
}

}  // namespace

bool BuildFirstVolumeStart(const Options& options, bool spanned, Bytes* start, std::string* error) {
    ByteView image;
    Bytes settings;
    bool spareWasUsed = false;
    // The order matters: the last call joins the image and the settings that the first two
    // produce, and || stops at the first failure.
    if (!ProgramImageFor(options, &image, error) ||
        !EncodeSettingsBlock(options.settings, spanned, &settings, error) ||
        !MakeFirstVolumeStart(image, settings, start, &spareWasUsed, error)) {
        return false;
    }
    if (spareWasUsed && !options.quiet) {
        std::cerr << "mksfx: warning: stub bytes 0x1E0..0x1E2 were not zero; overwritten with the "
                     "volume fields\n";
    }
    // Like the warning above, this one does not stop the build, and `quiet` silences both.
    if (!(image[0] == 'M' && image[1] == 'Z') && !options.quiet) {
        std::cerr << "mksfx: warning: stub image does not start with an MS-DOS header ('MZ')\n";
    }
    return true;
}

bool ArchiveWriter::Prepare(const MemberInput& input, PreparedMember* prepared,
                            std::string* error) {
    std::string name = input.name;
    // ZIP marks a folder by a slash at the end of its name: "docs" becomes "docs/", and "docs/"
    // stays as it is.
    if (input.folder && (name.empty() || name.back() != '/')) name += '/';
    const std::string quoted = Quoted(name);
    std::string bad;
    // The checks below and the headers use the name in code page 850, while messages keep the
    // UTF-8 form.
    if (!FromUtf8(name, CodePage::kCp850, &prepared->name, &bad)) {
        *error = quoted + ": " + NoFormReason(bad, CodePage::kCp850);
        return false;
    }
    if (!options_.allowUnsafeNames) {
        const std::string fault = WrittenNameFault(prepared->name, input.folder);
        if (!fault.empty()) {
            *error = quoted + ": " + fault;
            return false;
        }
    }
    // The name's length is a 16-bit field in ZIP headers.
    if (prepared->name.size() > 0xFFFF) {
        *error = quoted + ": name longer than 65535 bytes";
        return false;
    }
    if (input.folder && input.size != 0) {
        *error = quoted + ": a folder cannot hold data";
        return false;
    }
    if (input.size > kLargestMember) {
        *error = quoted + " is " + std::to_string(input.size) +
                 " bytes; the extractor addresses at most " + std::to_string(kLargestMember) +
                 " bytes (2 GiB) a member, and ZIP without ZIP64 less than 4 GiB";
        return false;
    }
    if (input.method != -1 && input.method != kMethodStored && input.method != kMethodDeflate) {
        *error = quoted + ": method " + std::to_string(input.method) + " is neither -1, 0 nor 8";
        return false;
    }
    prepared->displayName = name;
    prepared->folder = input.folder;
    prepared->dosTime = input.dosTime;
    prepared->dosDate = input.dosDate;
    // A folder keeps its read-only, hidden and system bits (0x07) and gains the folder bit;
    // others, such as archive (0x20), are dropped.
    prepared->attributes = input.folder
                               ? static_cast<uint8_t>((input.attributes & 0x07) | kAttributeFolder)
                               : input.attributes;
    prepared->externalAttributes = prepared->attributes;
    prepared->uncompressedSize = static_cast<uint32_t>(input.size);
    // Two headers with the name; the data of a member that is stored for certain.
    const bool stored = input.folder || input.method == kMethodStored ||
                        (input.method == -1 && options_.level == 0);
    // A lower bound for Begin, which can refuse a hopeless single file before writing it. A stored
    // member of 1000 bytes with a 10-byte name adds 30 + 46 + 20 + 1000 = 1096. Data that may be
    // deflated add nothing, as their final size is not known yet.
    leastSize_ += kLocalHeaderSize + kCentralHeaderSize + 2 * prepared->name.size() +
                  (stored ? input.size : 0);
    return CheckUnique(*prepared, error);
}

bool ArchiveWriter::CheckUnique(const PreparedMember& member, std::string* error) {
    // Tested before the insertion, so the 65535th member still passes and the next is refused.
    if (names_.size() >= kMembersMax) {
        *error = "more than " + std::to_string(kMembersMax) +
                 " members; a ZIP archive without ZIP64 holds at most " +
                 std::to_string(kMembersMax);
        return false;
    }
    // insert both tests and records the name, so a second call for the same member would fail.
    if (!names_.insert(member.name).second) {
        *error = Quoted(member.displayName) + " appears twice";
        return false;
    }
    return true;
}

bool ArchiveWriter::Begin(const std::string& outputPath, std::string* error) {
    outputPath_ = outputPath;
    // Every check on the options comes before volumes_.Open, so a refusal here leaves no output
    // begun.
    if (options_.level < 0 || options_.level > 9) {
        *error = "compression level " + std::to_string(options_.level) + " is not in 0..9";
        return false;
    }
    std::string bad;
    // In code page 1252 each character is one byte, so size() below counts characters: an e with
    // an acute accent is two bytes in UTF-8 but one here.
    if (!FromUtf8(options_.password, CodePage::kCp1252, &password_, &bad)) {
        *error = "password: " + NoFormReason(bad, CodePage::kCp1252);
        return false;
    }
    if (password_.size() > kPasswordMax) {
        *error = "password is " + std::to_string(password_.size()) +
                 " characters long; the extractor takes at most " + std::to_string(kPasswordMax);
        return false;
    }
    if (password_.find('\0') != std::string::npos) {
        *error = "password contains a zero byte";
        return false;
    }
    seedState_ = options_.encryptionSeed;
    Bytes start;
    if (!BuildFirstVolumeStart(options_, Spanned(), &start, error)) return false;
    if (Spanned()) {
        // A rough minimum of one local header without its name and one byte of data. WriteRecord
        // makes the exact test later, with the real name.
        const uint64_t smallest = start.size() + kLocalHeaderSize + 1;
        if (options_.spanSize < smallest) {
            *error = "volume size " + std::to_string(options_.spanSize) +
                     " too small: the first volume needs at least " + std::to_string(smallest) +
                     " bytes for the program, the settings and one local header";
            return false;
        }
        if (options_.spanSize > 0x7FFFFFFF) {
            *error = "volume size " + std::to_string(options_.spanSize) +
                     " exceeds 2 GiB, more than the extractor can address";
            return false;
        }
        std::string firstName = std::filesystem::path(outputPath).filename().string(), unused;
        // Tries the name of volume 2 and drops the result, so that a first name no continuation
        // can be derived from fails now and not in the middle of the data.
        if (!ContinuationVolumeName(firstName, 2, &unused, error)) return false;
    }
    // A single file beyond 2 GiB is refused before it is begun when that is certain already;
    // how far deflate shrinks the data is known only while it is written.
    if (!Spanned() && start.size() + leastSize_ + kEndRecordSize > kLargestStored) {
        *error = "archive would take at least " +
                 std::to_string(start.size() + leastSize_ + kEndRecordSize) +
                 " bytes; the extractor addresses at most 2147483647 (2 GiB); split it with --span";
        return false;
    }
    if (options_.failWritesAfter != 0) volumes_.FailWritesAfter(options_.failWritesAfter);
    volumes_.ReplaceReadOnly(options_.force);
    return volumes_.Open(outputPath, start, options_.spanSize, error);
}

uint64_t ArchiveWriter::NextSeed() {
    // Without a fixed seed each member gets 64 bits from two draws. With one, the state moves on
    // by a constant for each call, so the same seed and the same members in the same order give
    // the same encryption headers.
    if (options_.encryptionSeed == 0) return (uint64_t{random_()} << 32) ^ random_();
    seedState_ += 0x9E3779B97F4A7C15u;
    uint64_t z = seedState_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    return z ^ (z >> 31);
}

bool ArchiveWriter::Pack(const std::vector<MemberInput>& inputs,
                         const std::vector<PreparedMember>& prepared, std::string* error) {
    std::vector<MemberPlan> plans;
    // inputs[i] and prepared[i] must describe the same member, as the plans come from the first
    // list and the headers from the second.
    for (size_t i = 0; i < inputs.size(); ++i) {
        MemberPlan plan;
        plan.open = inputs[i].open;
        plan.size = inputs[i].size;
        plan.method = inputs[i].folder ? kMethodStored : inputs[i].method;
        if (plan.method == -1 && options_.level == 0) plan.method = kMethodStored;
        plan.encrypt = !password_.empty() && !inputs[i].folder;
        // Seeds are drawn here, in input order and before the pipeline exists, so the number of
        // threads has no influence on them.
        if (plan.encrypt) plan.seed = NextSeed();
        bytesTotal_ += plan.size;
        plans.push_back(std::move(plan));
    }
    membersTotal_ = inputs.size();
    progress_ = std::make_unique<ProgressMeter>(!options_.quiet, bytesTotal_, membersTotal_);
    PipelineSettings settings;
    // A job count of 0 or less means one thread for each available processor; kJobsMax caps both
    // cases.
    settings.threads = std::min(kJobsMax, options_.jobs > 0 ? options_.jobs : CoresAvailable());
    settings.level = options_.level;
    settings.engine = EngineForLevel(options_.level);
    settings.password = password_;
    settings.windowBytes = WindowBytes(settings.threads);
    settings.windowChunks = kWindowChunks;
    PackPipeline pipeline(settings, std::move(plans));
    for (size_t i = 0; i < prepared.size(); ++i) {
        // A buffered member is complete before its header is written, so that header is final at
        // once. Any other goes out while it is being packed and is patched afterwards. Either way
        // the members land in input order.
        if (pipeline.Buffered(i)) {
            PackedMember packed;
            if (!pipeline.TakeMember(i, &packed, error) ||
                !WriteBuffered(prepared[i], packed, error))
                return false;
        } else if (!WriteStreamed(pipeline, i, prepared[i], error)) {
            return false;
        }
        // WriteStreamed moves bytesIn_ while it runs but sets it back before it returns
        // successfully, so the member is counted once.
        bytesIn_ += prepared[i].uncompressedSize;
        ReportProgress();
    }
    return true;
}

bool ArchiveWriter::WriteHeader(const PreparedMember& member, ByteView encryptionHeader,
                                bool hasData, Written* written, std::string* error) {
    LocalHeader local;
    static_cast<EntryFields&>(local) = member;
    // Spanned archives carry the MS-DOS attributes in the flag word's high byte: the extractor
    // takes everything from the local headers there.
    local.flags =
        static_cast<uint16_t>((member.flags & 0xFF) | (Spanned() ? member.attributes << 8 : 0));
    local.name = member.name;
    Bytes record = Encode(local);
    // The encryption header is read in one piece together with the local header.
    record.insert(record.end(), encryptionHeader.begin(), encryptionHeader.end());
    // The 1 keeps room for the first data byte, so a header whose member has data is not left
    // alone at the end of a volume.
    if (!volumes_.WriteRecord(record, hasData ? 1 : 0,
                              "the local header of '" + member.displayName + "'", &written->header,
                              error)) {
        return false;
    }
    // Where the rest of the member's data begins; WriteStreamed passes it on to have the carried
    // sizes behind it patched.
    written->afterHeader = volumes_.Here();
    return true;
}

bool ArchiveWriter::WriteBuffered(const PreparedMember& member, PackedMember& packed,
                                  std::string* error) {
    if (packed.storedSize > kLargestStored) {
        *error = Quoted(member.displayName) +
                 ": its stored data would take 2 GiB or more, beyond the extractor";
        return false;
    }
    const bool encrypted = !member.folder && !password_.empty();
    const PreparedMember m =
        WithPacking(member, packed.method, encrypted, packed.crc32, packed.storedSize);
    // For an encrypted member the first piece is the encryption header. It goes out with the local
    // header, so the loop below starts at piece 1.
    const ByteView encryptionHeader = encrypted ? ByteView(packed.pieces.front()) : ByteView();
    Written written;
    if (!WriteHeader(m, encryptionHeader, packed.storedSize > encryptionHeader.size(), &written,
                     error))
        return false;
    for (size_t i = encrypted ? 1 : 0; i < packed.pieces.size(); ++i) {
        // Volumes begun on the way record the member's whole compressed size, encryption header
        // included, not the part still to come.
        if (!volumes_.WriteData(packed.pieces[i], m.compressedSize, error)) return false;
    }
    AddDirectoryEntry(m, written.header);
    return true;
}

// A member too large to be completed before it is written: its local header goes out first,
// with the CRC-32 and the compressed size patched behind the data (and in every volume the data
// runs into). An encrypted member needs its CRC-32 before its first byte (the encryption
// header's check byte), so its data is read once more for that first. When deflate turns out not
// to shrink the data, or when an encrypted member's last 12 bytes happen to hold a local header
// signature, the member is taken back and written again (stored, or with another encryption
// header); those tries read the data from the source once more.
bool ArchiveWriter::WriteStreamed(PackPipeline& pipeline, size_t index,
                                  const PreparedMember& member, std::string* error) {
    const MemberPlan& plan = pipeline.Plan(index);
    std::shared_ptr<const ByteSource> source;
    if (!pipeline.Source(index, &source, error)) return false;
    uint32_t crc = 0;
    ChunkScratch scratch;
    const auto addToCrc = [&crc](ByteView piece, std::string*) {
        crc = Crc32Continue(crc, piece);
        return true;
    };
    if (plan.encrypt && !ReadInPieces(*source, 0, plan.size, addToCrc, error)) return false;
    // Starts from the plan's choice; a later try may change it to stored.
    uint16_t method = DeflatesChunks(plan) ? kMethodDeflate : kMethodStored;
    HeaderRandom random(plan.seed);
    std::array<uint8_t, 11> headerBytes = random.Next();
    std::unique_ptr<ChunkDeflater> deflater;
    const uint64_t bytesBefore = bytesIn_;
    // The first try takes the chunks from the pipeline. A later one packs them again here, on the
    // writer's own thread, with a deflater that is made when first needed.
    for (bool fromPipeline = true;; fromPipeline = false) {
        const VolumeWriter::Mark mark = volumes_.Here();
        // The cipher's keys change with every byte it encrypts, so each try starts from the
        // password again and encrypts the header before the data.
        ZipCrypto crypto(password_);
        Bytes encryptionHeader;
        if (plan.encrypt) {
            // The check byte is the top byte of the CRC-32: 0x12 for 0x12345678.
            const auto header = EncryptHeader(crypto, static_cast<uint8_t>(crc >> 24), headerBytes);
            encryptionHeader.assign(header.begin(), header.end());
        }
        // The size 0 holds the field's place, as does the CRC on the first try of an unencrypted
        // member. Both are overwritten once the data is out.
        PreparedMember m = WithPacking(member, method, plan.encrypt, crc, 0);
        Written written;
        if (!WriteHeader(m, encryptionHeader, true, &written, error)) return false;
        uint64_t stored = encryptionHeader.size();
        uint32_t dataCrc = 0;
        Bytes tail = encryptionHeader;
        const size_t chunks = ChunkCount(plan);
        for (size_t k = 0; k < chunks; ++k) {
            ChunkRange range = ChunkAt(plan, k);
            // The range comes from the plan, which still has the original method, so the method of
            // this try has to be set over it.
            range.deflate = method == kMethodDeflate;
            Bytes piece;
            uint32_t pieceCrc = 0;
            if (fromPipeline) {
                if (!pipeline.TakeChunk(index, &piece, &pieceCrc, error)) return false;
            } else {
                if (deflater == nullptr) {
                    deflater = std::make_unique<ChunkDeflater>(options_.level,
                                                               EngineForLevel(options_.level));
                }
                if (!RunChunk(*source, range, *deflater, scratch, &piece, &pieceCrc, error))
                    return false;
            }
            // Each chunk has a CRC of its own. Combining two needs the length of the second one's
            // data before compression, which is range.length and not piece.size().
            dataCrc = k == 0 ? pieceCrc : Crc32Combine(dataCrc, pieceCrc, range.length);
            stored += piece.size();
            // Encryption cannot be left to parallel chunks, as it depends on all bytes before. It
            // comes after deflate and before KeepTail, so the tail holds the bytes as the archive
            // has them.
            if (plan.encrypt) crypto.EncryptInPlace(piece);
            KeepTail(&tail, piece);
            // The compressed size is not known yet, so volumes begun here get 0 until
            // PatchCarriedSizes fills it in.
            if (!volumes_.WriteData(piece, 0, error)) return false;
            bytesIn_ = bytesBefore + range.offset + range.length;
            ReportProgress();
        }
        bytesIn_ = bytesBefore;
        crc = dataCrc;
        // Deflate must save at least one byte: 5000 bytes that deflate to 5000 are stored instead.
        // This holds just for method -1; a member with deflate requested keeps it even if it
        // grows. Once the method is stored this is false, so it causes one further try at most.
        const bool grew = method == kMethodDeflate && plan.method == -1 &&
                          stored - encryptionHeader.size() >= plan.size;
        const bool hidesSignature = plan.encrypt && ContainsLocalHeaderSignature(tail);
        if (grew || hidesSignature) {
            // The mark was taken before the local header, so the header is taken back with the
            // data and written anew with the other method or encryption header.
            if (!volumes_.Rewind(mark, error)) return false;
            if (grew) method = kMethodStored;
            if (hidesSignature) headerBytes = random.Next();
            continue;
        }
        if (stored > kLargestStored) {
            *error = Quoted(member.displayName) +
                     ": its stored data would take 2 GiB or more, beyond the extractor";
            return false;
        }
        m = WithPacking(member, method, plan.encrypt, crc, stored);
        // The compressed size directly follows the CRC-32 in a local header, so one patch of 8
        // bytes covers both. WriteRecord kept the header within one volume, so the patch does not
        // cross a boundary.
        uint8_t fields[8];
        SetU32(fields, m.crc32);
        SetU32(fields + 4, m.compressedSize);
        Placement at = written.header;
        at.offset += kLocalCrcOffset;
        if (!volumes_.Patch(at, fields, error) ||
            !volumes_.PatchCarriedSizes(written.afterHeader, m.compressedSize, error)) {
            return false;
        }
        AddDirectoryEntry(m, written.header);
        return true;
    }
}

// Takes over a member that is packed already: its bytes are copied without being decrypted or
// inflated, so the method, CRC-32 and sizes in `member` must already fit them.
bool ArchiveWriter::AddCopied(const PreparedMember& member, const ByteSource& source,
                              uint64_t offset, std::string* error) {
    if (!CheckUnique(member, error)) return false;
    const bool encrypted = (member.flags & kFlagEncrypted) != 0;
    // The data may be shorter than an encryption header: a compressed size of 5 reads 5 bytes, and
    // the subtraction below gives 0 instead of wrapping around.
    Bytes encryptionHeader(
        encrypted ? std::min<size_t>(member.compressedSize, kEncryptionHeaderSize) : 0);
    if (!source.ReadAt(offset, encryptionHeader, error)) return false;
    const uint64_t dataSize = member.compressedSize - encryptionHeader.size();
    Written written;
    if (!WriteHeader(member, encryptionHeader, dataSize > 0, &written, error)) return false;
    const uint64_t dataStart = offset + encryptionHeader.size();
    const auto write = [&](ByteView piece, std::string* error) {
        return volumes_.WriteData(piece, member.compressedSize, error);
    };
    if (!ReadInPieces(source, dataStart, dataStart + dataSize, write, error)) return false;
    bytesIn_ += member.uncompressedSize;
    AddDirectoryEntry(member, written.header);
    return true;
}

void ArchiveWriter::AddDirectoryEntry(const PreparedMember& member, const Placement& local) {
    DirectoryEntry entry;
    entry.local = local;
    CentralHeader& central = entry.header;
    static_cast<EntryFields&>(central) = member;
    central.versionMadeBy = member.versionMadeBy;
    // Volumes count from 1 here, disks in ZIP records from 0.
    central.diskStart = static_cast<uint16_t>(local.volume - 1);
    central.externalAttributes = member.externalAttributes;
    central.localHeaderOffset = local.offset;
    central.name = member.name;
    entry.displayName = member.displayName;
    directory_.push_back(std::move(entry));
}

void ArchiveWriter::ReportProgress() {
    // progress_ is created in Pack, so there is none before that call.
    if (progress_ != nullptr) progress_->Update(bytesIn_, directory_.size());
}

bool ArchiveWriter::Finish(std::vector<std::string>* volumes, std::string* error) {
    if (progress_ != nullptr) progress_->Clear();
    Bytes directoryBytes;  // everything behind the last member, for the signature check below
    Placement start = volumes_.Position();
    uint32_t size = 0;
    for (size_t i = 0; i < directory_.size(); ++i) {
        const Bytes record = Encode(directory_[i].header);
        Placement where;
        if (!volumes_.WriteRecord(
                record, 0, "the central directory entry of '" + directory_[i].displayName + "'",
                &where, error)) {
            return false;
        }
        // The first entry may itself have begun a new volume, so the directory's start is taken
        // from where the record went, not from the position before the loop.
        if (i == 0) start = where;
        // The record is encoded by now and holds the local header's place, so the field is free
        // for reuse. The count of entries in the last volume below relies on it.
        directory_[i].local = where;  // from here on: where the directory entry went
        size += static_cast<uint32_t>(record.size());
        directoryBytes.insert(directoryBytes.end(), record.begin(), record.end());
    }
    // The end record names the volume it lies in. Moving to a new volume has to happen before its
    // fields are filled, or they would name the wrong one.
    if (!volumes_.EnsureRoom(kEndRecordSize, error)) return false;
    const Placement last = volumes_.Position();
    EndRecord end;
    end.disk = static_cast<uint16_t>(last.volume - 1);
    end.centralDirectoryDisk =
        static_cast<uint16_t>((directory_.empty() ? last.volume : start.volume) - 1);
    // Say 7 entries lie in volume 2 and 3 in volume 3 with the end record: disk is 2, the
    // directory's disk 1, the entries on this disk 3 and the total 10.
    for (const DirectoryEntry& entry : directory_)
        end.entriesOnDisk += entry.local.volume == last.volume ? 1 : 0;
    end.totalEntries = static_cast<uint16_t>(directory_.size());
    end.centralDirectorySize = size;
    // An empty archive has no first entry, so its directory is said to start where the end record
    // does.
    end.centralDirectoryOffset = directory_.empty() ? last.offset : start.offset;
    const Bytes record = Encode(end);
    directoryBytes.insert(directoryBytes.end(), record.begin(), record.end());
    // In a spanned archive the extractor finds members by scanning for local header signatures,
    // and after the last member that scan runs over the central directory.
    if (Spanned() && ContainsLocalHeaderSignature(directoryBytes)) {
        *error =
            "the central directory happens to contain a local header signature, which the "
            "extractor would "
            "take for a member; change a file's time and build again";
        return false;
    }
    if (!Spanned() && EndRecordHidesASecondSignature(record)) {
        *error =
            "the end record's fields happen to form a second end-record signature, which the "
            "extractor would "
            "take; add or remove a member and build again";
        return false;
    }
    if (!volumes_.WriteRecord(record, 0, "the end record", nullptr, error)) return false;
    // Commit follows the last write and both signature checks, so each refusal above returns
    // before any volume is committed.
    if (!volumes_.Commit(volumes, error)) return false;
    if (!options_.quiet) {
        std::cerr << "mksfx: wrote " << outputPath_;
        if (volumes_.VolumeCount() > 1)
            std::cerr << " and " << volumes_.VolumeCount() - 1 << " further volumes";
        std::cerr << ": " << directory_.size() << " members, " << bytesIn_ << " bytes packed into "
                  << volumes_.DataBytes() << "\n";
    }
    return true;
}

}  // namespace mksfx
