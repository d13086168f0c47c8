// A dialog template held in code (DLGTEMPLATEDEF) turned into the DLGTEMPLATE that Win32's
// DialogBoxIndirectParam takes.
#pragma once

#include <windows.h>

namespace platform::win32 {

// Room for the largest of the program's templates with ample spare.
constexpr int kTemplateWords = 4096;

// The template in memory: a DLGTEMPLATE and its items, DWORD-aligned as Win32 demands.
struct DialogTemplate {
    alignas(4) WORD words[kTemplateWords];
    int used;
};

// Lays the template out in *out; false when it does not fit. Texts are code page 1252 and
// become UTF-16 with the layer's table. Items get WS_CHILD | WS_VISIBLE, and the dialog
// DS_SETFONT when it names a face. A control text "#n" names icon n (for SS_ICON).
bool BuildDialogTemplate(const DLGTEMPLATEDEF& definition, DialogTemplate* out);

}  // namespace platform::win32
