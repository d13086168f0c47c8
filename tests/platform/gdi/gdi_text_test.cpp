// TextOut, GetTextExtent and GetTextMetrics with the program's three fonts.
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/inspect.h"
#include "platform/gdi/surface.h"
#include "platform/gfx/png.h"

namespace {

// stat returns 0 when the file exists. Both files are needed, because the title and system fonts
// use the bold face and the dialog font the regular one.
bool LiberationInstalled() {
    struct stat info {};
    return stat("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", &info) == 0 &&
           stat("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", &info) == 0;
}

// A macro and not a function, because GTEST_SKIP returns from the function it is written in and
// must therefore expand in the test body. Use it as the first statement, before the test creates
// handles that an early return would leave behind. In a fixture, SetUp has already run by then and
// TearDown still follows.
#define REQUIRE_LIBERATION()    \
    if (!LiberationInstalled()) \
    GTEST_SKIP() << "fonts-liberation is not installed (/usr/share/fonts/truetype/liberation)"

// Makes a new font on each call. The caller owns the handle and deletes it once no DC has it
// selected.
HFONT TitleFont() {
    return CreateFont(-21, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
}
// 8 points at 96 dpi are 8 * 96 / 72 = 10.67, rounded to an em of 11 pixels. Ownership is as for
// TitleFont.
HFONT DialogFont() {
    return CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
}

// The program's start-up measuring: "Xj" in a memory DC.
TEST(GdiText, ExtentsOfTheThreeFonts) {
    REQUIRE_LIBERATION();
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        const char* name;
        HFONT font;  // null: the stock system font
        const char* family;
        const char* style;
        int width_low, width_high;  // sane range of the width of "Xj"
        int height;
    };
    // Building the table creates the two fonts, and the loop deletes each after its case. The
    // widths are ranges, while the cell heights must match exactly.
    const Case cases[] = {
        {"title font, Arial bold -21", TitleFont(), "Liberation Sans", "Bold", 18, 22, 25},
        {"system font", nullptr, "Liberation Sans", "Bold", 11, 15, 16},
        {"MS Sans Serif 8 point", DialogFont(), "Liberation Sans", "Regular", 8, 12, 13},
    };
    for (const Case& c : cases) {
        HGDIOBJ previous = SelectObject(dc, c.font ? c.font : GetStockObject(SYSTEM_FONT));
        // The extent packs the width into the low word and the height into the high word.
        DWORD extent = GetTextExtent(dc, "Xj", 2);
        EXPECT_GE(LOWORD(extent), c.width_low) << c.name;
        EXPECT_LE(LOWORD(extent), c.width_high) << c.name;
        EXPECT_EQ(HIWORD(extent), c.height) << c.name;
        // FontOf reveals the face really behind the DC, so a wrong substitution is caught even if
        // its measurements happen to fit.
        auto face = platform::gdi::FontOf(dc);
        ASSERT_TRUE(face) << c.name;
        EXPECT_EQ(face->FamilyName(), c.family) << c.name;
        EXPECT_EQ(face->StyleName(), c.style) << c.name;
        // The font must leave the DC before DeleteObject, which refuses a selected object. It also
        // returns the DC to the system font, on which the empty-text check after the loop relies.
        SelectObject(dc, previous);
        if (c.font) {
            EXPECT_TRUE(DeleteObject(c.font)) << c.name;
        }
    }
    EXPECT_EQ(GetTextExtent(dc, "", 0), MAKELONG(0, 16)) << "empty text: no width, the cell height";
    DeleteDC(dc);
}

TEST(GdiText, SystemFontMetricsGiveTheDialogBaseUnits) {
    REQUIRE_LIBERATION();
    HDC dc = CreateCompatibleDC(nullptr);
    TEXTMETRIC tm;
    // Nothing has been selected, so these are the metrics of the system font that a new DC starts
    // with.
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmDescent, 3);
    // Internal leading is the cell height less the em: 16 - 3 leaves an em of 13 pixels.
    EXPECT_EQ(tm.tmInternalLeading, 3);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);

    HFONT title = TitleFont();
    SelectObject(dc, title);
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight, HIWORD(GetTextExtent(dc, "Xj", 2)));
    EXPECT_EQ(tm.tmWeight, 700);
    // The title font was requested with an em of 21, so whatever the cell has beyond that is
    // internal leading; a cell of 25 gives 4.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 21);
    // The high four bits hold the font family, and 0x20 is FF_SWISS. The mask drops the pitch
    // flags in the low bits.
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, 0x20) << "swiss";
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(title);
    EXPECT_FALSE(GetTextMetrics(nullptr, &tm));
    DeleteDC(dc);
}

