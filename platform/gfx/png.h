// Writes a bitmap as a PNG file (8-bit RGB; alpha is dropped, as a screen shows none).
#pragma once

#include <string>

#include "platform/gfx/bitmap.h"

namespace platform::gfx {

// False when the file cannot be written (the reason is not kept).
bool WritePng(const Bitmap& bitmap, const std::string& path);

}  // namespace platform::gfx
