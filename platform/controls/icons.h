// Icons and cursors: LoadIcon makes a picture of an ICONDEF (a program's icon resource or one of
// the standard icons) and hands out a small handle for it; DrawIcon draws it through GDI.
// Cursors are only recorded: the screens show the host's own pointer.
#pragma once

#include <windows.h>

#include "platform/gfx/bitmap.h"

namespace platform::controls {

// The sixteen colours an ICONDEF's digits '0'..'9', 'A'..'F' name, in the order of the VGA's
// palette: black, blue, green, cyan, red, magenta, brown, light grey, dark grey, light blue,
// light green, light cyan, light red, light magenta, yellow, white (Windows 3.1's values:
// dark colours at 0x80, light grey 0xC0C0C0).
gfx::Color IconColor(int digit);

// A picture of an ICONDEF: the colours of its digits, transparent where a row has a blank (or
// any other character, or is shorter than the width).
gfx::Bitmap PictureOfIcon(const ICONDEF& icon);

// The picture of a standard icon (IDI_* number), or null.
const ICONDEF* StandardIconPicture(int id);

// The picture behind an icon handle, or null for a handle LoadIcon did not make.
const gfx::Bitmap* IconBitmap(HICON icon);

// The cursor last set with SetCursor (0 at start).
HCURSOR CurrentCursor();

}  // namespace platform::controls
