// Painting: update regions, WM_PAINT bookkeeping and the DCs handed to programs. What they draw
// lands in the top-level windows' backing stores; the compositor (compositor.h) makes the
// screen's framebuffer of those.
//
// Each top-level window owns a bitmap of its outer size. Its children draw into the same bitmap
// through DCs whose origin is the child's client area and whose clip is that area within every
// ancestor's client area. A window's update region is one rectangle (the union of everything
// invalidated). Invalidating a window also invalidates the children it overlaps (unless it has
// WS_CLIPCHILDREN), because its erasing paints over them; WM_PAINT goes to parents before
// children, so children end up on top. A child whose frame was painted over gets WM_NCPAINT
// just before its turn to paint.
//
// On an unseen screen (screen::MakeUnseenScreen) nothing is painted: no update region is made.
#include <algorithm>

#include "platform/gdi/surface.h"
#include "platform/user/compositor.h"
#include "platform/user/handle_tokens.h"
#include "platform/user/inspect.h"
#include "platform/user/window.h"

namespace platform::user {
namespace {

struct DcRecord {
    HDC dc = nullptr;
    HWND hwnd = nullptr;
    gfx::Rect clip;  // in the top-level's backing store
    HWND top = nullptr;
};

struct PaintState {
    int census = 0;  // windows with needsPaint or ncPending
    std::vector<DcRecord> dcs;
    gfx::Bitmap nowhere{1, 1};  // where DCs of vanished windows draw
};

PaintState& ThePaintState() {
    static PaintState instance;
    return instance;
}

// A screen whose framebuffer holds no pixels (screen::MakeUnseenScreen) has nobody to show a
// window to: no window is asked to paint, and the backing stores keep their sizes only.
bool ScreenUnseen() {
    screen::Screen* screen = ScreenIfStarted();
    return screen && !screen->Framebuffer().HasPixels();
}

bool Wants(const Window* w) {
    return w->needsPaint || w->ncPending;
}

void SetWants(Window* w, bool needsPaint, bool ncPending) {
    bool before = Wants(w);
    w->needsPaint = needsPaint;
    w->ncPending = ncPending;
    bool after = Wants(w);
    if (before != after) ThePaintState().census += after ? 1 : -1;
}

gfx::Rect ClientBounds(const Window* w) {
    return {0, 0, w->client.Width(), w->client.Height()};
}

void MarkTopLevelAreaDirty(const Window* top, const gfx::Rect& areaInTop) {
    if (areaInTop.Empty()) return;
    Compositor::The().MarkDirty(areaInTop.Translated(top->rect.left, top->rect.top));
}

HDC MakeDC(Window* w, gfx::Point origin, const gfx::Rect& clip, HWND owner) {
    Window* top = TopLevelOf(w);
    if (!top->backing) TopLevelSizeChanged(top);
    HDC dc = gdi::CreateSurfaceDC(top->backing.get(), origin, clip, owner);
    if (!dc) return nullptr;
    ThePaintState().dcs.push_back({dc, w->handle, clip, top->handle});
    w->dcs.push_back(dc);
    return dc;
}

bool DropDC(HDC dc) {
    auto& dcs = ThePaintState().dcs;
    auto found =
        std::find_if(dcs.begin(), dcs.end(), [dc](const DcRecord& r) { return r.dc == dc; });
    if (found == dcs.end()) return false;
    DcRecord record = *found;
    dcs.erase(found);
    if (Window* w = FindWindowByHandle(record.hwnd)) std::erase(w->dcs, dc);
    if (Window* top = FindWindowByHandle(record.top); top && IsVisibleOnScreen(top)) {
        MarkTopLevelAreaDirty(top, record.clip);
    }
    gdi::DestroySurfaceDC(dc);
    return true;
}

// The client-area DC of a window, clipped further to area (client coordinates) when given.
HDC ClientDC(Window* w, const gfx::Rect* area, HWND owner) {
    gfx::Point origin = ClientOriginInTopLevel(w);
    gfx::Rect clip = VisibleClientInTopLevel(w);
    if (area) clip = clip.Intersected(area->Translated(origin.x, origin.y));
    return MakeDC(w, origin, clip, owner);
}

void CollectPaintCandidates(Window* w, std::vector<HWND>& out) {
    if (!(w->style & WS_VISIBLE)) return;
    if (Wants(w)) out.push_back(w->handle);
    for (Window* child : w->children) CollectPaintCandidates(child, out);
}

// The texts of window that area (backing-store coordinates) covers are gone.
void DropTexts(Window* w, const gfx::Rect& area) {
    if (area.Empty()) return;
    std::erase_if(w->texts, [&](const DrawnText& t) { return !t.where.Intersected(area).Empty(); });
}

void ForgetTextsOfTree(Window* w) {
    w->texts.clear();
    for (Window* child : w->children) ForgetTextsOfTree(child);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bookkeeping used by the window tree

void InvalidateWindowArea(Window* w, const gfx::Rect& clientArea, bool erase, bool children) {
    if (!IsVisibleOnScreen(w) || ScreenUnseen()) return;
    gfx::Rect area = clientArea.Intersected(ClientBounds(w));
    if (!area.Empty()) {
        w->update = w->update.Empty() ? area : w->update.United(area);
        if (erase) w->erasePending = true;
        SetWants(w, true, w->ncPending);
    }
    if (!children || (w->style & WS_CLIPCHILDREN)) return;
    for (Window* child : w->children) {
        if (!(child->style & WS_VISIBLE)) continue;
        gfx::Rect overlap = clientArea.Intersected(child->rect);
        if (overlap.Empty()) continue;
        // The parent's painting covers the child's frame too when the area reaches into it.
        if (!(child->client.Contains({overlap.left, overlap.top}) &&
              child->client.Contains({overlap.right - 1, overlap.bottom - 1}))) {
            SetWants(child, child->needsPaint, true);
        }
        InvalidateWindowArea(child, overlap.Translated(-child->client.left, -child->client.top),
                             erase, true);
    }
}

void InvalidateWholeWindow(Window* w) {
    if (ScreenUnseen()) return;
    InvalidateWindowArea(w, ClientBounds(w), true, true);
    SetWants(w, w->needsPaint, true);
}

void ValidateWindowArea(Window* w, const gfx::Rect* area) {
    if (!area || (area->Contains({w->update.left, w->update.top}) &&
                  area->Contains({w->update.right - 1, w->update.bottom - 1}))) {
        w->update = {};
        w->erasePending = false;
        SetWants(w, false, w->ncPending);
        return;
    }
    // A rectangle union can only lose a strip that spans it.
    gfx::Rect u = w->update;
    gfx::Rect v = *area;
    if (v.left <= u.left && v.right >= u.right) {
        if (v.top <= u.top && v.bottom > u.top)
            u.top = v.bottom;
        else if (v.bottom >= u.bottom && v.top < u.bottom)
            u.bottom = v.top;
    } else if (v.top <= u.top && v.bottom >= u.bottom) {
        if (v.left <= u.left && v.right > u.left)
            u.left = v.right;
        else if (v.right >= u.right && v.left < u.right)
            u.right = v.left;
    }
    w->update = u.Empty() ? gfx::Rect{} : u;
    if (w->update.Empty()) {
        w->erasePending = false;
        SetWants(w, false, w->ncPending);
    }
}

void ExposeParentArea(Window* child, const gfx::Rect& rectInParent) {
    if (Window* parent = child->parent) InvalidateWindowArea(parent, rectInParent, true, true);
    ForgetTextsOfTree(child);
}

bool AnyWindowNeedsPaint() {
    return ThePaintState().census > 0;
}

Window* NextWindowToPaint(HWND filter) {
    std::vector<HWND> candidates;
    Window* within = filter ? FindWindowByHandle(filter) : nullptr;
    if (filter && !within) return nullptr;
    if (within) {
        if (IsVisibleOnScreen(within)) CollectPaintCandidates(within, candidates);
    } else {
        for (Window* top : TopLevelWindows()) CollectPaintCandidates(top, candidates);
    }
    for (HWND hwnd : candidates) {
        Window* w = FindWindowByHandle(hwnd);
        if (!w || !IsVisibleOnScreen(w)) continue;
        if (w->ncPending) {
            SetWants(w, w->needsPaint, false);
            SendMessage(hwnd, WM_NCPAINT, 1, 0);
            w = FindWindowByHandle(hwnd);
            if (!w) continue;
        }
        if (w->needsPaint) return w;
    }
    return nullptr;
}

void ForgetWindowPainting(Window* w) {
    SetWants(w, false, false);
    w->update = {};
    // DCs still held for the window now draw nowhere.
    PaintState& s = ThePaintState();
    for (DcRecord& r : s.dcs) {
        if (r.hwnd == w->handle || r.top == w->handle) {
            gdi::RetargetSurfaceDC(r.dc, &s.nowhere, {0, 0}, {});
            r.top = nullptr;
        }
    }
    w->dcs.clear();
    w->texts.clear();
    if (!w->parent && (w->style & WS_VISIBLE)) Compositor::The().MarkDirty(w->rect);
}

void ForgetPaintOfTree(Window* w) {
    SetWants(w, false, false);
    w->update = {};
    w->erasePending = false;
    for (Window* child : w->children) ForgetPaintOfTree(child);
}

void TopLevelSizeChanged(Window* w) {
    int width = std::max(1, w->rect.Width()), height = std::max(1, w->rect.Height());
    COLORREF c = GetSysColor(COLOR_WINDOW);
    gfx::Color fill = gfx::Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
    if (!w->backing && ScreenUnseen()) {
        w->backing = std::make_unique<gfx::Bitmap>(gfx::Bitmap::SizeOnly(width, height));
    } else if (!w->backing) {
        w->backing = std::make_unique<gfx::Bitmap>(width, height, fill);
    } else if (w->backing->Width() != width || w->backing->Height() != height) {
        w->backing->Resize(width, height, fill);
    }
    ForgetTextsOfTree(w);
}

void PaintNonClient(Window* w) {
    if (ScreenUnseen()) return;
    if (IsVisibleOnScreen(w) && w->client != w->rect) SetWants(w, w->needsPaint, true);
}

HDC AcquireFrameDC(Window* w) {
    // The frame is the window manager's own drawing: no owner, so its texts are not the
    // window's drawn texts.
    return MakeDC(w, WindowOriginInTopLevel(w), VisibleWindowInTopLevel(w), nullptr);
}

void ReleaseFrameDC(Window*, HDC dc) {
    DropDC(dc);
}

void ResetPainting() {
    PaintState& s = ThePaintState();
    for (DcRecord& r : s.dcs) gdi::DestroySurfaceDC(r.dc);
    s.dcs.clear();
    s.census = 0;
}

void RecordDrawnText(HWND owner, std::string_view text, const gfx::Rect& where) {
    Window* w = FindWindowByHandle(owner);
    if (!w) return;
    // Opaque or not, a text drawn over another one replaces it for a reader.
    DropTexts(w, where);
    w->texts.push_back({std::string(text), where});
}

std::vector<std::string> DrawnTexts(HWND hwnd) {
    std::vector<std::string> out;
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !IsVisibleOnScreen(w)) return out;
    for (const DrawnText& t : w->texts) out.push_back(t.text);
    return out;
}

}  // namespace platform::user

using namespace platform::user;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (Window* top : TopLevelWindows()) InvalidateWholeWindow(top);
        return TRUE;
    }
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return FALSE;
    platform::gfx::Rect area =
        rect ? platform::gfx::Rect{rect->left, rect->top, rect->right, rect->bottom}
             : ClientBounds(w);
    InvalidateWindowArea(w, area, erase != FALSE, true);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return FALSE;
    if (!rect) {
        ValidateWindowArea(w, nullptr);
    } else {
        platform::gfx::Rect area{rect->left, rect->top, rect->right, rect->bottom};
        ValidateWindowArea(w, &area);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) {
        if (rect) *rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (erase && w->erasePending && w->needsPaint) {
        platform::gfx::Rect area = w->update;
        w->erasePending = false;
        platform::gfx::Point origin = ClientOriginInTopLevel(w);
        DropTexts(w, VisibleClientInTopLevel(w).Intersected(area.Translated(origin.x, origin.y)));
        if (HDC dc = ClientDC(w, &area, hwnd)) {
            // A procedure that does not erase leaves the erasing to BeginPaint's caller (fErase).
            LRESULT erased = SendMessage(hwnd, WM_ERASEBKGND, DcToWParam(dc), 0);
            DropDC(dc);
            if (!erased) {
                if (Window* again = FindWindowByHandle(hwnd); again && again->needsPaint)
                    again->erasePending = true;
            }
        }
        w = FindWindowByHandle(hwnd);
        if (!w) return FALSE;
    }
    platform::gfx::Rect u = w->needsPaint ? w->update : platform::gfx::Rect{};
    if (rect) *rect = RECT{u.left, u.top, u.right, u.bottom};
    return u.Empty() ? FALSE : TRUE;
}

