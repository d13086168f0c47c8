// What GDI has realized behind a handle, for the layer's own parts and for tests (Windows has
// no call for it): the face a font resolved to.
#pragma once

#include <memory>

#include <windows.h>

#include "platform/gfx/font.h"

namespace platform::gdi {

// The face of the font selected into dc, or null for a bad DC.
std::shared_ptr<const gfx::Font> FontOf(HDC dc);
// The face of a font object, or null when the handle names no font.
std::shared_ptr<const gfx::Font> FontOfObject(HFONT font);

}  // namespace platform::gdi
