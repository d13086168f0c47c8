// The member error texts. The bytes above 0x7F are code page 1252: \xE4 ä, \xF6 ö, \xFC ü,
// \xDF ß. The member's path comes in the Windows character set; the archive's name, held in the
// OEM set, is turned into it here.
#include "archive/member_messages.h"

#include <stdio.h>
#include <windows.h>

#include "archive/volumes.h"
#include "common/member_fault.h"
#include "common/globals.h"
#include "common/ui_strings.h"

namespace {

constexpr const char* kNoRetry =
    "Die Datei %s kann nicht nochmals entpackt werden: ihre Daten beginnen auf einem "
    "fr\xFC"
    "heren Datentr\xE4"
    "ger des Archivs %s.";

/* What is wrong with the member, as the error question says it. */
const char* FaultReason(int16_t fault) {
    switch (fault) {
        case kFaultCrc:
            return "die entpackten Daten stimmen nicht mit der Pr\xFC"
                   "fsumme im Archiv "
                   "\xFC"
                   "berein (besch\xE4"
                   "digtes Archiv oder falsches Kennwort)";
        case kFaultTruncated:
            return "das Archiv endet vor dem Ende ihrer Daten";
        case kFaultCarry:
            return "ein Folgedatentr\xE4"
                   "ger gibt f\xFC"
                   "r sie eine falsche Gr\xF6\xDF"
                   "e an";
        case kFaultHeader:
            return "ihr Eintrag im Archiv ist besch\xE4"
                   "digt";
        case kFaultName:
            return "ihr Name f\xFC"
                   "hrt aus dem Zielordner hinaus";
        case kFaultNameLength:
            return "ihr Name ist f\xFC"
                   "r den Zielordner zu lang";
        case kFaultOverrun:
            return "entpackt ist sie l\xE4"
                   "nger, als ihr Eintrag im Archiv angibt (besch\xE4"
                   "digtes Archiv)";
        case kFaultTooLarge:
            return "sie w\xE4"
                   "re gr\xF6\xDF"
                   "er als die 2 GB, die der Selbstentpacker schreiben kann "
                   "(besch\xE4"
                   "digtes Archiv)";
        case kFaultFileInPlace:
            return "an ihrer Stelle steht eine Datei, die nicht ersetzt wird";
        case kFaultPathBlocked:
            return "ein Ordner auf ihrem Weg ist eine Datei";
        case kFaultOverlap:
            return "ihre Daten geh\xF6"
                   "ren schon zu einem anderen Eintrag des Archivs (besch\xE4"
                   "digtes Archiv)";
        default:
            return "ihre Daten sind besch\xE4"
                   "digt";
    }
}

/* The archive's name as the user knows it: the first volume's file name. */
void ShownArchive(char* shown) {
    OemToAnsi(FileNamePart(archivePath), shown);
}

}  // namespace

void FormatMemberError(char* text, const char* shownPath) {
    if (memberFault == kFaultWrite || memberFault == kFaultNone) {
        snprintf(text, kMemberMessageSize, UiStrings[kTextMemberError], shownPath);
        return;
    }
    char archive[kPathSize];
    ShownArchive(archive);
    snprintf(text, kMemberMessageSize, kCannotExtract, shownPath, archive,
             FaultReason(memberFault));
}

void FormatEntryError(char* text, int32_t entry) {
    char archive[kPathSize];
    ShownArchive(archive);
    snprintf(text, kMemberMessageSize, kBadEntry, static_cast<long>(entry), archive);
}

void FormatDamagedArchive(char* text) {
    char archive[kPathSize];
    ShownArchive(archive);
    snprintf(text, kMemberMessageSize, kDamagedArchive, archive);
}

void FormatNoRetry(char* text, const char* shownPath) {
    char archive[kPathSize];
    ShownArchive(archive);
    snprintf(text, kMemberMessageSize, kNoRetry, shownPath, archive);
}
