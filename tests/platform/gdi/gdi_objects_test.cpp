// Handles, selection and deletion of DCs and drawing objects.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/gdi/surface.h"

namespace {

TEST(GdiObjects, SelectObjectReturnsThePreviousOfItsKind) {
    // A null reference DC gives a memory DC matching the screen, so these tests need no window.
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // The negative height asks for an em of 21 pixels rather than a cell of 21, and 700 is the
    // bold weight.
    HFONT font = CreateFont(-21, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");

    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN)) << "a new DC has the black pen";
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH)) << "and the white brush";
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT)) << "and the system font";
    // Each kind keeps its own slot: selecting a font does not replace the pen.
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), font);
    // The font slot has changed twice by now, yet the pen comes back, so the slots are
    // independent.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    // Reselecting must leave the brush in its slot, because the next line expects to get it back
    // once more.
    EXPECT_EQ(SelectObject(dc, brush), brush) << "selecting the current one returns itself";
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);

    // Null for either handle yields null, which a caller can tell from the handle of a previous
    // object.
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(nullptr, pen), nullptr);
    // These deletions succeed because stock objects have replaced all three; an object still
    // selected would be refused.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, SelectedObjectsCannotBeDeleted) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, brush);
    // The refusal must leave the brush intact, since the next line still expects to receive its
    // handle from the DC.
    EXPECT_FALSE(DeleteObject(brush)) << "still selected";
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush) << "and still alive";
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "a deleted handle names nothing";
    EXPECT_EQ(SelectObject(dc, brush), nullptr) << "a deleted object cannot be selected";
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, DeletingTheDcReleasesItsObjects) {
    // The program's start: the title font is selected when the measuring DC is deleted, and
    // deleted itself at shutdown.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFont(-21, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    // Despite its name, system receives the title font, which is what the stock font displaces
    // here. The next line selects it again, so the DC is deleted with the title font still in it.
    HGDIOBJ system = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, system);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc)) << "twice";
    // The font was never deselected, so this works only if deleting the DC gave up its hold on it.
    EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiObjects, AnObjectSelectedInTwoDcsWaitsForBoth) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    SelectObject(a, pen);
    SelectObject(b, pen);
    // Two DCs hold the pen, and this drops one hold; deletion has to wait until the second is gone
    // too.
    DeleteDC(a);
    EXPECT_FALSE(DeleteObject(pen)) << "still in the second DC";
    DeleteDC(b);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiObjects, StockObjectsAreSharedAndNeverDeleted) {
    const int stock[] = {WHITE_BRUSH, LTGRAY_BRUSH,        GRAY_BRUSH,       DKGRAY_BRUSH,
                         BLACK_BRUSH, NULL_BRUSH,          WHITE_PEN,        BLACK_PEN,
                         NULL_PEN,    OEM_FIXED_FONT,      ANSI_FIXED_FONT,  ANSI_VAR_FONT,
                         SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT};
    for (int index : stock) {
        HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, nullptr) << "stock object " << index;
        EXPECT_EQ(GetStockObject(index), object) << "stock object " << index;
        // Deleting a stock object reports success but does nothing, so code that deletes whatever
        // it got needs no special case.
        EXPECT_TRUE(DeleteObject(object)) << "stock object " << index;
        EXPECT_EQ(GetStockObject(index), object) << "survives deletion, stock object " << index;
    }
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
    // The stock numbering has a gap at 9, between NULL_PEN (8) and OEM_FIXED_FONT (10). The next
    // two lines try an index below the range and the one just past SYSTEM_FIXED_FONT (16).
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(17), nullptr);
}

TEST(GdiObjects, DcAndObjectHandlesAreDistinct) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(0);
    // A DC handle passed where an object is expected (and back) names nothing.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(dc)));
    // The casts only get past the compiler; the handle's kind has to be checked at run time. Both
    // objects are deleted normally below, so the mistaken calls must not have harmed them.
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(brush)));
    EXPECT_EQ(SetTextColor(reinterpret_cast<HDC>(brush), RGB(1, 1, 1)), 0u);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, StaleHandlesStayDeadWhenSlotsAreReused) {
    HBRUSH first = CreateSolidBrush(RGB(1, 0, 0));
    ASSERT_TRUE(DeleteObject(first));
    // Created straight after a deletion, this brush is the likeliest to get the freed slot. Its
    // handle must still differ, or deleting first again would destroy second.
    HBRUSH second = CreateSolidBrush(RGB(2, 0, 0));
    EXPECT_NE(first, second);
    EXPECT_FALSE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
}

TEST(GdiObjects, PensOfEveryValidStyle) {
    for (int style : {PS_SOLID, PS_DASH, PS_DOT, PS_NULL}) {
        HPEN pen = CreatePen(style, 0, RGB(0, 0, 0));
        EXPECT_NE(pen, nullptr) << "style " << style;
        EXPECT_TRUE(DeleteObject(pen)) << "style " << style;
    }
    // An unknown style fails outright instead of falling back to a solid pen.
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
}

TEST(GdiObjects, WindowDcsAreReleasedNotDeleted) {
    platform::gfx::Bitmap store(4, 4);
    HDC dc = platform::gdi::CreateSurfaceDC(&store, {0, 0}, store.Bounds(), nullptr);
    ASSERT_NE(dc, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 2, 0);
    SelectObject(dc, pen);  // the program leaves its rule pen selected in the paint DC
    // DeleteDC refuses a surface DC, and the next line reads its mode to show that it still works.
    // Only DestroySurfaceDC ends it.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    platform::gdi::DestroySurfaceDC(dc);
    // 0 is neither OPAQUE nor TRANSPARENT, so it marks a dead handle clearly.
    EXPECT_EQ(GetBkMode(dc), 0) << "gone";
    EXPECT_TRUE(DeleteObject(pen)) << "released with the DC";
}

TEST(GdiDeviceCaps, TheScreen) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Font heights are derived from this value: 16 points give 96 * 16 / 72 = 21 in integer
    // arithmetic.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 480);
    // The DC already exists, so the new size shows that these caps are looked up on each call and
    // not fixed at creation.
    platform::gdi::SetScreenSize(800, 600);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
    // The screen size is shared state that outlives the DC; it is put back so that later tests
    // find 640 x 480.
    platform::gdi::SetScreenSize(640, 480);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
    // The title font's height as the program computes it from the device's resolution.
    EXPECT_EQ(-(GetDeviceCaps(dc, LOGPIXELSY) * 16 / 72), -21);
    DeleteDC(dc);
}

}  // namespace