void UpdateWindow(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !IsVisibleOnScreen(w) || ScreenUnseen()) return;
    if (w->ncPending) {
        SetWants(w, w->needsPaint, false);
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        w = FindWindowByHandle(hwnd);
        if (!w) return;
    }
    if (w->needsPaint) {
        SendMessage(hwnd, WM_PAINT, 0, 0);
        w = FindWindowByHandle(hwnd);
        if (!w) return;
    }
    std::vector<HWND> children;
    for (Window* child : w->children) children.push_back(child->handle);
    for (HWND child : children) UpdateWindow(child);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    if (w->ncPending) {
        SetWants(w, w->needsPaint, false);
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        w = FindWindowByHandle(hwnd);
        if (!w) return nullptr;
    }
    platform::gfx::Rect area = w->needsPaint ? w->update : platform::gfx::Rect{};
    bool erase = w->erasePending && !area.Empty();
    ValidateWindowArea(w, nullptr);
    HDC dc = ClientDC(w, &area, hwnd);
    if (!dc) return nullptr;
    platform::gfx::Point origin = ClientOriginInTopLevel(w);
    DropTexts(w, VisibleClientInTopLevel(w).Intersected(area.Translated(origin.x, origin.y)));
    paint->hdc = dc;
    paint->rcPaint = RECT{area.left, area.top, area.right, area.bottom};
    paint->fErase = FALSE;
    if (erase) {
        // fErase tells the procedure that the background still needs erasing.
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, DcToWParam(dc), 0) ? FALSE : TRUE;
    }
    return dc;
}

void EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint && paint->hdc) DropDC(paint->hdc);
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) {
        platform::screen::Screen* screen = ScreenIfStarted();
        if (!screen) return nullptr;
        platform::gfx::Bitmap& fb = screen->Framebuffer();
        return platform::gdi::CreateSurfaceDC(&fb, {0, 0}, fb.Bounds(), nullptr);
    }
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return nullptr;
    return ClientDC(w, nullptr, hwnd);
}

HDC GetWindowDC(HWND hwnd) {
    Window* w = FindWindowByHandle(hwnd);
    if (!w) return nullptr;
    return MakeDC(w, WindowOriginInTopLevel(w), VisibleWindowInTopLevel(w), hwnd);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    if (!dc) return 0;
    if (DropDC(dc)) return 1;
    if (!hwnd) {
        platform::gdi::DestroySurfaceDC(dc);
        Compositor::The().MarkDirty({0, 0, 0x7FFF, 0x7FFF});
        return 1;
    }
    return 0;
}
