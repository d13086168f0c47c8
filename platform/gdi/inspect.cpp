/*
 * Hands out the face behind a DC or font handle as a shared pointer, so it stays usable after the
 * font is deleted.
 */
#include "platform/gdi/inspect.h"

#include "platform/gdi/gdi_state.h"

namespace platform::gdi {

std::shared_ptr<const gfx::Font> FontOf(HDC handle) {
    GdiState& state = GdiState::the();
    DeviceContext* dc = state.dc(handle);
    if (!dc) return nullptr;
    return FontOfObject(dc->font ? dc->font : state.stock(SYSTEM_FONT));
}

std::shared_ptr<const gfx::Font> FontOfObject(HFONT handle) {
    GdiState& state = GdiState::the();
    GdiObject* object = state.object(handle);
    if (!object || object->kind != GdiObject::Kind::Font) return nullptr;
    // Called for its effect: a stock font has no face until this resolves it.
    state.font_of(*object);
    return object->font;
}

}  // namespace platform::gdi
