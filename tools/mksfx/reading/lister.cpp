// ListArchive: the settings and the member table of an archive, and what is wrong with it.
#include <cstdarg>
#include <cstdio>
#include <ostream>

#include "mksfx/format/codepage.h"
#include "mksfx/format/member_names.h"
#include "mksfx/format/zip_records.h"
#include "mksfx/reading/archive_reader.h"

namespace mksfx {
namespace {

std::string Row(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Row(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

std::string AttributeLetters(uint8_t attributes) {
    std::string letters;
    letters += (attributes & 0x01) ? 'R' : '-';
    letters += (attributes & 0x02) ? 'H' : '-';
    letters += (attributes & 0x04) ? 'S' : '-';
    letters += (attributes & 0x10) ? 'D' : '-';
    letters += (attributes & 0x20) ? 'A' : '-';
    return letters;
}

std::string MethodName(uint16_t method) {
    if (method == kMethodStored) return "stored";
    if (method == kMethodDeflate) return "deflate";
    return "method" + std::to_string(method);
}

void PrintIntro(std::ostream& out, const std::string& intro) {
    out << "Intro:";
    if (intro.empty()) {
        out << "\n";
        return;
    }
    out << "\n";
    size_t start = 0;
    while (true) {
        const size_t end = intro.find("\r\n", start);
        out << "  | " << Printable(intro.substr(start, end - start)) << "\n";
        if (end == std::string::npos) break;
        start = end + 2;
    }
}

// The flags behind a member's name in the table; refusals also go to *problems.
std::string NameFlags(const std::string& archive, const ParsedMember& m,
                      const std::string& printable, std::vector<std::string>* problems) {
    const NameCheck check = CheckMemberName(m.extractedName);
    std::string flags;
    if (!check.refusal.empty()) {
        flags += "  [refused on extraction: " + check.refusal + "]";
        problems->push_back(archive + ": member '" + printable +
                            "' would be refused on extraction: " + check.refusal);
    }
    for (const std::string& warning : check.warnings) flags += "  [warning: " + warning + "]";
    return flags;
}

bool List(ArchiveSource& source, std::ostream& out, std::vector<std::string>* problems) {
    problems->clear();
    ParseOptions options;
    options.readData = false;
    ArchiveContents contents;
    const Inspection inspection = InspectArchive(source, options, &contents);
    if (!inspection.settingsRead) {
        problems->push_back(inspection.damage);
        return false;
    }
    if (!inspection.damage.empty()) problems->push_back(inspection.damage);
    const std::string& path = source.FirstName();
    const bool spanned = contents.spannedByte != 0;
    out << "Archive:            " << Printable(path) << "\n";
    out << "Confirm overwrite:  " << (contents.confirmOverwriteByte ? "yes" : "no") << "\n";
    out << "Spanned:            " << (spanned ? "yes" : "no") << "\n";
    out << "Default folder:     " << Printable(contents.settings.defaultFolder) << "\n";
    out << "Run after:          " << Printable(contents.settings.runAfter) << "\n";
    out << "Title:              " << Printable(contents.settings.title) << "\n";
    PrintIntro(out, contents.settings.intro);
    if (spanned) {
        out << "Volumes:            " << contents.volumes.size() << "\n";
        for (const VolumeInfo& volume : contents.volumes) {
            out << Row("  %5u  more=%u  carried=%-10u %10llu bytes  ", volume.number,
                       volume.moreVolumes, volume.carriedSize,
                       static_cast<unsigned long long>(volume.size))
                << Printable(volume.path) << "\n";
        }
        if (!inspection.directoryConfirmed) {
            out << "Members:            rebuilt from the local headers (no sound central directory "
                   "at the end of "
                   "the set)\n";
        }
    }
    out << "\n";
    out << "    Length  Compressed  Method   Encrypted  Attr   Date        Time      Name\n";
    out << "----------  ----------  -------  ---------  -----  ----------  --------  ----\n";
    uint64_t length = 0, compressed = 0;
    for (const ParsedMember& m : contents.members) {
        // The name as the extractor will write it, which a UTF-8 name's field may change.
        const std::string shown = Printable(
            m.extractedName == m.rawName ? m.name : ToUtf8(m.extractedName, CodePage::kCp850));
        out << Row("%10u  %10u  %-7s  %-9s  %s  %04u-%02u-%02u  %02u:%02u:%02u  ",
                   m.uncompressedSize, m.compressedSize, MethodName(m.method).c_str(),
                   m.encrypted ? "yes" : "no", AttributeLetters(m.attributes).c_str(),
                   (m.dosDate >> 9) + 1980u, (m.dosDate >> 5) & 15u, m.dosDate & 31u,
                   m.dosTime >> 11, (m.dosTime >> 5) & 63u, (m.dosTime & 31u) * 2)
            << shown << NameFlags(path, m, shown, problems) << "\n";
        length += m.uncompressedSize;
        compressed += m.compressedSize;
    }
    out << "----------  ----------\n";
    out << Row("%10llu  %10llu  %zu members\n", static_cast<unsigned long long>(length),
               static_cast<unsigned long long>(compressed), contents.members.size());
    return problems->empty();
}

}  // namespace

bool ListArchive(const std::string& path, std::ostream& out, std::vector<std::string>* problems) {
    return List(*FileArchiveSource(path), out, problems);
}

bool ListArchive(std::span<const MemoryVolume> volumes, std::ostream& out,
                 std::vector<std::string>* problems) {
    return List(*MemoryArchiveSource(volumes), out, problems);
}

}  // namespace mksfx