// Gives each test a green bitmap and a DC that draws into it. The tests use other colours for text
// and background, so any pixel that is no longer green was painted by the call under test.
class GdiTextOut : public testing::Test {
protected:
    void SetUp() override {
        dc_ = platform::gdi::CreateSurfaceDC(&store_, {0, 0}, store_.Bounds(), owner_);
    }
    // The observer is global and may hold references to a test's local variables, so it is cleared
    // here, also when the test ended early.
    void TearDown() override {
        platform::gdi::DestroySurfaceDC(dc_);
        platform::gdi::SetTextObserver(nullptr);
    }

    // The bounding box of pixels that differ from colour c.
    platform::gfx::Rect Changed(platform::gfx::Color c) const {
        // Starts empty, and since United ignores an empty side, the first differing pixel sets the
        // box. Edges are exclusive: pixels (7, 5) and (9, 6) give {7, 5, 10, 7}. With no
        // difference it stays empty.
        platform::gfx::Rect box;
        for (int y = 0; y < store_.Height(); ++y)
            for (int x = 0; x < store_.Width(); ++x)
                if (store_.Pixel(x, y) != c) box = box.United({x, y, x + 1, y + 1});
        return box;
    }
    int Count(platform::gfx::Color c) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of pixels of exactly that colour;
        // a blended shade would not count.
        for (platform::gfx::Color p : store_.Pixels()) n += p == c;
        return n;
    }

    // An invented value that no window stands behind; the tests only pass it along and compare it.
    HWND owner_ = reinterpret_cast<HWND>(0x1234);
    platform::gfx::Bitmap store_{120, 40, platform::gfx::Rgb(0, 128, 0)};
    HDC dc_ = nullptr;
};

TEST_F(GdiTextOut, OpaqueBackgroundCoversExactlyTheExtent) {
    REQUIRE_LIBERATION();
    SetTextColor(dc_, RGB(0, 0, 255));
    SetBkColor(dc_, RGB(255, 255, 0));
    // The length counts bytes, and \xE4 is a single one, a-umlaut in code page 1252.
    DWORD extent = GetTextExtent(dc_, "Xj\xE4", 3);
    ASSERT_TRUE(TextOut(dc_, 7, 5, "Xj\xE4", 3));
    EXPECT_EQ(Changed(platform::gfx::Rgb(0, 128, 0)),
              (platform::gfx::Rect{7, 5, 7 + LOWORD(extent), 5 + HIWORD(extent)}));
    const int text = Count(platform::gfx::Rgb(0, 0, 255));
    const int background = Count(platform::gfx::Rgb(255, 255, 0));
    EXPECT_GT(text, 20);
    // If edges were smoothed, mixed shades would belong to neither count and the sum would fall
    // short of the area.
    EXPECT_EQ(text + background, LOWORD(extent) * HIWORD(extent)) << "only the two colours, crisp";
}

