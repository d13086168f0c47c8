/*
 * Keeps the DCs and drawing objects in two handle tables and turns a DC into a painter for the
 * drawing calls. Each DC holds handles to its pen, brush and font, and each object counts the DCs
 * that hold it; add_dc, select and remove_dc keep those counts in step. Stock objects and their
 * faces are made on first use and then kept. Change a DC's selection only through select, or the
 * counts that DeleteObject relies on go wrong.
 */
#include "platform/gdi/gdi_state.h"

#include "platform/gfx/font_database.h"

namespace platform::gdi {

GdiState& GdiState::the() {
    static GdiState state;
    return state;
}

HDC GdiState::add_dc(DeviceContext dc) {
    const uintptr_t handle = dcs_.add(std::move(dc));
    if (handle == 0) return nullptr;
    HDC result = reinterpret_cast<HDC>(handle);
    // Looks the DC up again because the parameter was moved into the table. The defaults go in
    // only now, so a full table leaves no selection counted.
    select_defaults(*this->dc(result));
    return result;
}

void GdiState::remove_dc(HDC handle) {
    DeviceContext* dc = this->dc(handle);
    if (!dc) return;
    // Gives back the DC's selections first; otherwise its objects would stay undeletable after the
    // DC is gone.
    for (HGDIOBJ selected : {dc->pen, dc->brush, dc->font})
        if (GdiObject* object = this->object(selected)) --object->selections;
    dcs_.remove(reinterpret_cast<uintptr_t>(handle));
    // Runs after the removal, so the observer can no longer look the handle up.
    if (retired_observer_) retired_observer_(handle);
}

HGDIOBJ GdiState::add_object(GdiObject object) {
    return reinterpret_cast<HGDIOBJ>(objects_.add(std::move(object)));
}

// Checks neither the stock flag nor the selections; DeleteObject does that before calling.
bool GdiState::remove_object(HGDIOBJ handle) {
    if (!objects_.remove(reinterpret_cast<uintptr_t>(handle))) return false;
    if (retired_observer_) retired_observer_(handle);
    return true;
}

HGDIOBJ GdiState::stock(int index) {
    // The range check also keeps the index inside stock_.
    if (index < 0 || index > SYSTEM_FIXED_FONT || index == 9 || index == 15) return nullptr;
    if (stock_[index]) return stock_[index];
    GdiObject object;
    object.stock = true;
    object.stock_index = index;
    // A new GdiObject is a black brush with a one-pixel pen width, so the cases set only what
    // differs.
    switch (index) {
        case WHITE_BRUSH: object.color = RGB(255, 255, 255); break;
        case LTGRAY_BRUSH: object.color = RGB(192, 192, 192); break;
        case GRAY_BRUSH: object.color = RGB(128, 128, 128); break;
        case DKGRAY_BRUSH: object.color = RGB(64, 64, 64); break;
        case BLACK_BRUSH: object.color = RGB(0, 0, 0); break;
        case NULL_BRUSH: object.hollow = true; break;
        case WHITE_PEN:
            object.kind = GdiObject::Kind::Pen;
            object.color = RGB(255, 255, 255);
            break;
        case BLACK_PEN: object.kind = GdiObject::Kind::Pen; break;
        case NULL_PEN:
            object.kind = GdiObject::Kind::Pen;
            object.hollow = true;
            break;
        default:  // the fonts
            object.kind = GdiObject::Kind::Font;
            object.font_weight = (index == SYSTEM_FONT || index == DEVICE_DEFAULT_FONT) ? FW_BOLD : FW_NORMAL;
            if (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT)
                object.font_family = gfx::FontFamily::Mono;
            break;
    }
    // If the table is full this stores null, and the next call tries again.
    stock_[index] = add_object(std::move(object));
    return stock_[index];
}

void GdiState::select_defaults(DeviceContext& dc) {
    for (int index : {BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT}) {
        HGDIOBJ handle = stock(index);
        if (GdiObject* object = this->object(handle)) select(dc, handle, *object);
    }
}

// Brush is the slot for whatever is neither pen nor font. Selecting the current object again
// leaves the counts alone, and a new DC's null slot has no old object to count down.
HGDIOBJ GdiState::select(DeviceContext& dc, HGDIOBJ handle, GdiObject& object) {
    HGDIOBJ* slot = &dc.brush;
    if (object.kind == GdiObject::Kind::Pen) slot = &dc.pen;
    if (object.kind == GdiObject::Kind::Font) slot = &dc.font;
    HGDIOBJ previous = *slot;
    if (previous == handle) return previous;
    if (GdiObject* old = this->object(previous)) --old->selections;
    ++object.selections;
    *slot = handle;
    return previous;
}

// Fonts from CreateFont already have a face; the switch serves stock fonts, whose face is then
// cached in the object.
const gfx::Font& GdiState::font_of(GdiObject& object) {
    if (!object.font) {
        auto& fonts = gfx::FontDatabase::the();
        switch (object.stock_index) {
            case OEM_FIXED_FONT:
            case ANSI_FIXED_FONT:
            case SYSTEM_FIXED_FONT:
                // The fixed system font of VGA: 8 pixels wide in a 16-pixel cell.
                object.font = fonts.load(gfx::FontFamily::Mono, false, false, gfx::FontDatabase::kSystemPixelSize,
                                         gfx::FontDatabase::kSystemCellHeight);
                break;
            case ANSI_VAR_FONT:  // MS Sans Serif 8 point
                // 8 points at 96 dots per inch is 8 * 96 / 72 = 10.67, rounded to 11; the minus
                // sign asks for character height, not cell height.
                object.font = fonts.resolve({"MS Sans Serif", -11, FW_NORMAL, false});
                break;
            default: object.font = fonts.system_font(); break;
        }
    }
    return *object.font;
}

const gfx::Font& GdiState::font_of(DeviceContext& dc) {
    GdiObject* object = this->object(dc.font);
    if (!object) object = this->object(stock(SYSTEM_FONT));
    return font_of(*object);
}

std::optional<gfx::Painter> PainterFor(const DeviceContext& dc) {
    if (!dc.target) return std::nullopt;
    gfx::Painter painter(*dc.target);
    // With origin (100, 50) and viewport (-10, 0), logical (0, 0) lands on (90, 50).
    painter.set_origin({dc.origin.x + dc.viewport.x, dc.origin.y + dc.viewport.y});
    gfx::Rect clip = dc.clip;
    // Only the origin is added: IntersectClipRect has already applied the viewport, and adding it
    // again would shift the clip twice.
    if (dc.extra_clip) clip = clip.intersected(dc.extra_clip->translated(dc.origin.x, dc.origin.y));
    painter.set_clip(clip);
    return painter;
}

// Takes origin and clip from PainterFor so that the result agrees with what drawing touches.
gfx::Rect VisibleRect(const DeviceContext& dc, const gfx::Rect& logical) {
    auto painter = PainterFor(dc);
    if (!painter) return {};
    return logical.translated(painter->origin().x, painter->origin().y).intersected(painter->clip());
}

}  // namespace platform::gdi
