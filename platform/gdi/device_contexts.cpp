// Device contexts: memory DCs, the surface DCs the window manager hands out for windows, their
// state (colours, modes, viewport origin, clip) and the device's capabilities.
#include <windows.h>

#include "platform/gdi/gdi_state.h"
#include "platform/gdi/surface.h"

using platform::gdi::DeviceContext;
using platform::gdi::GdiObject;
using platform::gdi::GdiState;

namespace platform::gdi {

HDC CreateSurfaceDC(gfx::Bitmap* target, gfx::Point origin, const gfx::Rect& clip, HWND owner) {
    DeviceContext dc;
    dc.kind = DeviceContext::Kind::Surface;
    dc.target = target;
    dc.origin = origin;
    dc.clip = clip;
    dc.owner = owner;
    return GdiState::The().AddDC(std::move(dc));
}

void RetargetSurfaceDC(HDC handle, gfx::Bitmap* target, gfx::Point origin, const gfx::Rect& clip) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc || dc->kind != DeviceContext::Kind::Surface) return;
    dc->target = target;
    dc->origin = origin;
    dc->clip = clip;
}

void DestroySurfaceDC(HDC handle) {
    GdiState& state = GdiState::The();
    DeviceContext* dc = state.FindDC(handle);
    if (!dc || dc->kind != DeviceContext::Kind::Surface) return;
    state.RemoveDC(handle);
}

void SetTextObserver(TextObserver observer) {
    GdiState::The().TextObserverSlot() = std::move(observer);
}
void SetRetiredHandleObserver(RetiredHandleObserver observer) {
    GdiState::The().RetiredHandleObserverSlot() = std::move(observer);
}

void SetScreenSize(int width, int height) {
    GdiState::The().SetScreenSize({width, height});
}

}  // namespace platform::gdi

// A memory DC starts, as in Windows, with a 1 x 1 monochrome bitmap: enough to measure text.
// Whatever the reference DC, it is compatible with the screen.
HDC CreateCompatibleDC(HDC) {
    DeviceContext dc;
    dc.kind = DeviceContext::Kind::Memory;
    dc.own = std::make_unique<platform::gfx::Bitmap>(1, 1, platform::gfx::Rgb(255, 255, 255));
    dc.target = dc.own.get();
    dc.clip = dc.own->Bounds();
    return GdiState::The().AddDC(std::move(dc));
}

// Only DCs made by CreateCompatibleDC are deleted; a window's DC goes back with ReleaseDC. The
// objects selected into it stay alive and become deletable.
BOOL DeleteDC(HDC handle) {
    GdiState& state = GdiState::The();
    DeviceContext* dc = state.FindDC(handle);
    if (!dc || dc->kind != DeviceContext::Kind::Memory) return FALSE;
    state.RemoveDC(handle);
    return TRUE;
}

// The screen: 96 dots per inch, 32 bits per pixel in one plane (so more colours than a palette
// holds: NUMCOLORS is -1, as Windows reports for such devices).
int GetDeviceCaps(HDC handle, int index) {
    GdiState& state = GdiState::The();
    if (!state.FindDC(handle)) return 0;
    switch (index) {
        case HORZRES:
            return state.ScreenSize().width;
        case VERTRES:
            return state.ScreenSize().height;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        default:
            return 0;
    }
}

HGDIOBJ SelectObject(HDC dc_handle, HGDIOBJ object_handle) {
    GdiState& state = GdiState::The();
    DeviceContext* dc = state.FindDC(dc_handle);
    GdiObject* object = state.FindObject(object_handle);
    if (!dc || !object) return nullptr;
    return state.Select(*dc, object_handle, *object);
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc) return 0;
    COLORREF previous = dc->text_color;
    dc->text_color = color & 0x00FFFFFFu;
    return previous;
}

COLORREF GetTextColor(HDC handle) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    return dc ? dc->text_color : 0;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc) return 0;
    COLORREF previous = dc->background_color;
    dc->background_color = color & 0x00FFFFFFu;
    return previous;
}

COLORREF GetBkColor(HDC handle) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    return dc ? dc->background_color : 0;
}

int SetBkMode(HDC handle, int mode) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = dc->background_mode;
    dc->background_mode = mode;
    return previous;
}

int GetBkMode(HDC handle) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    return dc ? dc->background_mode : 0;
}

DWORD SetViewportOrg(HDC handle, int x, int y) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc) return 0;
    POINT previous = dc->viewport;
    dc->viewport = {x, y};
    return MAKELONG(static_cast<WORD>(previous.x), static_cast<WORD>(previous.y));
}

// Narrows the clip to a logical rectangle. Returns the kind of region left, as Windows does:
// 1 empty, 2 a rectangle, 0 for a bad DC.
int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = GdiState::The().FindDC(handle);
    if (!dc) return 0;
    platform::gfx::Rect rect =
        platform::gfx::Rect{left, top, right, bottom}.Translated(dc->viewport.x, dc->viewport.y);
    dc->extra_clip = dc->extra_clip ? dc->extra_clip->Intersected(rect)
                                    : (rect.Empty() ? platform::gfx::Rect{} : rect);
    platform::gfx::Rect visible =
        dc->clip.Intersected(dc->extra_clip->Translated(dc->origin.x, dc->origin.y));
    return visible.Empty() ? 1 : 2;
}
