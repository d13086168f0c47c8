// BuildFromZip: an existing ZIP archive (from Info-ZIP zip, 7-Zip, ...) behind the program.
#include <algorithm>
#include <iostream>

#include "mksfx/builder.h"
#include "mksfx/files/input_file.h"
#include "mksfx/format/run_after.h"
#include "mksfx/format/settings_block.h"
#include "mksfx/from_zip/zip_input.h"
#include "mksfx/writing/archive_writer.h"

namespace mksfx {
namespace {

// Single file: behind the settings, the pieces LayOutCopy gives, then the central directory and
// end record with the new offsets.
bool CopyZip(const Options& options, const std::string& outputPath, const ByteSource& source,
             InputZip& zip, std::string* error, std::vector<std::string>* volumes,
             BuildFault* fault) {
    Bytes start;
    *fault = BuildFault::kRefused;
    if (!BuildFirstVolumeStart(options, false, &start, error)) return false;

    std::vector<CopyPiece> pieces;
    uint64_t archiveEnd = 0;
    Bytes directory, endRecord;
    if (!LayOutCopy(zip, start.size(), &pieces, &archiveEnd, &directory, &endRecord, error))
        return false;
    VolumeWriter writer;
    if (options.failWritesAfter != 0) writer.FailWritesAfter(options.failWritesAfter);
    const auto failed = [&writer, fault] {
        *fault = writer.OutputFailed() ? BuildFault::kOutput : BuildFault::kInput;
        return false;
    };
    writer.ReplaceReadOnly(options.force);
    if (!writer.Open(outputPath, start, 0, error)) return failed();
    const auto write = [&writer](ByteView bytes, std::string* error) {
        return writer.WriteData(bytes, 0, error);
    };
    for (const CopyPiece& piece : pieces) {
        if (!write(piece.header, error) ||
            !ReadInPieces(source, piece.from, piece.to, write, error)) {
            return failed();
        }
    }
    if (!writer.WriteData(directory, 0, error) || !writer.WriteData(endRecord, 0, error) ||
        !writer.Commit(volumes, error)) {
        return failed();
    }
    if (!options.quiet) {
        std::cerr << "mksfx: wrote " << outputPath << ": " << zip.members.size()
                  << " members from the ZIP archive\n";
    }
    return true;
}

// Spanned: every member gets a new local header (attributes in the flag word's high byte, no
// data descriptor, and flag bit 3 only on encrypted members, for their check byte); its stored
// bytes are copied unchanged.
bool SpanZip(const Options& options, const std::string& outputPath, const ByteSource& source,
             const InputZip& zip, std::string* error, std::vector<std::string>* volumes,
             BuildFault* fault) {
    ArchiveWriter writer(options);
    const auto failed = [&writer, fault] {
        *fault = writer.OutputFailed() ? BuildFault::kOutput : BuildFault::kRefused;
        return false;
    };
    if (!writer.Begin(outputPath, error)) return failed();
    for (const InputMember& member : zip.members) {
        const CentralHeader& c = member.central;
        PreparedMember prepared;
        static_cast<EntryFields&>(prepared) = c;
        prepared.name = c.name;
        prepared.displayName = member.name.display;
        prepared.versionMadeBy = c.versionMadeBy;
        const uint16_t keep = (c.flags & kFlagEncrypted) ? 0xFF : (0xFF & ~kFlagDataDescriptor);
        prepared.flags = static_cast<uint16_t>(c.flags & keep);
        prepared.attributes = static_cast<uint8_t>(c.externalAttributes & 0xFF);
        if (!c.name.empty() && c.name.back() == '/') prepared.attributes |= kAttributeFolder;
        prepared.externalAttributes = c.externalAttributes;
        if (!writer.AddCopied(prepared, source, member.dataOffset, error)) return failed();
    }
    return writer.Finish(volumes, error) || failed();
}

}  // namespace

bool BuildFromZip(const Options& options, const std::string& outputPath, const std::string& zipPath,
                  std::string* error, std::vector<std::string>* volumes, BuildFault* fault) {
    BuildFault ignored = BuildFault::kNone;
    if (!fault) fault = &ignored;
    *fault = BuildFault::kRefused;
    if (!options.password.empty()) {
        *error =
            "a password cannot be added to an existing ZIP archive; its members are copied as they "
            "are";
        return false;
    }
    InputFile source;
    InputZip zip;
    if (!source.Open(zipPath, error)) {
        *fault = BuildFault::kInput;
        return false;
    }
    if (!LoadZip(source, zipPath, &zip, error)) return false;
    std::vector<std::string> names;
    for (const InputMember& member : zip.members) names.push_back(member.name.display);
    if (const std::string run = RunAfterFault(options.settings.runAfter, names);
        options.runAfterIsMember && !run.empty()) {
        *error = run;
        return false;
    }
    for (InputMember& member : zip.members) RewriteHeaders(&member, options.quiet);
    return options.spanSize == 0 ? CopyZip(options, outputPath, source, zip, error, volumes, fault)
                                 : SpanZip(options, outputPath, source, zip, error, volumes, fault);
}

}  // namespace mksfx
