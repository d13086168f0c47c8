// The faces Windows 3.1's fonts resolve to, their metrics, and glyphs of code page 1252.
#include "platform/gfx/font_database.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/gfx/painter.h"

namespace platform::gfx {
namespace {

// Both files must exist, as the exact metrics below hold only for these faces.
bool LiberationInstalled() {
    struct stat info {};
    return stat("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", &info) == 0 &&
           stat("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", &info) == 0;
}

// Must expand in the test body, because GTEST_SKIP works by returning from the enclosing function.
#define REQUIRE_LIBERATION()    \
    if (!LiberationInstalled()) \
    GTEST_SKIP() << "fonts-liberation is not installed (/usr/share/fonts/truetype/liberation)"

TEST(FontDatabase, WindowsFacesResolveToPinnedLiberationFiles) {
    REQUIRE_LIBERATION();
    auto& fonts = FontDatabase::The();
    struct Case {
        const char* face;
        int weight;
        const char* file;
    };
    // Covers the bold and regular choice, names in another case, and an empty name, which falls to
    // the sans face.
    const Case cases[] = {
        {"Arial", 700, "LiberationSans-Bold.ttf"},
        {"Arial", 400, "LiberationSans-Regular.ttf"},
        {"MS Sans Serif", 400, "LiberationSans-Regular.ttf"},
        {"ms sans serif", 700, "LiberationSans-Bold.ttf"},
        {"Helv", 400, "LiberationSans-Regular.ttf"},
        {"", 400, "LiberationSans-Regular.ttf"},
        {"Times New Roman", 400, "LiberationSerif-Regular.ttf"},
        {"Courier New", 400, "LiberationMono-Regular.ttf"},
    };
    for (const Case& c : cases) {
        auto font = fonts.Resolve({c.face, -12, c.weight, false});
        ASSERT_TRUE(font) << c.face;
        // Compares the full path, so a face of the same family found elsewhere on the machine does
        // not pass.
        EXPECT_EQ(font->Path(), std::string("/usr/share/fonts/truetype/liberation/") + c.file)
            << c.face;
    }
    EXPECT_EQ(fonts.SystemFont()->FamilyName(), "Liberation Sans");
    EXPECT_EQ(fonts.SystemFont()->StyleName(), "Bold");
}

// Runs without the Liberation files, since it is about what happens in their absence.
TEST(FontDatabase, FontconfigStandsInWhenThePinnedFilesAreMissing) {
    auto& fonts = FontDatabase::The();
    // The database is one shared instance, so this affects every later test until it is undone.
    // Both lookups have to happen before the directory is restored, and the restoring comes before
    // the skip and the checks, so that no early return can bypass it.
    fonts.SetPinnedDirectory("/nonexistent-fonts");
    const std::string path = fonts.FileFor(FontFamily::Sans, true, false);
    auto font = fonts.Resolve({"Arial", -13, 700, false});
    fonts.SetPinnedDirectory("/usr/share/fonts/truetype/liberation");
    if (path.empty()) GTEST_SKIP() << "built without fontconfig, or fontconfig knows no font";
    EXPECT_EQ(path.find("/nonexistent-fonts"), std::string::npos);
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(font->Path(), path);
    EXPECT_FALSE(font->GlyphOf('X').coverage.empty()) << "a real face, not the blank one";
}

TEST(FontDatabase, SystemFontHasTheVgaCell) {
    REQUIRE_LIBERATION();
    auto font = FontDatabase::The().SystemFont();
    const FontMetrics& m = font->Metrics();
    // The cell is the ascent plus the descent, 13 + 3 = 16, and the internal leading of 3 is part
    // of it.
    EXPECT_EQ(m.height, 16);
    EXPECT_EQ(m.ascent, 13);
    EXPECT_EQ(m.descent, 3);
    EXPECT_EQ(m.internal_leading, 3);
    EXPECT_EQ(m.average_width, 8) << "dialog base units 8 x 16";
    EXPECT_TRUE(m.bold);
    // The page's longest line of the system font must fit the 480-pixel-wide wizard from x 16.
    EXPECT_LE(
        16 + font->TextWidth("Wenn das Archiv in einen anderen Ordner entpackt werden soll als"),
        470);
}

TEST(FontDatabase, HeightsAsWindowsReadsThem) {
    REQUIRE_LIBERATION();
    auto& fonts = FontDatabase::The();
    // Negative: the em size. The program's title font and MS Sans Serif 8 point at 96 dpi.
    auto title = fonts.Resolve({"Arial", -21, 700, false});
    // A negative height fixes the em, and the cell follows from the face: an em of 21 gives a cell
    // of 25, an em of 11 one of 13.
    EXPECT_EQ(title->Metrics().pixel_size, 21);
    EXPECT_EQ(title->Metrics().height, 25);
    auto dialog = fonts.Resolve({"MS Sans Serif", -11, 400, false});
    EXPECT_EQ(dialog->Metrics().pixel_size, 11);
    EXPECT_EQ(dialog->Metrics().height, 13);
    // Positive: the cell height; the largest em whose cell fits.
    for (int cell : {13, 16, 25, 40}) {
        auto font = fonts.Resolve({"Arial", cell, 400, false});
        EXPECT_LE(font->Metrics().height, cell) << "cell " << cell;
        // An em one pixel larger must overflow the cell. Together with the check above, this
        // proves that the chosen em is the largest that fits, not merely one that fits.
        auto bigger = fonts.Resolve({"Arial", -(font->Metrics().pixel_size + 1), 400, false});
        EXPECT_GT(bigger->Metrics().height, cell) << "cell " << cell;
    }
    // Height 0 means no preference and selects the default em.
    EXPECT_EQ(fonts.Resolve({"Arial", 0, 400, false})->Metrics().pixel_size,
              FontDatabase::kDefaultPixelSize);
    // The requested 40 is ignored, and the same shared object comes back.
    EXPECT_EQ(fonts.Resolve({"System", -40, 400, false}), fonts.SystemFont())
        << "the system font has one size";
}

TEST(FontDatabase, SameFontSharesOneGlyphCache) {
    REQUIRE_LIBERATION();
    auto& fonts = FontDatabase::The();
    // Compares identity, not looks: weights 700 and 800 both lead to the bold face, so they must
    // share one object and its cached glyphs. The next line shows that a different size gets its
    // own.
    EXPECT_EQ(fonts.Resolve({"Arial", -21, 700, false}), fonts.Resolve({"Arial", -21, 800, false}));
    EXPECT_NE(fonts.Resolve({"Arial", -21, 700, false}), fonts.Resolve({"Arial", -20, 700, false}));
}

TEST(Font, AdvancesAreWholePixelsWithoutKerning) {
    REQUIRE_LIBERATION();
    auto font = FontDatabase::The().Resolve({"Arial", -21, 700, false});
    // "AV" would kern in a kerning renderer; here it is the sum of the two advances.
    EXPECT_EQ(font->TextWidth("AV"), font->Advance('A') + font->Advance('V'));
    EXPECT_EQ(font->TextWidth(""), 0);
    // A space leaves no ink but must still move the pen, or words would run together.
    EXPECT_GT(font->Advance(' '), 0);
}

TEST(Font, Cp1252CharactersHaveGlyphs) {
    REQUIRE_LIBERATION();
    auto font = FontDatabase::The().SystemFont();
    // The casts give the list the element type unsigned char, so values above 0x7F stay positive.
    // The four are a-umlaut, sharp s, the euro sign and O-umlaut.
    for (unsigned char c : {static_cast<unsigned char>(0xE4), static_cast<unsigned char>(0xDF),
                            static_cast<unsigned char>(0x80), static_cast<unsigned char>(0xD6)}) {
        const Glyph& g = font->GlyphOf(c);
        int ink = 0;
        // Only full coverage counts as ink here; the loop below then rules out any value between 0
        // and 255.
        for (uint8_t v : g.coverage) ink += v == 255;
        EXPECT_GT(ink, 5) << "character " << int(c);
        EXPECT_GT(g.advance, 0) << "character " << int(c);
        for (uint8_t v : g.coverage)
            ASSERT_TRUE(v == 0 || v == 255) << "monochrome, character " << int(c);
    }
    // a-umlaut is drawn with its dots: more ink than a plain a.
    auto ink_of = [&](unsigned char c) {
        int ink = 0;
        for (uint8_t v : font->GlyphOf(c).coverage) ink += v != 0;
        return ink;
    };
    EXPECT_GT(ink_of(0xE4), ink_of('a'));
}

TEST(Font, DrawTextPutsInkInsideTheCell) {
    REQUIRE_LIBERATION();
    auto font = FontDatabase::The().SystemFont();
    const std::string text = "Xj\xE4\x80";
    const int width = font->TextWidth(text);
    // Leaves 5 pixels free on each side, and rows below the cell, which ends at 5 + 16 = 21. Stray
    // ink thus lands on the bitmap where the loop can see it, instead of being clipped unnoticed.
    Bitmap b(width + 10, 30, Rgb(255, 255, 255));
    Painter p(b);
    // DrawText returns the width it advanced, which must agree with TextWidth so that measured
    // layouts match what is drawn.
    EXPECT_EQ(p.DrawText({5, 5}, text, *font, Rgb(0, 0, 0)), width);
    int ink = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != Rgb(255, 255, 255)) {
                ++ink;
                EXPECT_EQ(b.Pixel(x, y), Rgb(0, 0, 0))
                    << "crisp: only the text colour, at " << x << "," << y;
                EXPECT_TRUE((Rect{5, 5, 5 + width, 5 + font->Metrics().height}.Contains({x, y})))
                    << "ink outside the cell at " << x << "," << y;
            }
    EXPECT_GT(ink, 40);
}

// Needs no font files: the blank font gives each character the average width and has no coverage
// to draw.
TEST(Font, BlankFontMeasuresWithoutAFace) {
    auto font = Font::Blank(12);
    EXPECT_EQ(font->TextWidth("abc"), 3 * font->Metrics().average_width);
    EXPECT_GT(font->Metrics().height, 12);
    EXPECT_TRUE(font->GlyphOf('a').coverage.empty());
    // Opening a missing file yields null and not the blank font, so the caller has to choose the
    // fallback.
    EXPECT_EQ(Font::Open("/nonexistent/font.ttf", 12), nullptr);
}

}  // namespace
}  // namespace platform::gfx
