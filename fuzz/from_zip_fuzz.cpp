// Arbitrary bytes as the ZIP archive that --from-zip takes, read from memory through the parser
// the tool uses on files: LoadZip, the header rewrite and the layout of a single-file copy.
// Nothing may crash, read outside the bytes or loop; a refusal must say why; what the parser
// accepts must lie inside the bytes (every member's local header and data before the central
// directory, every piece of the copy inside the input) and every copy piece must be readable.
//
//   fuzz/from_zip_fuzz fuzz/corpus/from_zip -max_total_time=300
#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mksfx/from_zip/zip_input.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const mksfx::MemoryByteSource source(mksfx::ByteView(data, size), "fuzz.zip");
    mksfx::InputZip zip;
    std::string error;
    if (!mksfx::LoadZip(source, "fuzz.zip", &zip, &error)) {
        Require(!error.empty());
        return 0;
    }
    Require(zip.directoryStart <= size && zip.zipStart <= zip.directoryStart);
    Require(zip.members.size() == zip.end.totalEntries &&
            zip.fileOrder.size() == zip.members.size());
    for (mksfx::InputMember& member : zip.members) {
        Require(member.localOffset < member.dataOffset && member.dataOffset <= zip.directoryStart);
        Require(member.central.compressedSize <= zip.directoryStart - member.dataOffset);
        mksfx::RewriteHeaders(&member, true);
        Require(member.local.name == member.central.name && member.central.name.size() <= 259);
    }
    std::vector<mksfx::CopyPiece> pieces;
    uint64_t archiveEnd = 0;
    mksfx::Bytes directory, endRecord;
    if (!mksfx::LayOutCopy(zip, 0xA600, &pieces, &archiveEnd, &directory, &endRecord, &error)) {
        Require(!error.empty());
        return 0;
    }
    uint64_t copied = 0xA600 + directory.size() + endRecord.size();
    mksfx::Bytes piece;
    for (const mksfx::CopyPiece& p : pieces) {
        Require(p.from <= p.to && p.to <= size);
        piece.resize(static_cast<size_t>(p.to - p.from));
        Require(source.ReadAt(p.from, piece, &error));
        copied += p.header.size() + piece.size();
    }
    Require(copied == archiveEnd);
    return 0;
}
