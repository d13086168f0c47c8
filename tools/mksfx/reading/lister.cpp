// ListArchive: the settings and the member table of an archive (or its member names alone, or a
// JSON document of it), and what is wrong with it.
#include <cstdarg>
#include <cstdio>
#include <ostream>

#include "mksfx/format/codepage.h"
#include "mksfx/format/member_names.h"
#include "mksfx/format/zip_records.h"
#include "mksfx/reading/archive_reader.h"
#include "mksfx/reading/listing.h"

namespace mksfx {
namespace {

// GCC takes this attribute on a declaration but not behind the declarator of a definition, hence
// the separate line. It has the compiler check the arguments against the format.
std::string Row(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Row(const char* format, ...) {
    // vsnprintf cuts a row at 511 characters and still ends it with a zero. Names and paths can be
    // longer, so callers stream them behind the row instead of passing them through here.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

void PrintIntro(std::ostream& out, const std::string& intro) {
    out << "Intro:";
    if (intro.empty()) {
        out << "\n";
        return;
    }
    out << "\n";
    size_t start = 0;
    // Splits at CR LF: "A\r\nB" gives end 1 and prints A, then goes on at 3 and prints B. For the
    // last line end is npos, and substr cuts the oversized count to what is left. Text that ends
    // in CR LF shows one more, empty line.
    while (true) {
        const size_t end = intro.find("\r\n", start);
        out << "  | " << Printable(intro.substr(start, end - start)) << "\n";
        if (end == std::string::npos) break;
        start = end + 2;
    }
}

// The flags behind a member's name in the table.
std::string NameFlags(const NameCheck& check) {
    std::string flags;
    if (!check.refusal.empty()) flags += "  [refused on extraction: " + check.refusal + "]";
    for (const std::string& warning : check.warnings) flags += "  [warning: " + warning + "]";
    return flags;
}

// A volume's more-volumes byte in words: 1 says another volume follows, 0 that it is the last.
std::string MoreToCome(uint8_t byte) {
    if (byte == 0) return "no";
    if (byte == 1) return "yes";
    // Any other nonzero byte counts as yes too, with its value shown: 7 gives "yes (byte 7)".
    return "yes (byte " + std::to_string(byte) + ")";
}

void PrintVolumes(std::ostream& out, const ArchiveContents& contents) {
    out << "Volumes:            " << contents.volumes.size() << "\n";
    out << "  Volume        Bytes  More follow  Member carried over  File\n";
    for (const VolumeInfo& volume : contents.volumes) {
        // The compressed size of the member whose data run on into this volume from the one
        // before; the first volume has no such field.
        std::string carried = "-";
        if (volume.number > 1)
            carried =
                volume.carriedSize == 0 ? "none" : std::to_string(volume.carriedSize) + " bytes";
        // The strings behind both c_str() calls live until the whole statement ends, so the
        // pointers stay valid while Row formats them.
        out << Row("  %6u  %11llu  %-11s  %-19s  ", volume.number,
                   static_cast<unsigned long long>(volume.size),
                   MoreToCome(volume.moreVolumes).c_str(), carried.c_str())
            << Printable(volume.path) << "\n";
    }
}

void PrintTable(std::ostream& out, const std::string& path, const ArchiveContents& contents,
                const Inspection& inspection, const std::vector<ListedMember>& members) {
    const bool spanned = contents.spannedByte != 0;
    out << "Archive:            " << Printable(path) << "\n";
    out << "Confirm overwrite:  " << (contents.confirmOverwriteByte ? "yes" : "no") << "\n";
    out << "Spanned:            " << (spanned ? "yes" : "no") << "\n";
    out << "Default folder:     " << Printable(contents.settings.defaultFolder) << "\n";
    out << "Run after:          " << Printable(contents.settings.runAfter) << "\n";
    out << "Title:              " << Printable(contents.settings.title) << "\n";
    PrintIntro(out, contents.settings.intro);
    // A single-file archive shows neither the volume table nor the note on the directory; the JSON
    // form gives directoryConfirmed for both kinds.
    if (spanned) {
        PrintVolumes(out, contents);
        if (!inspection.directoryConfirmed) {
            out << "Members:            rebuilt from the local headers (no sound central directory "
                   "at the end of the set)\n";
        }
    }
    out << "\n";
    out << "    Length  Compressed  Method   Encrypted  Attr   Date        Time      Name\n";
    out << "----------  ----------  -------  ---------  -----  ----------  --------  ----\n";
    uint64_t length = 0, compressed = 0;
    for (const ListedMember& listed : members) {
        const ParsedMember& m = *listed.member;
        // AttributeLetters gives five characters for every byte, so its column lines up without a
        // width in the format.
        out << Row("%10u  %10u  %-7s  %-9s  %s  %s  ", m.uncompressedSize, m.compressedSize,
                   ListedMethod(m.method).c_str(), m.encrypted ? "yes" : "no",
                   AttributeLetters(m.attributes).c_str(),
                   DosDateTime(m.dosDate, m.dosTime, "  ").c_str())
            << Printable(listed.name) << NameFlags(listed.check) << "\n";
        length += m.uncompressedSize;
        compressed += m.compressedSize;
    }
    out << "----------  ----------\n";
    out << Row("%10llu  %10llu  %zu members\n", static_cast<unsigned long long>(length),
               static_cast<unsigned long long>(compressed), members.size());
}

// Returns true only when no problem was found. A false result does not mean that nothing was
// printed: a damaged archive is still listed as far as it could be read.
bool List(ArchiveSource& source, std::ostream& out, std::vector<std::string>* problems,
          ListFormat format) {
    problems->clear();
    ParseOptions options;
    // The listing is made from header fields and names, so it does not ask for the members' data.
    options.readData = false;
    ArchiveContents contents;
    const Inspection inspection = InspectArchive(source, options, &contents);
    // Without settings there is nothing to show: `out` stays untouched and the damage is the one
    // problem reported.
    if (!inspection.settingsRead) {
        problems->push_back(inspection.damage);
        return false;
    }
    if (!inspection.damage.empty()) problems->push_back(inspection.damage);
    const std::string& path = source.FirstName();
    std::vector<ListedMember> members;
    for (const ParsedMember& m : contents.members) {
        ListedMember listed;
        // Points into contents.members, which must not grow or move until the printing below is
        // done.
        listed.member = &m;
        // The name as the extractor will write it, which a UTF-8 name's field may change.
        listed.name =
            m.extractedName == m.rawName ? m.name : ToUtf8(m.extractedName, CodePage::kCp850);
        // The check takes the name in the extractor's own bytes, not the UTF-8 text made for
        // display. A refusal becomes a problem and so turns the result false; a warning is just
        // shown with the member.
        listed.check = CheckMemberName(m.extractedName);
        if (!listed.check.refusal.empty()) {
            problems->push_back(path + ": member '" + Printable(listed.name) +
                                "' would be refused on extraction: " + listed.check.refusal);
        }
        members.push_back(std::move(listed));
    }
    // Printing waits until the loop is done because the JSON document includes the finished
    // problem list.
    switch (format) {
        case ListFormat::Table:
            PrintTable(out, path, contents, inspection, members);
            break;
        case ListFormat::Names:
            for (const ListedMember& listed : members) out << Printable(listed.name) << "\n";
            break;
        case ListFormat::Json:
            PrintJson(out, path, contents, inspection.directoryConfirmed, members, *problems);
            break;
    }
    return problems->empty();
}

}  // namespace

std::string ListedMethod(uint16_t method) {
    if (method == kMethodStored) return "stored";
    if (method == kMethodDeflate) return "deflate";
    return "method" + std::to_string(method);
}

std::string AttributeLetters(uint8_t attributes) {
    // Bits are tested in the order R, H, S, D, A, so 0x21 gives "R---A". Bit 0x08, the volume
    // label in MS-DOS, has no letter: 0x08 alone gives "-----".
    std::string letters;
    letters += (attributes & 0x01) ? 'R' : '-';
    letters += (attributes & 0x02) ? 'H' : '-';
    letters += (attributes & 0x04) ? 'S' : '-';
    letters += (attributes & 0x10) ? 'D' : '-';
    letters += (attributes & 0x20) ? 'A' : '-';
    return letters;
}

std::string DosDateTime(uint16_t date, uint16_t time, const char* between) {
    // The date packs the years since 1980 in 7 bits, the month in 4 and the day in 5; the time
    // packs hours in 5, minutes in 6 and half seconds in 5. Date 0x279F is 19, 12, 31, or
    // 1999-12-31; time 0xBF7D is 23, 59, 29, or 23:59:58. Nothing is range-checked, so a zero date
    // prints as 1980-00-00.
    return Row("%04u-%02u-%02u%s%02u:%02u:%02u", (date >> 9) + 1980u, (date >> 5) & 15u, date & 31u,
               between, time >> 11, (time >> 5) & 63u, (time & 31u) * 2);
}

bool ListArchive(const std::string& path, std::ostream& out, std::vector<std::string>* problems,
                 ListFormat format) {
    // The temporary source lives until the full expression ends, which is after List has returned.
    return List(*FileArchiveSource(path), out, problems, format);
}

bool ListArchive(std::span<const MemoryVolume> volumes, std::ostream& out,
                 std::vector<std::string>* problems, ListFormat format) {
    return List(*MemoryArchiveSource(volumes), out, problems, format);
}

}  // namespace mksfx
