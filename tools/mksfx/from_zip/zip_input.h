// ZIP archives made by other tools (Info-ZIP zip, 7-Zip, ...) as input of --from-zip: the parser
// reads them through a ByteSource (a file, or memory for the fuzzer), checks every count, size
// and offset against the source before it uses it, and keeps only the headers in memory; the
// members' data is copied from the source when the output is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mksfx/files/byte_source.h"
#include "mksfx/format/zip_records.h"
#include "mksfx/from_zip/zip_names.h"

namespace mksfx {

// The headers of an archive are held while its members are copied; more than this is refused.
constexpr uint64_t kHeldHeadersMax = uint64_t{32} << 20;

// One member of the input: its central directory entry and where its local header and data are.
struct InputMember {
    CentralHeader central;
    InputName name;
    uint64_t localOffset = 0;  // in the source
    uint64_t dataOffset = 0;
    LocalHeader local;
};

struct InputZip {
    uint64_t zipStart = 0;        // where offset 0 of the archive lies in the source
    uint64_t directoryStart = 0;  // source position of the central directory
    EndRecord end;
    std::vector<InputMember> members;
    std::vector<size_t> fileOrder;  // indices into members, in the order of their local headers
};

// Reads and checks the archive; `name` names it in messages.
bool LoadZip(const ByteSource& source, const std::string& name, InputZip* zip, std::string* error);

// The headers as the extractor reads them (names in CP850, sizes in the local header); a
// warning goes to stderr unless quiet.
void RewriteHeaders(InputMember* member, bool quiet);

// A single-file output: every member's local header as rewritten, followed by the input's bytes
// from its data up to the next local header. Sets the members' new local header offsets and
// gives the archive's size; fails when it would exceed what the extractor can address.
struct CopyPiece {
    Bytes header;               // a rewritten local header, or empty
    uint64_t from = 0, to = 0;  // then these bytes of the source
};
bool LayOutCopy(InputZip& zip, uint64_t base, std::vector<CopyPiece>* pieces, uint64_t* archiveEnd,
                Bytes* directory, Bytes* endRecord, std::string* error);

}  // namespace mksfx
