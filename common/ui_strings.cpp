// The wizard's texts. The bytes above 0x7F are code page 1252 (the escapes keep the source
// file plain ASCII): \xE4 ä, \xF6 ö, \xFC ü, \xDF ß.
#include "common/ui_strings.h"

const char* const UiStrings[kUiStringCount] = {
    /*  0 */ "Klicken Sie 'Weiter' um den Zielordner auszuw\xE4hlen",
    /*  1 */ "Klicken Sie 'Weiter' um die Dateien vom Archiv zu entpacken.",
    /*  2 */ "Zielordner",
    /*  3 */ "Das Archiv wird in den folgenden Ordner entpackt:",
    /*  4 */ "Wenn das Archiv in einen anderen Ordner entpackt werden soll als",
    /*  5 */ "angezeigt wird, geben Sie den neuen Ordner und ganzen Pfad an.",
    /*  6 */ "Dateien werden entpackt",
    /*  7 */ "Bitte warten Sie w\xE4hrend die Dateien entpackt werden.",
    /*  8 */ "",
    /*  9 */ " Kopieren Abgebrochen",
    /* 10 */ " Kopiert: %s",
    /* 11 */
    "Ein Fehler trat im Entpacken von %s auf (diese Datei wird vieleicht gerade "
    "verwendet).  Nochmals versuchen die Datei zu kopieren?",
    /* 12 */ "Entpackungs Fehler",
    /* 13 */ kProgramName,
    /* 14 */ "Entpacken Fertig",
    /* 15 */ "Die Datein wurden erfolgreich vom Archiv entpackt.",
    /* 16 */ "W\xE4hlen Sie 'Fertig' um das Archiv zu schliessen und weiterzumachen.",
    /* 17 */ "Morvane Selbstentpacker - Version 1.0",
};
