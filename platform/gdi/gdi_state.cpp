/*
 * Keeps the device contexts and drawing objects in two handle tables, and turns a DC into a
 * painter with the right origin and clip. A DC refers to its pen, brush and font by handle, and
 * each object counts the DCs that have it selected, so selecting and removing must keep those
 * counts balanced. Stock objects and their fonts are made on first use and then kept. Because that
 * can add to the object table, a GdiObject pointer must be looked up after any call that may
 * create a stock object, not before.
 */
#include "platform/gdi/gdi_state.h"

#include "platform/gfx/font_database.h"

namespace platform::gdi {

// The one instance is built on the first call and shared by all GDI functions.
GdiState& GdiState::The() {
    static GdiState state;
    return state;
}

// Returns null when the table is full. Adding can move the DCs already stored, so pointers from
// earlier FindDC calls are no longer good.
HDC GdiState::AddDC(DeviceContext dc) {
    const uintptr_t handle = dcs_.Add(std::move(dc));
    if (handle == 0) return nullptr;
    HDC result = reinterpret_cast<HDC>(handle);
    // Works on the stored DC, since the parameter has been moved from.
    SelectDefaults(*this->FindDC(result));
    return result;
}

void GdiState::RemoveDC(HDC handle) {
    DeviceContext* dc = this->FindDC(handle);
    if (!dc) return;
    // Gives back the DC's selections first; otherwise DeleteObject would go on refusing these
    // objects for a DC that is gone.
    for (HGDIOBJ selected : {dc->pen, dc->brush, dc->font})
        if (GdiObject* object = this->FindObject(selected)) --object->selections;
    dcs_.Remove(reinterpret_cast<uintptr_t>(handle));
    // The observer runs after the removal, so looking up the handle from inside it finds nothing.
    if (retired_observer_) retired_observer_(handle);
}

HGDIOBJ GdiState::AddObject(GdiObject object) {
    return reinterpret_cast<HGDIOBJ>(objects_.Add(std::move(object)));
}

// Checks neither the stock flag nor the selection count; DeleteObject does that before it calls.
bool GdiState::RemoveObject(HGDIOBJ handle) {
    if (!objects_.Remove(reinterpret_cast<uintptr_t>(handle))) return false;
    if (retired_observer_) retired_observer_(handle);
    return true;
}

HGDIOBJ GdiState::Stock(int index) {
    if (index < 0 || index > SYSTEM_FIXED_FONT || index == 9 || index == 15) return nullptr;
    // Later calls get the same handle. If the table was full, the entry is still null and the next
    // call tries again.
    if (stock_[index]) return stock_[index];
    GdiObject object;
    object.stock = true;
    object.stock_index = index;
    // A new object is a black, visible brush one pixel wide, so the brush cases set only what
    // differs, and BLACK_PEN needs only its kind.
    switch (index) {
        case WHITE_BRUSH:
            object.color = RGB(255, 255, 255);
            break;
        case LTGRAY_BRUSH:
            object.color = RGB(192, 192, 192);
            break;
        case GRAY_BRUSH:
            object.color = RGB(128, 128, 128);
            break;
        case DKGRAY_BRUSH:
            object.color = RGB(64, 64, 64);
            break;
        case BLACK_BRUSH:
            object.color = RGB(0, 0, 0);
            break;
        case NULL_BRUSH:
            object.hollow = true;
            break;
        case WHITE_PEN:
            object.kind = GdiObject::Kind::Pen;
            object.color = RGB(255, 255, 255);
            break;
        case BLACK_PEN:
            object.kind = GdiObject::Kind::Pen;
            break;
        case NULL_PEN:
            object.kind = GdiObject::Kind::Pen;
            object.hollow = true;
            break;
        default:  // the fonts
            object.kind = GdiObject::Kind::Font;
            // This weight is what GetTextMetrics reports; the face itself is chosen by stock index
            // in FontOf.
            object.font_weight =
                (index == SYSTEM_FONT || index == DEVICE_DEFAULT_FONT) ? FW_BOLD : FW_NORMAL;
            if (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT)
                object.font_family = gfx::FontFamily::Mono;
            break;
    }
    stock_[index] = AddObject(std::move(object));
    return stock_[index];
}

void GdiState::SelectDefaults(DeviceContext& dc) {
    for (int index : {BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT}) {
        HGDIOBJ handle = Stock(index);
        // Looked up only after Stock, which may have moved the table's objects.
        if (GdiObject* object = this->FindObject(handle)) Select(dc, handle, *object);
    }
}

// The kind picks the slot, with brush as the fallback. The object passed must be the one the
// handle names, or the wrong count is raised.
HGDIOBJ GdiState::Select(DeviceContext& dc, HGDIOBJ handle, GdiObject& object) {
    HGDIOBJ* slot = &dc.brush;
    if (object.kind == GdiObject::Kind::Pen) slot = &dc.pen;
    if (object.kind == GdiObject::Kind::Font) slot = &dc.font;
    HGDIOBJ previous = *slot;
    if (previous == handle) return previous;
    // A new DC's slots are null and find no object, so only the incoming object's count changes.
    if (GdiObject* old = this->FindObject(previous)) --old->selections;
    ++object.selections;
    *slot = handle;
    return previous;
}

// Fonts from CreateFont arrive with their face; a stock font gets it here once and keeps it.
const gfx::Font& GdiState::FontOf(GdiObject& object) {
    if (!object.font) {
        auto& fonts = gfx::FontDatabase::The();
        switch (object.stock_index) {
            case OEM_FIXED_FONT:
            case ANSI_FIXED_FONT:
            case SYSTEM_FIXED_FONT:
                // The fixed system font of VGA: 8 pixels wide in a 16-pixel cell.
                object.font = fonts.Load(gfx::FontFamily::Mono, false, false,
                                         gfx::FontDatabase::kSystemPixelSize,
                                         gfx::FontDatabase::kSystemCellHeight);
                break;
            case ANSI_VAR_FONT:  // MS Sans Serif 8 point
                // At 96 dots per inch, 8 points are 8 * 96 / 72 = 10.67, so 11 pixels; the minus
                // sign asks for character height instead of cell height.
                object.font = fonts.Resolve({"MS Sans Serif", -11, FW_NORMAL, false});
                break;
            default:
                object.font = fonts.SystemFont();
                break;
        }
    }
    return *object.font;
}

const gfx::Font& GdiState::FontOf(DeviceContext& dc) {
    GdiObject* object = this->FindObject(dc.font);
    // A DC whose font handle finds nothing draws with the system font.
    if (!object) object = this->FindObject(Stock(SYSTEM_FONT));
    return FontOf(*object);
}

namespace {

// Where logical (0, 0) of the DC lands in its target, and what of the target it may touch.
gfx::Point TargetOrigin(const DeviceContext& dc) {
    // With origin (100, 50) and viewport (10, 0), logical (0, 0) lands at (110, 50).
    return {dc.origin.x + dc.viewport.x, dc.origin.y + dc.viewport.y};
}
// Reads the target's bounds, so callers must first check that there is a target.
gfx::Rect TargetClip(const DeviceContext& dc) {
    gfx::Rect clip = dc.clip;
    if (dc.extra_clip) clip = clip.Intersected(dc.extra_clip->Translated(dc.origin.x, dc.origin.y));
    return clip.Intersected(dc.target->Bounds());
}

}  // namespace

// Built afresh for each drawing call, so a changed viewport, clip or target takes effect at once.
std::optional<gfx::Painter> PainterFor(const DeviceContext& dc) {
    if (!dc.target || !dc.target->HasPixels()) return std::nullopt;
    gfx::Painter painter(*dc.target);
    painter.SetOrigin(TargetOrigin(dc));
    painter.SetClip(TargetClip(dc));
    return painter;
}

// Unlike PainterFor, this accepts a target without pixels, so TextOut can still tell its observer
// where the text landed.
gfx::Rect VisibleRect(const DeviceContext& dc, const gfx::Rect& logical) {
    if (!dc.target) return {};
    const gfx::Point origin = TargetOrigin(dc);
    return logical.Translated(origin.x, origin.y).Intersected(TargetClip(dc));
}

}  // namespace platform::gdi
