/*
 * Writes an archive as a single file or as a series of volumes under a size limit. Open begins the
 * first volume with the bytes it is given; later writes go to the newest file. WriteRecord keeps a
 * record whole within one volume, whereas WriteData cuts its bytes wherever a volume is full, and
 * both go through StartVolume for the next one. The list of files also supplies the volume number,
 * which is its length. Commit comes last, when everything is written.
 */
#include "volume_writer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "stub.h"
#include "volume_names.h"

namespace mksfx {
namespace {

// The extractor keeps file offsets and sizes in signed 32-bit numbers.
constexpr uint64_t kLargestVolume = 0x7FFFFFFF;
constexpr uint64_t kLargestVolumeNumber = 0xFFFF;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // toupper is undefined for negative values, so each char goes through unsigned char first.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool VolumeWriter::Open(const std::string& firstPath, ByteView firstVolumeStart, uint64_t spanSize,
                        std::string* error) {
    const std::filesystem::path path(firstPath);
    folder_ = path.parent_path().string();
    firstName_ = path.filename().string();
    spanned_ = spanSize != 0;
    // A span size of 0 means one file, which still has the 2 GiB limit; a larger span size is cut
    // to that limit.
    limit_ = spanned_ ? std::min(spanSize, kLargestVolume) : kLargestVolume;
    auto file = std::make_unique<OutputFile>();
    if (!file->Open(firstPath, error) || !file->Write(firstVolumeStart, error)) return false;
    files_.push_back(std::move(file));
    names_.push_back(firstName_);
    currentStart_ = firstVolumeStart.size();
    return true;
}

Placement VolumeWriter::Position() const {
    // Volumes count from 1, so the newest one's number is the number of files. StartVolume's check
    // keeps it within 16 bits.
    return {static_cast<uint16_t>(files_.size()), static_cast<uint32_t>(Offset())};
}

bool VolumeWriter::StartVolume(uint32_t carriedSize, std::string* error) {
    const uint64_t number = files_.size() + 1;
    if (number > kLargestVolumeNumber) {
        *error = "more than 65535 volumes";
        return false;
    }
    std::string name;
    if (!ContinuationVolumeName(firstName_, static_cast<unsigned>(number), &name, error)) return false;
    // The new name is compared with every volume so far, before the previous volume is touched, so
    // that no two volumes of the set share a file.
    for (const std::string& earlier : names_) {
        if (SameIgnoringCase(earlier, name)) {
            *error = "volume names collide: volume " + std::to_string(number) + " would be " + name + " again";
            return false;
        }
    }
    const std::string path = folder_.empty() ? name : (std::filesystem::path(folder_) / name).string();
    // The previous volume now has a successor.
    const uint8_t more = 1;
    // This byte has to be written before Close, and only once a successor is due.
    if (!files_.back()->WriteAt(kMoreVolumesOffset, ByteView(&more, 1), error) || !files_.back()->Close(error)) {
        return false;
    }
    auto file = std::make_unique<OutputFile>();
    const Bytes start = MakeContinuationPrefix(static_cast<uint16_t>(number), carriedSize);
    if (!file->Open(path, error) || !file->Write(start, error)) return false;
    files_.push_back(std::move(file));
    names_.push_back(name);
    currentStart_ = start.size();
    return true;
}

bool VolumeWriter::EnsureRoom(size_t bytes, std::string* error) {
    // A single file passes unchecked here; the WriteRecord that follows reports one that grows too
    // large.
    if (!spanned_ || Offset() + bytes <= limit_) return true;
    return StartVolume(0, error);
}

bool VolumeWriter::WriteRecord(ByteView bytes, size_t following, const std::string& what, Placement* where,
                               std::string* error) {
    // `following` asks for that many bytes of room behind the record in the same volume. With a
    // limit of 1000, an offset of 960, a 40-byte record and following 1, 1001 bytes are needed and
    // the record moves to the next volume.
    const uint64_t needed = bytes.size() + (spanned_ ? following : 0);
    if (Offset() + needed > limit_) {
        if (!spanned_) {
            *error = "archive would exceed 2 GiB, more than the extractor can address";
            return false;
        }
        if (Fresh()) {
            *error = "volume size " + std::to_string(limit_) + " too small: " +
                     (files_.size() == 1 ? "the first volume needs " + std::to_string(Offset() + needed) +
                                               " bytes for the program, the settings and " + what
                                         : what + " needs " + std::to_string(needed) + " bytes behind a volume's " +
                                               std::to_string(currentStart_) + "-byte header");
            return false;
        }
        if (!StartVolume(0, error)) return false;
        if (Offset() + needed > limit_) {
            *error = "volume size " + std::to_string(limit_) + " too small: " + what + " needs " +
                     std::to_string(needed) + " bytes behind a volume's " + std::to_string(currentStart_) +
                     "-byte header";
            return false;
        }
    }
    // Taken after a possible change of volume and before the write, so it is where the record
    // begins.
    if (where != nullptr) *where = Position();
    return files_.back()->Write(bytes, error);
}

bool VolumeWriter::WriteData(ByteView bytes, uint32_t carriedSize, std::string* error) {
    while (!bytes.empty()) {
        // A full volume is left only while bytes remain, so data that end exactly at the limit
        // begin no further volume.
        if (Offset() >= limit_) {
            if (!spanned_) {
                *error = "archive would exceed 2 GiB, more than the extractor can address";
                return false;
            }
            if (!StartVolume(carriedSize, error)) return false;
        }
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(bytes.size(), limit_ - Offset()));
        if (!files_.back()->Write(bytes.first(piece), error)) return false;
        bytes = bytes.subspan(piece);
    }
    return true;
}

bool VolumeWriter::Commit(std::vector<std::string>* paths, std::string* error) {
    for (auto& file : files_) {
        if (!file->Commit(error)) return false;
    }
    if (paths != nullptr) {
        paths->clear();
        for (const auto& file : files_) paths->push_back(file->FinalPath());
    }
    return true;
}

}  // namespace mksfx
