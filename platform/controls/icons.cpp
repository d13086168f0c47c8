/*
 * Turns icon definitions into bitmaps and gives out numbers as handles for them. LoadIcon finds
 * the definition, and IconHandleOf renders it on first use and stores it in a table; the handle is
 * a fixed base plus the table index, which IconBitmap reverses for DrawIcon. Entries are never
 * removed, so a handle stays valid once given out. Cursors have no pictures here: they are numbers
 * in a separate range, and SetCursor just remembers the last one.
 */
#include "platform/controls/icons.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/controls/resources.h"
#include "platform/gdi/surface.h"

namespace platform::controls {

namespace {

constexpr gfx::Color kVgaColors[16] = {
    gfx::Rgb(0x00, 0x00, 0x00), gfx::Rgb(0x00, 0x00, 0x80), gfx::Rgb(0x00, 0x80, 0x00),
    gfx::Rgb(0x00, 0x80, 0x80), gfx::Rgb(0x80, 0x00, 0x00), gfx::Rgb(0x80, 0x00, 0x80),
    gfx::Rgb(0x80, 0x80, 0x00), gfx::Rgb(0xC0, 0xC0, 0xC0), gfx::Rgb(0x80, 0x80, 0x80),
    gfx::Rgb(0x00, 0x00, 0xFF), gfx::Rgb(0x00, 0xFF, 0x00), gfx::Rgb(0x00, 0xFF, 0xFF),
    gfx::Rgb(0xFF, 0x00, 0x00), gfx::Rgb(0xFF, 0x00, 0xFF), gfx::Rgb(0xFF, 0xFF, 0x00),
    gfx::Rgb(0xFF, 0xFF, 0xFF),
};

// Icon handles are small numbers so that they fit a 16-bit message parameter (STM_SETICON).
constexpr uintptr_t kFirstIconHandle = 0x6000;
// Icon handles end below 0x6400 with this cap, so they cannot run into the cursor handles that
// start at 0x6800.
constexpr size_t kMaxIcons = 0x400;

struct IconEntry {
    const ICONDEF* source;
    gfx::Bitmap picture;
};

std::vector<IconEntry>& Icons() {
    static std::vector<IconEntry> icons;
    return icons;
}

HCURSOR& Cursor() {
    static HCURSOR cursor = nullptr;
    return cursor;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Definitions are recognised by address, not content: loading the same one again returns its first
// handle and does not redraw the picture. A full table gives null for new definitions, while known
// ones are still found.
HICON IconHandleOf(const ICONDEF* source) {
    auto& icons = Icons();
    for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i].source == source) return reinterpret_cast<HICON>(kFirstIconHandle + i);
    if (icons.size() >= kMaxIcons) return nullptr;
    icons.push_back({source, PictureOfIcon(*source)});
    return reinterpret_cast<HICON>(kFirstIconHandle + icons.size() - 1);
}

// Cursors: the three standard ones, as numbered handles.
constexpr uintptr_t kFirstCursorHandle = 0x6800;

}  // namespace

gfx::Color IconColor(int digit) {
    return digit >= 0 && digit < 16 ? kVgaColors[digit] : 0;
}

gfx::Bitmap PictureOfIcon(const ICONDEF& icon) {
    const int width = icon.width > 0 ? icon.width : 0;
    // A definition without rows gets height 0, so the loop below never reads the missing array.
    const int height = icon.height > 0 && icon.rows ? icon.height : 0;
    gfx::Bitmap picture(width, height, 0x00000000u);
    for (int y = 0; y < height; ++y) {
        const char* row = icon.rows[y];
        // A null row is skipped and a short one stops at its terminator; pixels not reached keep
        // the transparent fill.
        for (int x = 0; row && x < width && row[x]; ++x) {
            const int digit = DigitValue(row[x]);
            if (digit >= 0) picture.SetPixel(x, y, kVgaColors[digit]);
        }
    }
    return picture;
}

const gfx::Bitmap* IconBitmap(HICON icon) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(icon);
    auto& icons = Icons();
    // The lower bound is tested first, since the unsigned subtraction would wrap for smaller
    // values.
    if (value < kFirstIconHandle || value - kFirstIconHandle >= icons.size()) return nullptr;
    // Points into the vector, so it holds only until another icon is added and the storage may
    // move.
    return &icons[value - kFirstIconHandle].picture;
}

HCURSOR CurrentCursor() {
    return Cursor();
}

}  // namespace platform::controls

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    using namespace platform::controls;
    const int number = ResourceNumber(name);
    if (number < 0) return nullptr;
    const ICONDEF* picture =
        instance ? static_cast<const ICONDEF*>(
                       platform::controls::FindProgramResource(instance, RT_ICON, number))
                 : StandardIconPicture(number);
    return picture ? IconHandleOf(picture) : nullptr;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    const platform::gfx::Bitmap* picture = platform::controls::IconBitmap(icon);
    if (!dc || !picture) return FALSE;
    platform::gdi::DrawImage(dc, x, y, *picture);
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    // The program has no cursor resources of its own; the standard cursors are the arrow,
    // the I-beam and the hourglass.
    if (instance || !IS_INTRESOURCE(name)) return nullptr;
    const uintptr_t number = reinterpret_cast<uintptr_t>(name);
    if (number < 32512 || number > 32514) return nullptr;
    // The three standard numbers map in order, so 32513 becomes 0x6801.
    return reinterpret_cast<HCURSOR>(platform::controls::kFirstCursorHandle + (number - 32512));
}

HCURSOR SetCursor(HCURSOR cursor) {
    // Read before the overwrite, so that the caller can put the earlier cursor back.
    HCURSOR previous = platform::controls::Cursor();
    platform::controls::Cursor() = cursor;
    return previous;
}