TEST_F(GdiTextOut, TransparentModeLeavesTheBackground) {
    REQUIRE_LIBERATION();
    EXPECT_EQ(SetBkMode(dc_, TRANSPARENT), OPAQUE) << "opaque by default";
    EXPECT_EQ(GetTextColor(dc_), RGB(0, 0, 0)) << "black text by default";
    EXPECT_EQ(GetBkColor(dc_), RGB(255, 255, 255)) << "on white";
    DWORD extent = GetTextExtent(dc_, "Xj", 2);
    ASSERT_TRUE(TextOut(dc_, 3, 3, "Xj", 2));
    const int ink = Count(platform::gfx::Rgb(0, 0, 0));
    EXPECT_GT(ink, 10);
    // The bitmap has 120 * 40 = 4800 pixels, and each must be either black or still green.
    EXPECT_EQ(ink + Count(platform::gfx::Rgb(0, 128, 0)), store_.Width() * store_.Height())
        << "nothing but ink changed";
    // Intersecting with the extent leaves the changed box as it was, which means that the box lies
    // inside it. The extra parentheses keep the macro from splitting its argument at the commas in
    // braces.
    EXPECT_TRUE(
        (platform::gfx::Rect{3, 3, 3 + LOWORD(extent), 3 + HIWORD(extent)}.Intersected(
             Changed(platform::gfx::Rgb(0, 128, 0))) == Changed(platform::gfx::Rgb(0, 128, 0))));
    // A rejected mode returns 0 and leaves the current one in force, as the next line confirms.
    EXPECT_EQ(SetBkMode(dc_, 7), 0) << "no such mode";
    EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
}

TEST_F(GdiTextOut, ClipAndObserver) {
    REQUIRE_LIBERATION();
    struct Seen {
        HWND owner;
        std::string text;
        platform::gfx::Rect where;
    };
    std::vector<Seen> seen;
    platform::gdi::SetTextObserver(
        [&](HWND owner, std::string_view text, const platform::gfx::Rect& where) {
            // The text arrives as a string_view, so it is copied into a string to remain valid
            // after the callback.
            seen.push_back({owner, std::string(text), where});
        });
    // The child's origin is (10, 10) in the store, and its clip, also in store coordinates, is 30
    // pixels wide and 10 high.
    HDC child = platform::gdi::CreateSurfaceDC(&store_, {10, 10}, {10, 10, 40, 20}, owner_);
    DWORD extent = GetTextExtent(child, "Weiter >", 8);
    ASSERT_TRUE(TextOut(child, 0, 0, "Weiter >", 8));
    EXPECT_TRUE(
        platform::gfx::Rect({10, 10, 40, 20}).Intersected(Changed(platform::gfx::Rgb(0, 128, 0))) ==
        Changed(platform::gfx::Rgb(0, 128, 0)))
        << "nothing outside the clip";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, owner_);
    EXPECT_EQ(seen[0].text, "Weiter >");
    // The observer gets the visible part in store coordinates. Text 60 pixels wide would end at 70
    // but is cut to 40, and the clip ends the cell at row 20.
    EXPECT_EQ(seen[0].where, (platform::gfx::Rect{10, 10, std::min(40, 10 + LOWORD(extent)), 20}));
    // (100, 100) in the child is (110, 110) in the store, far beyond the clip.
    TextOut(child, 100, 100, "unseen", 6);
    EXPECT_EQ(seen.size(), 1u) << "text clipped away entirely is not reported";
    HDC memory = CreateCompatibleDC(nullptr);
    TextOut(memory, 0, 0, "measure", 7);
    EXPECT_EQ(seen.size(), 1u) << "a memory DC has no owner";
    DeleteDC(memory);
    platform::gdi::DestroySurfaceDC(child);
}

// Needs no installed fonts, since no call here gets as far as drawing a glyph.
TEST_F(GdiTextOut, BadArguments) {
    EXPECT_FALSE(TextOut(nullptr, 0, 0, "x", 1));
    EXPECT_FALSE(TextOut(dc_, 0, 0, nullptr, 3));
    EXPECT_FALSE(TextOut(dc_, 0, 0, "x", -1));
    // A length of zero counts as success, unlike the negative one above, and paints nothing even
    // in opaque mode.
    EXPECT_TRUE(TextOut(dc_, 0, 0, "", 0));
    EXPECT_EQ(GetTextExtent(nullptr, "x", 1), 0u);
    EXPECT_EQ(Changed(platform::gfx::Rgb(0, 128, 0)), platform::gfx::Rect{});
}

