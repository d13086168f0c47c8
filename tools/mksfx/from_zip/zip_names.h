// Member names of ZIP input: which of them are UTF-8, and their form in code page 850, the only
// one the extractor reads.
#pragma once

#include <string>

#include "mksfx/format/zip_records.h"

namespace mksfx {

struct InputName {
    std::string name;        // as it is stored for the extractor: CP850
    std::string display;     // UTF-8, for messages
    bool converted = false;  // the input name was UTF-8 and has been converted
};

// Finds the encoding of a central directory entry's name and gives its CP850 form. A name is
// UTF-8 when
//   - an Info-ZIP Unicode Path field (version 1) carries the CRC-32 of the stored name: the
//     field's name is used in its place;
//   - general-purpose flag bit 11 is set;
//   - it comes from a host other than MS-DOS and is well-formed UTF-8 beyond ASCII: Info-ZIP zip
//     on Unix stores the bytes it finds, without flag or field, when it does not recognise the
//     locale as UTF-8 (as with C.UTF-8).
// Every other name is taken as the CP437/CP850 bytes that MS-DOS tools wrote. Fails, with
// *error naming the member and the character, when a UTF-8 name has no form in CP850.
bool ConvertInputName(const CentralHeader& central, InputName* out, std::string* error);

}  // namespace mksfx
