// How the window manager gets device contexts for its windows: a DC draws into a bitmap (a
// window's backing store) through an origin and a clip rectangle, both in bitmap coordinates.
// GDI knows nothing of windows beyond the owner handle it records for text observers.
#pragma once

#include <functional>
#include <string_view>

#include <windows.h>

#include "platform/gfx/bitmap.h"

namespace platform::gdi {

// A DC for drawing into target; logical (0, 0) is at origin and nothing outside clip is touched.
HDC CreateSurfaceDC(gfx::Bitmap* target, gfx::Point origin, const gfx::Rect& clip, HWND owner);
// Moves an existing surface DC (the window moved or its backing store was replaced).
void RetargetSurfaceDC(HDC dc, gfx::Bitmap* target, gfx::Point origin, const gfx::Rect& clip);
// Resets a DC to its defaults (stock objects selected, black text on white, opaque background)
// and releases it.
void DestroySurfaceDC(HDC dc);

// Called for every TextOut with the owner window, the text and where it landed (bitmap
// coordinates: the text's cell, clipped to what the DC may touch). Not called for text that is
// clipped away entirely or drawn into a DC without an owner (a memory DC). The scripted
// responder uses it to know what text a window shows.
using TextObserver = std::function<void(HWND owner, std::string_view text, const gfx::Rect& where)>;
void SetTextObserver(TextObserver observer);

// Called with the handle of every DC and drawing object that is gone (the window manager
// forgets what it kept for the handle).
using RetiredHandleObserver = std::function<void(const void* handle)>;
void SetRetiredHandleObserver(RetiredHandleObserver observer);

// The screen size GetDeviceCaps reports (HORZRES, VERTRES); 640 x 480 until the window manager
// sets the size of the screen it runs on.
void SetScreenSize(int width, int height);

// Draws a picture with per-pixel alpha (0: transparent) at x, y in logical coordinates.
void DrawImage(HDC dc, int x, int y, const gfx::Bitmap& image);

}  // namespace platform::gdi
