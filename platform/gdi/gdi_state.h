// GDI's own state: the device contexts and drawing objects behind their handles, the stock
// objects, the text observer and the screen size the device capabilities report. Internal to
// the GDI part of the layer.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>

#include "platform/gdi/handle_table.h"
#include "platform/gdi/surface.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/font.h"
#include "platform/gfx/font_database.h"
#include "platform/gfx/painter.h"

namespace platform::gdi {

struct GdiObject {
    enum class Kind { Pen, Brush, Font };
    Kind kind = Kind::Brush;
    bool stock = false;
    int selections = 0;  // how many DCs have it selected; such an object cannot be deleted

    COLORREF color = 0;   // pen and brush
    bool hollow = false;  // NULL_BRUSH, or a PS_NULL pen
    int pen_width = 1;

    // Font: the request as made (for the text metrics) and the face it resolved to. A stock
    // font resolves on first use.
    int font_weight = FW_NORMAL;
    bool font_italic = false;
    gfx::FontFamily font_family = gfx::FontFamily::Sans;
    int stock_index = -1;
    std::shared_ptr<const gfx::Font> font;
};

struct DeviceContext {
    enum class Kind { Surface, Memory };
    Kind kind = Kind::Memory;

    gfx::Bitmap* target = nullptr;
    std::unique_ptr<gfx::Bitmap> own;  // a memory DC's bitmap
    gfx::Point origin;                 // where logical (0, 0) is, before the viewport origin
    gfx::Rect clip;                    // in target coordinates
    HWND owner = nullptr;

    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    COLORREF text_color = RGB(0, 0, 0);
    COLORREF background_color = RGB(255, 255, 255);
    int background_mode = OPAQUE;
    POINT position{0, 0};
    POINT viewport{0, 0};
    // IntersectClipRect's rectangle, relative to origin (device units, so it stays put when the
    // viewport origin changes and moves with the DC when it is retargeted).
    std::optional<gfx::Rect> extra_clip;
};

constexpr uintptr_t kDcTag = 0xD;
constexpr uintptr_t kObjectTag = 0x6;

class GdiState {
public:
    static GdiState& The();

    DeviceContext* FindDC(HDC handle) { return dcs_.Find(reinterpret_cast<uintptr_t>(handle)); }
    GdiObject* FindObject(HGDIOBJ handle) {
        return objects_.Find(reinterpret_cast<uintptr_t>(handle));
    }

    HDC AddDC(DeviceContext dc);
    // Deselects the DC's objects and forgets it.
    void RemoveDC(HDC handle);
    HGDIOBJ AddObject(GdiObject object);
    bool RemoveObject(HGDIOBJ handle);

    // The stock object of a GetStockObject index, or null for an index that names none.
    HGDIOBJ Stock(int index);
    // Puts a DC's pen, brush and font back to the stock defaults.
    void SelectDefaults(DeviceContext& dc);
    // Makes object the DC's current one of its kind; returns the one it replaces.
    HGDIOBJ Select(DeviceContext& dc, HGDIOBJ handle, GdiObject& object);

    // The face a font object stands for (resolving a stock font on first use); never null.
    const gfx::Font& FontOf(GdiObject& object);
    const gfx::Font& FontOf(DeviceContext& dc);

    TextObserver& TextObserverSlot() { return text_observer_; }
    RetiredHandleObserver& RetiredHandleObserverSlot() { return retired_observer_; }
    gfx::Size ScreenSize() const { return screen_size_; }
    void SetScreenSize(gfx::Size size) { screen_size_ = size; }

private:
    GdiState() = default;

    HandleTable<DeviceContext, kDcTag> dcs_;
    HandleTable<GdiObject, kObjectTag> objects_;
    std::array<HGDIOBJ, SYSTEM_FIXED_FONT + 1> stock_{};
    TextObserver text_observer_;
    RetiredHandleObserver retired_observer_;
    gfx::Size screen_size_{640, 480};
};

// A painter for the DC's target with its origin and clip, or nothing when it has no target or
// its target holds no pixels (Bitmap::SizeOnly): drawing is skipped then.
std::optional<gfx::Painter> PainterFor(const DeviceContext& dc);
// The logical rectangle in target coordinates, clipped to what the DC may touch.
gfx::Rect VisibleRect(const DeviceContext& dc, const gfx::Rect& logical);

// COLORREF is 0x00BBGGRR; the drawing library's colours are 0xAARRGGBB, opaque here.
constexpr gfx::Color ToColor(COLORREF c) {
    return gfx::Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
constexpr COLORREF ToColorRef(gfx::Color c) {
    return RGB(static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c));
}

inline gfx::Rect ToRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace platform::gdi
