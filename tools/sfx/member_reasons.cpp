/*
 * Turns a recorded fault code into an English clause. The question's text is tried first, since an
 * unreadable directory entry is known only by the number there; otherwise the code alone decides.
 */
#include "sfx/member_reasons.h"

#include "archive/member_messages.h"
#include "common/member_fault.h"
#include "sfx/format_fields.h"

namespace sfx {

// The first field is used unchecked, so kBadEntry must keep at least one conversion, and its first
// must be the entry's number.
std::string MemberFailureReason(int16_t fault, std::string_view question) {
    // A directory entry whose header could not be read has no name; the question numbers it.
    if (const auto fields = FormatFields(kBadEntry, question))
        return "entry " + (*fields)[0] + " of the archive's central directory is damaged";
    // The clauses have no capital and no full stop because MemberOutcomes puts them behind a name,
    // as "NAME: REASON".
    switch (fault) {
        case kFaultData:
            return "its data are damaged";
        // Both causes are named because a checksum that differs cannot tell them apart.
        case kFaultCrc:
            return "the extracted data do not match the archive's CRC-32 (a damaged archive or "
                   "a wrong password)";
        case kFaultTruncated:
            return "the archive ends before its data do";
        case kFaultCarry:
            return "a continuation volume gives a wrong size for it";
        case kFaultHeader:
            return "its entry in the archive is damaged";
        case kFaultName:
            return "its name leads out of the destination folder";
        case kFaultNameLength:
            return "its name is too long for the destination folder";
        case kFaultOverrun:
            return "its data give more bytes than its entry says (a damaged archive)";
        case kFaultTooLarge:
            return "it would grow past the 2 GiB a member may hold (a damaged archive)";
        case kFaultOverlap:
            return "its data lie inside another member's (a damaged or hostile archive)";
        case kFaultFileInPlace:
            return "a file stands in the folder's place and is kept";
        case kFaultPathBlocked:
            return "a folder on its path is a file";
        // A code without a case ends here too, so a new fault needs its own case or it is told as
        // a write failure.
        default:  // kFaultWrite, or a failure no part recorded
            return "it could not be written (the file may be in use, or the disk full)";
    }
}

}  // namespace sfx
