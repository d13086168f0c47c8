#include "mksfx/writing/volume_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "mksfx/format/stub.h"
#include "mksfx/format/volume_names.h"

namespace mksfx {
namespace {

// The extractor keeps file offsets and sizes in signed 32-bit numbers.
constexpr uint64_t kLargestVolume = 0x7FFFFFFF;
constexpr uint64_t kLargestVolumeNumber = 0xFFFF;

// A folder (or anything but a file) where a volume is to go would make its move fail after
// others have already been made; it is refused before. So is a read-only file unless it may be
// replaced: the move over it would succeed (a folder's permissions decide a rename), but a
// file made read-only is one its owner meant to keep, and cp and zip do not replace it either.
// Read-only is what its mode says (no write permission for anyone), or that this user may not
// write it.
bool NothingInTheWay(const std::string& path, bool replaceReadOnly, std::string* error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return true;
    if (S_ISREG(info.st_mode)) {
        const bool readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                              ::access(path.c_str(), W_OK) != 0;
        if (!readOnly || replaceReadOnly) return true;
        *error = "cannot write " + path + ": the file is read-only (give --force to replace it)";
        return false;
    }
    *error = "cannot write " + path + ": " +
             (S_ISDIR(info.st_mode) ? "a folder" : "something other than a file") +
             " of that name is in the way";
    return false;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

void VolumeWriter::FailWritesAfter(uint64_t bytes) {
    budget_ = std::make_shared<WriteBudget>();
    budget_->remaining = bytes;
}

bool VolumeWriter::Open(const std::string& firstPath, ByteView firstVolumeStart, uint64_t spanSize,
                        std::string* error) {
    const std::filesystem::path path(firstPath);
    folder_ = path.parent_path().string();
    firstName_ = path.filename().string();
    spanned_ = spanSize != 0;
    limit_ = spanned_ ? std::min(spanSize, kLargestVolume) : kLargestVolume;
    if (!NothingInTheWay(firstPath, replaceReadOnly_, error)) return OutputFault();
    auto file = std::make_unique<OutputFile>();
    if (!file->Open(firstPath, error, budget_) || !file->Write(firstVolumeStart, error))
        return OutputFault();
    files_.push_back(std::move(file));
    names_.push_back(firstName_);
    starts_.push_back(firstVolumeStart.size());
    return true;
}

bool VolumeWriter::OutputFailed() const {
    if (outputFailed_) return true;
    for (const auto& file : files_)
        if (file->Failed()) return true;
    return false;
}

Placement VolumeWriter::Position() const {
    return {static_cast<uint16_t>(files_.size()), static_cast<uint32_t>(Offset())};
}

bool VolumeWriter::StartVolume(uint32_t carriedSize, std::string* error) {
    const uint64_t number = files_.size() + 1;
    if (number > kLargestVolumeNumber) {
        *error = "more than 65535 volumes";
        return false;
    }
    std::string name;
    if (!ContinuationVolumeName(firstName_, static_cast<unsigned>(number), &name, error))
        return false;
    for (const std::string& earlier : names_) {
        if (SameNameIgnoringCase(earlier, name)) {
            *error = "volume names collide: volume " + std::to_string(number) + " would be " +
                     name + " again";
            return false;
        }
    }
    const std::string path =
        folder_.empty() ? name : (std::filesystem::path(folder_) / name).string();
    if (!NothingInTheWay(path, replaceReadOnly_, error)) return OutputFault();
    // The previous volume now has a successor.
    const uint8_t more = 1;
    if (!files_.back()->WriteAt(kMoreVolumesOffset, ByteView(&more, 1), error) ||
        !files_.back()->Close(error)) {
        return false;
    }
    auto file = std::make_unique<OutputFile>();
    const Bytes start = MakeContinuationPrefix(static_cast<uint16_t>(number), carriedSize);
    if (!file->Open(path, error, budget_) || !file->Write(start, error)) return OutputFault();
    files_.push_back(std::move(file));
    names_.push_back(name);
    starts_.push_back(start.size());
    return true;
}

bool VolumeWriter::EnsureRoom(size_t bytes, std::string* error) {
    if (!spanned_ || Offset() + bytes <= limit_) return true;
    return StartVolume(0, error);
}

bool VolumeWriter::WriteRecord(ByteView bytes, size_t following, const std::string& what,
                               Placement* where, std::string* error) {
    const uint64_t needed = bytes.size() + (spanned_ ? following : 0);
    const auto tooSmall = [&] {
        *error = "volume size " + std::to_string(limit_) + " too small: " + what + " needs " +
                 std::to_string(needed) + " bytes behind a volume's " +
                 std::to_string(starts_.back()) + "-byte header";
        return false;
    };
    if (Offset() + needed > limit_) {
        if (!spanned_) {
            *error = "archive would exceed 2 GiB, more than the extractor can address";
            return false;
        }
        if (Fresh()) {
            if (files_.size() > 1) return tooSmall();
            *error = "volume size " + std::to_string(limit_) +
                     " too small: the first volume needs " + std::to_string(Offset() + needed) +
                     " bytes for the program, the settings and " + what;
            return false;
        }
        if (!StartVolume(0, error)) return false;
        if (Offset() + needed > limit_) return tooSmall();
    }
    if (where != nullptr) *where = Position();
    return files_.back()->Write(bytes, error);
}

bool VolumeWriter::WriteData(ByteView bytes, uint32_t carriedSize, std::string* error) {
    while (!bytes.empty()) {
        if (Offset() >= limit_) {
            if (!spanned_) {
                *error = "archive would exceed 2 GiB, more than the extractor can address";
                return false;
            }
            if (!StartVolume(carriedSize, error)) return false;
        }
        const size_t piece =
            static_cast<size_t>(std::min<uint64_t>(bytes.size(), limit_ - Offset()));
        if (!files_.back()->Write(bytes.first(piece), error)) return false;
        bytes = bytes.subspan(piece);
    }
    return true;
}

uint64_t VolumeWriter::DataBytes() const {
    uint64_t bytes = 0;
    for (size_t i = 0; i < files_.size(); ++i) bytes += files_[i]->Size() - starts_[i];
    return bytes;
}

bool VolumeWriter::Rewind(const Mark& mark, std::string* error) {
    while (files_.size() > mark.volumes) {
        files_.pop_back();  // closes and removes the temporary file
        names_.pop_back();
        starts_.pop_back();
    }
    if (!files_.back()->Truncate(mark.offset, error)) return false;
    // The volume may have been given a successor that is gone now.
    const uint8_t last = 0;
    return mark.offset <= kMoreVolumesOffset ||
           files_.back()->WriteAt(kMoreVolumesOffset, ByteView(&last, 1), error);
}

bool VolumeWriter::Patch(const Placement& where, ByteView bytes, std::string* error) {
    if (where.volume < 1 || where.volume > files_.size()) {
        *error = "internal error: patch in volume " + std::to_string(where.volume);
        return false;
    }
    return files_[where.volume - 1]->WriteAt(where.offset, bytes, error);
}

bool VolumeWriter::PatchCarriedSizes(const Mark& mark, uint32_t carriedSize, std::string* error) {
    uint8_t field[4];
    SetU32(field, carriedSize);
    for (size_t volume = mark.volumes; volume < files_.size(); ++volume) {
        if (!files_[volume]->WriteAt(kCarriedSizeOffset, field, error)) return false;
    }
    return true;
}

bool VolumeWriter::Commit(std::vector<std::string>* paths, std::string* error) {
    for (auto& file : files_) {
        if (!file->Close(error) || !NothingInTheWay(file->FinalPath(), replaceReadOnly_, error))
            return OutputFault();
    }
    // Continuation volumes first, the first volume last: until it is in place, an older set's
    // first volume (if any) is still what is there. A file that is replaced is first moved
    // aside, so that it can be put back if a later move fails.
    struct Moved {
        const OutputFile* file;
        std::string aside;  // where the file it replaced went, or empty
    };
    std::vector<Moved> moved;
    const auto undo = [&] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            if (it->aside.empty()) {
                ::unlink(it->file->FinalPath().c_str());
            } else {
                ::rename(it->aside.c_str(), it->file->FinalPath().c_str());
            }
        }
        return false;
    };
    for (size_t n = 0; n < files_.size(); ++n) {
        OutputFile& file = *files_[(n + 1) % files_.size()];
        Moved step{&file, {}};
        if (Exists(file.FinalPath())) {
            step.aside = file.TempPath() + ".old";
            if (::rename(file.FinalPath().c_str(), step.aside.c_str()) != 0) {
                *error = "cannot replace " + file.FinalPath() + ": " + std::strerror(errno);
                outputFailed_ = true;
                return undo();
            }
        }
        if (!file.MoveIntoPlace(error)) {
            if (!step.aside.empty()) ::rename(step.aside.c_str(), file.FinalPath().c_str());
            return undo();
        }
        moved.push_back(std::move(step));
    }
    for (const Moved& step : moved) {
        if (!step.aside.empty()) ::unlink(step.aside.c_str());
    }
    if (paths != nullptr) {
        paths->clear();
        for (const auto& file : files_) paths->push_back(file->FinalPath());
    }
    return true;
}

}  // namespace mksfx
