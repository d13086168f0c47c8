// Writes the archive's bytes into one file or, when spanning, into volumes of at most a given
// size: records (headers) never split across volumes, member data runs on over as many volumes as
// it needs, and each continuation volume carries the compressed size of the member it continues.
//
// Every volume is written under a temporary name beside its target. Commit() moves them into
// place only when all are complete, the first volume last, so that the extractor never meets a
// first volume whose continuations are missing; if any move fails, the files it replaced are put
// back and every temporary file is removed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mksfx/files/output_file.h"
#include "mksfx/format/bytes.h"

namespace mksfx {

struct Placement {
    uint16_t volume = 1;  // 1-based
    uint32_t offset = 0;  // within that volume
};

class VolumeWriter {
public:
    // Tests only: writes fail as on a full disk once the files together hold `bytes`.
    void FailWritesAfter(uint64_t bytes);
    // A read-only file where a volume goes is refused unless this is set.
    void ReplaceReadOnly(bool replace) { replaceReadOnly_ = replace; }

    // `firstVolumeStart` is everything in front of the ZIP data (program area and settings).
    // spanSize 0 writes a single file.
    bool Open(const std::string& firstPath, ByteView firstVolumeStart, uint64_t spanSize,
              std::string* error);

    // Writes bytes that must stay in one volume. When spanning, `following` more bytes must also
    // fit behind them in that volume (the first byte of a member's data). Starts a new volume
    // when they do not fit; `what` names the record in the error when not even a fresh volume
    // takes them.
    bool WriteRecord(ByteView bytes, size_t following, const std::string& what, Placement* where,
                     std::string* error);

    // Writes member data; every further volume it runs into carries `carriedSize` at 8752.
    bool WriteData(ByteView bytes, uint32_t carriedSize, std::string* error);

    // Starts the next volume now unless `bytes` still fit into the current one.
    bool EnsureRoom(size_t bytes, std::string* error);

    // A position to come back to: Rewind() drops everything written after it, volumes begun
    // since included.
    struct Mark {
        size_t volumes = 0;
        uint64_t offset = 0;
    };
    Mark Here() const { return {files_.size(), Offset()}; }
    bool Rewind(const Mark& mark, std::string* error);
    // Overwrites bytes written earlier, in whatever volume they are.
    bool Patch(const Placement& where, ByteView bytes, std::string* error);
    // Gives every volume begun since `mark` the carried size `carriedSize`.
    bool PatchCarriedSizes(const Mark& mark, uint32_t carriedSize, std::string* error);

    Placement Position() const;
    size_t VolumeCount() const { return files_.size(); }
    // The ZIP data written: the volumes without their fixed starts.
    uint64_t DataBytes() const;

    // Moves every volume into place; *paths receives their final paths in order.
    bool Commit(std::vector<std::string>* paths, std::string* error);

    // A call failed because an output file could not be made, written or moved into place, as
    // opposed to what the archive cannot hold.
    bool OutputFailed() const;

private:
    bool StartVolume(uint32_t carriedSize, std::string* error);
    bool OutputFault() {
        outputFailed_ = true;
        return false;
    }
    uint64_t Offset() const { return files_.back()->Size(); }
    bool Fresh() const { return Offset() == starts_.back(); }

    std::vector<std::unique_ptr<OutputFile>> files_;
    std::vector<std::string> names_;
    std::vector<uint64_t> starts_;  // size of each volume's fixed start
    std::string folder_, firstName_;
    uint64_t limit_ = 0;
    bool spanned_ = false;
    bool outputFailed_ = false;
    std::shared_ptr<WriteBudget> budget_;
    bool replaceReadOnly_ = false;
};

}  // namespace mksfx
