// mksfx --list --json: the archive as one JSON document, for scripts.
#include <cstdio>

#include "mksfx/reading/listing.h"
#include "platform/codepages/code_pages.h"

namespace mksfx {
namespace {

namespace codepages = platform::codepages;

// A JSON string of UTF-8 text. Controls (C0, DEL and C1) are escaped; a byte that is not UTF-8
// becomes U+FFFD, since JSON holds Unicode text only.
std::string Quoted(std::string_view utf8) {
    std::string out = "\"";
    for (size_t at = 0; at < utf8.size();) {
        const size_t start = at;
        // NextCodePoint moves `at` past the character it decodes. That is the loop's sole
        // progress, and start..at then spans the bytes the character took in the input.
        const char32_t c = codepages::NextCodePoint(utf8, at);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else if (codepages::IsEscapedByte(c)) {
            out += "\\ufffd";
        } else {
            // Other characters keep their own UTF-8 bytes; JSON needs no escape for text beyond
            // ASCII.
            out.append(utf8, start, at - start);
        }
    }
    return out + "\"";
}

const char* Boolean(bool value) {
    return value ? "true" : "false";
}

void PrintSettings(std::ostream& out, const ArchiveContents& contents) {
    const Settings& s = contents.settings;
    // A nonzero byte counts as true whatever its value. The block ends in a comma, so another key
    // has to follow it; PrintJson writes the volumes next.
    out << "  \"settings\": {\n"
        << "    \"confirmOverwrite\": " << Boolean(contents.confirmOverwriteByte != 0) << ",\n"
        << "    \"spanned\": " << Boolean(contents.spannedByte != 0) << ",\n"
        << "    \"defaultFolder\": " << Quoted(s.defaultFolder) << ",\n"
        << "    \"runAfter\": " << Quoted(s.runAfter) << ",\n"
        << "    \"title\": " << Quoted(s.title) << ",\n"
        << "    \"intro\": " << Quoted(s.intro) << "\n"
        << "  },\n";
}

void PrintVolumes(std::ostream& out, const ArchiveContents& contents) {
    out << "  \"volumes\": [";
    for (size_t i = 0; i < contents.volumes.size(); ++i) {
        const VolumeInfo& v = contents.volumes[i];
        // The separator goes before each element, not behind it, since JSON allows no comma after
        // the last one.
        out << (i == 0 ? "\n" : ",\n") << "    {\"number\": " << v.number
            << ", \"file\": " << Quoted(v.path) << ", \"size\": " << v.size
            << ", \"moreVolumes\": " << Boolean(v.moreVolumes != 0)
            << ", \"carriedSize\": " << v.carriedSize << "}";
    }
    // An empty list closes on the line that opened it, as "[]".
    out << (contents.volumes.empty() ? "],\n" : "\n  ],\n");
}

void PrintMember(std::ostream& out, const ListedMember& listed) {
    const ParsedMember& m = *listed.member;
    // Eight hex digits and the closing zero.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", m.crc32);
    // The CRC-32 goes out as a string with its leading zeros, so 0xABC reads "00000abc". Method,
    // attributes and time skip Quoted because their functions yield nothing that JSON would need
    // escaped.
    out << "    {\"name\": " << Quoted(listed.name) << ", \"size\": " << m.uncompressedSize
        << ", \"compressedSize\": " << m.compressedSize << ", \"method\": \""
        << ListedMethod(m.method) << "\", \"encrypted\": " << Boolean(m.encrypted)
        << ", \"folder\": " << Boolean(m.folder) << ", \"attributes\": \""
        << AttributeLetters(m.attributes) << "\", \"modified\": \""
        << DosDateTime(m.dosDate, m.dosTime, "T") << "\", \"crc32\": \"" << crc
        << "\", \"volume\": " << m.volume << ", \"offset\": " << m.localHeaderOffset;
    // "refused" and "warnings" are left out when there is nothing to tell, so a script must take a
    // missing key as none.
    if (!listed.check.refusal.empty()) out << ", \"refused\": " << Quoted(listed.check.refusal);
    if (!listed.check.warnings.empty()) {
        out << ", \"warnings\": [";
        for (size_t i = 0; i < listed.check.warnings.size(); ++i)
            out << (i == 0 ? "" : ", ") << Quoted(listed.check.warnings[i]);
        out << "]";
    }
    out << "}";
}

}  // namespace

void PrintJson(std::ostream& out, const std::string& archive, const ArchiveContents& contents,
               bool directoryConfirmed, const std::vector<ListedMember>& members,
               const std::vector<std::string>& problems) {
    // Every key but the last writes its own trailing comma, so a key added behind "problems" needs
    // one put there first.
    out << "{\n  \"archive\": " << Quoted(archive) << ",\n";
    PrintSettings(out, contents);
    PrintVolumes(out, contents);
    out << "  \"members\": [";
    // The totals are summed while the members are printed, in 64 bits, because sizes of 32 bits
    // each can add up to more than 4 GiB.
    uint64_t size = 0, compressed = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n");
        PrintMember(out, members[i]);
        size += members[i].member->uncompressedSize;
        compressed += members[i].member->compressedSize;
    }
    out << (members.empty() ? "],\n" : "\n  ],\n");
    out << "  \"totals\": {\"members\": " << members.size() << ", \"size\": " << size
        << ", \"compressedSize\": " << compressed << "},\n";
    out << "  \"directoryConfirmed\": " << Boolean(directoryConfirmed) << ",\n";
    out << "  \"problems\": [";
    for (size_t i = 0; i < problems.size(); ++i) out << (i == 0 ? "" : ", ") << Quoted(problems[i]);
    out << "]\n}\n";
}

}  // namespace mksfx
