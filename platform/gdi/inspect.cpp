/*
 * Looks up the font behind a DC or font handle and returns its face as a shared pointer, which
 * keeps the face alive after the font object is deleted.
 */
#include "platform/gdi/inspect.h"

#include "platform/gdi/gdi_state.h"

namespace platform::gdi {

std::shared_ptr<const gfx::Font> FontOf(HDC handle) {
    GdiState& state = GdiState::The();
    DeviceContext* dc = state.FindDC(handle);
    if (!dc) return nullptr;
    return FontOfObject(dc->font ? dc->font : state.Stock(SYSTEM_FONT));
}

std::shared_ptr<const gfx::Font> FontOfObject(HFONT handle) {
    GdiState& state = GdiState::The();
    GdiObject* object = state.FindObject(handle);
    if (!object || object->kind != GdiObject::Kind::Font) return nullptr;
    // Called for its effect: a stock font has no face until this resolves it.
    state.FontOf(*object);
    return object->font;
}

}  // namespace platform::gdi