TEST(GdiFonts, ColouredTextIsTheTextColour) {
    REQUIRE_LIBERATION();
    platform::gfx::Bitmap store(60, 20, platform::gfx::Rgb(255, 255, 255));
    HDC dc = platform::gdi::CreateSurfaceDC(&store, {0, 0}, store.Bounds(), nullptr);
    HFONT font = DialogFont();
    SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(192, 192, 192));
    TextOut(dc, 0, 0, "\x80\xDF", 2);
    int red = 0;
    for (platform::gfx::Color p : store.Pixels()) red += p == platform::gfx::Rgb(255, 0, 0);
    EXPECT_GT(red, 10) << "euro sign and sharp s have ink";
    // The cell covers rows 0 to 12, so row 12 has the background colour and row 13 is still the
    // white of the bitmap.
    EXPECT_EQ(store.Pixel(0, 12), platform::gfx::Rgb(192, 192, 192))
        << "the cell's last row is background";
    EXPECT_EQ(store.Pixel(0, 13), platform::gfx::Rgb(255, 255, 255)) << "13 rows high";
    platform::gdi::DestroySurfaceDC(dc);
    EXPECT_TRUE(DeleteObject(font));
}

// The three fonts with German text, kept as text_sample.png in the test output so a person can
// look at the rendering. Every line must leave ink.
TEST(GdiFonts, SampleSheet) {
    REQUIRE_LIBERATION();
    platform::gfx::Bitmap store(480, 120, platform::gfx::Rgb(192, 192, 192));
    HDC dc = platform::gdi::CreateSurfaceDC(&store, {0, 0}, store.Bounds(), nullptr);
    // Matches the sheet's own grey, so the opaque cells do not show as boxes behind the text.
    SetBkColor(dc, RGB(192, 192, 192));
    struct Line {
        HFONT font;
        const char* text;
    };
    // The literal with "Zur\xFC" is split because a hex escape takes in every hex digit that
    // follows, and the c of "ck" is one.
    const Line lines[] = {
        {TitleFont(), "Kalvero Selbstentpackendes Archiv"},
        {nullptr, "Bitte warten Sie w\xE4hrend die Dateien entpackt werden."},
        {nullptr, "\x80 \xDF \xC4\xD6\xDC \xE4\xF6\xFC \x84Zitat\x93 \x96 Gedankenstrich"},
        {DialogFont(),
         "Abbrechen   < Zur\xFC"
         "ck   Weiter >   Fertig   Ja   Nein   OK"},
    };
    int y = 4;
    for (const Line& line : lines) {
        HGDIOBJ previous = SelectObject(dc, line.font ? line.font : GetStockObject(SYSTEM_FONT));
        const int length = static_cast<int>(std::strlen(line.text));
        const int height = HIWORD(GetTextExtent(dc, line.text, length));
        TextOut(dc, 8, y, line.text, length);
        // Text keeps the DC's default black, so exact black within the line's rows is its ink.
        int ink = 0;
        for (int row = y; row < y + height; ++row)
            for (int x = 0; x < store.Width(); ++x)
                ink += store.Pixel(x, row) == platform::gfx::Rgb(0, 0, 0);
        EXPECT_GT(ink, 50) << line.text;
        // With cells of 25, 16, 16 and 13 pixels and a gap of 4, the lines start at 4, 33, 53 and
        // 73. The last ends at 86, within the sheet's 120 rows; a further line must fit too.
        y += height + 4;
        SelectObject(dc, previous);
        if (line.font) DeleteObject(line.font);
    }
    platform::gdi::DestroySurfaceDC(dc);
    std::filesystem::create_directories(SFX_TEST_TMP);
    EXPECT_TRUE(platform::gfx::WritePng(store, std::string(SFX_TEST_TMP) + "/text_sample.png"));
}

}  // namespace
