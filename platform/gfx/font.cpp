/*
 * Turns a font file into cell metrics and glyph masks through FreeType. Font::Open loads a face
 * and works out its metrics once; each glyph is rendered when GlyphOf is first asked for it, and
 * text widths are sums of those same glyphs' advances. Font::Blank builds a font without a face,
 * for which GlyphOf returns empty glyphs of a fixed advance. A font holds both its face and the
 * shared library, and the face has to be released first.
 */
#include "platform/gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "platform/codepages/code_pages.h"

namespace platform::gfx {

// One FreeType instance shared by every font; each font keeps it alive, so it outlives the
// faces whatever order the caches holding fonts are torn down in.
class FreeTypeLibrary {
public:
    // Hands out the living instance, or starts one when nobody holds it any more. The static is
    // only a weak reference, so FreeType shuts down with its last holder; a failed start is not
    // remembered and the next call tries again.
    static std::shared_ptr<FreeTypeLibrary> Get() {
        static std::weak_ptr<FreeTypeLibrary> shared;
        auto library = shared.lock();
        if (!library) {
            library = std::shared_ptr<FreeTypeLibrary>(new FreeTypeLibrary);
            if (!library->handle) return nullptr;
            shared = library;
        }
        return library;
    }
    ~FreeTypeLibrary() {
        if (handle) FT_Done_FreeType(handle);
    }
    FT_Library handle = nullptr;

private:
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
};

// Closes the face when its font goes. Font declares library_ before face_ and members are
// destroyed in reverse order, so FT_Done_Face runs while the library still exists.
struct Font::FaceHandle {
    FT_Face face = nullptr;
    ~FaceHandle() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// Scales font units to pixels at the face's current size, rounding up: a cell must hold every
// glyph the face's vertical metrics promise.
int CeilPixels(long units, const FT_Face face, int pixel_size) {
    // The tiny subtraction keeps a quotient that is whole but for floating-point noise from
    // gaining a pixel. At 2048 units per em and 13 pixels, 1854 units give 11.77 and so 12.
    return static_cast<int>(
        std::ceil(static_cast<double>(units) * pixel_size / face->units_per_EM - 1e-9));
}

int RoundPixels(long units, const FT_Face face, int pixel_size) {
    return static_cast<int>(
        std::lround(static_cast<double>(units) * pixel_size / face->units_per_EM));
}

// The cell above and below the baseline, from the face's Windows metrics (the ones Windows
// itself takes for a TrueType font's ascent and descent), else from its horizontal header.
void VerticalCell(const FT_Face face, int pixel_size, int* ascent, int* descent, int* gap) {
    auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    long up = face->ascender;
    long down = -face->descender;
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
        up = os2->usWinAscent;
        down = os2->usWinDescent;
    }
    *ascent = CeilPixels(up, face, pixel_size);
    *descent = CeilPixels(down, face, pixel_size);
    // The line gap beyond the header's ascent and descent, as far as the Windows cell does not
    // already cover it.
    long header_gap = face->height - (face->ascender - face->descender);
    // With a header ascent of 1900, descent of 500 and height of 2500 units, the header gap is
    // 100. A Windows cell of 2460 units already covers 60 of that and leaves 40; one of 2600 makes
    // this negative, and the clamp below turns it into no gap.
    long extra = header_gap - ((up + down) - (face->ascender - face->descender));
    *gap = std::max(0, RoundPixels(std::max(0L, extra), face, pixel_size));
}

FT_Face OpenFace(FT_Library library, const std::string& path, int pixel_size) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    // GlyphOf looks characters up by Unicode code point, so the face has to use its Unicode map.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return face;
}

}  // namespace

std::shared_ptr<Font> Font::Open(const std::string& path, int pixel_size, int cell_height) {
    pixel_size = std::clamp(pixel_size, 1, 1000);
    auto library = FreeTypeLibrary::Get();
    if (!library) return nullptr;
    FT_Face face = OpenFace(library->handle, path, pixel_size);
    if (!face) return nullptr;

    std::shared_ptr<Font> font(new Font);
    font->library_ = std::move(library);
    font->face_ = std::make_unique<FaceHandle>();
    font->face_->face = face;
    font->path_ = path;
    font->family_ = face->family_name ? face->family_name : "";
    font->style_ = face->style_name ? face->style_name : "";

    FontMetrics& m = font->metrics_;
    m.pixel_size = pixel_size;
    VerticalCell(face, pixel_size, &m.ascent, &m.descent, &m.external_leading);
    // Only the ascent grows, so the space below the baseline is unchanged: ascent 12 and descent 3
    // with a requested cell of 16 become 13 and 3. It must happen before the height and internal
    // leading are derived from the ascent.
    if (cell_height > m.ascent + m.descent) m.ascent = cell_height - m.descent;
    m.height = m.ascent + m.descent;
    m.internal_leading = std::max(0, m.height - pixel_size);
    m.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    m.average_width = (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
                          ? RoundPixels(os2->xAvgCharWidth, face, pixel_size)
                          : font->Advance('x');
    // FreeType counts advances in 1/64 pixel; adding 32 before the shift rounds to the nearest
    // pixel, so 415 gives 6 and 416 gives 7.
    m.max_width = static_cast<int>((face->size->metrics.max_advance + 32) >> 6);
    return font;
}

std::shared_ptr<Font> Font::Blank(int pixel_size) {
    pixel_size = std::clamp(pixel_size, 1, 1000);
    std::shared_ptr<Font> font(new Font);
    FontMetrics& m = font->metrics_;
    m.pixel_size = pixel_size;
    m.descent = (pixel_size + 4) / 5;
    m.ascent = pixel_size;
    m.height = m.ascent + m.descent;
    m.internal_leading = m.height - pixel_size;
    m.average_width = m.max_width = std::max(1, pixel_size / 2);
    return font;
}

int Font::CellHeightAt(const std::string& path, int pixel_size) {
    auto library = FreeTypeLibrary::Get();
    if (!library) return 0;
    FT_Face face = OpenFace(library->handle, path, pixel_size);
    if (!face) return 0;
    int ascent = 0, descent = 0, gap = 0;
    VerticalCell(face, pixel_size, &ascent, &descent, &gap);
    FT_Done_Face(face);
    return ascent + descent;
}

Font::~Font() = default;

// The slot is filled before rendering, so a character that fails to load stays cached as an empty
// glyph with no advance. A filled slot is not replaced, so the returned reference holds as long as
// the font does.
const Glyph& Font::GlyphOf(unsigned char c) const {
    auto& slot = glyphs_[c];
    if (slot) return *slot;
    slot = std::make_unique<Glyph>();
    Glyph& g = *slot;
    if (!face_) {
        g.advance = metrics_.average_width;
        return g;
    }
    FT_Face face = face_->face;
    FT_UInt index = FT_Get_Char_Index(
        face, platform::codepages::CodePointOf(c, platform::codepages::CodePage::Ansi1252));
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
    const FT_GlyphSlot s = face->glyph;
    g.advance = static_cast<int>((s->advance.x + 32) >> 6);
    const FT_Bitmap& b = s->bitmap;
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.width = static_cast<int>(b.width);
    g.height = static_cast<int>(b.rows);
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
        uint8_t* out = g.coverage.data() + static_cast<size_t>(y) * g.width;
        for (int x = 0; x < g.width; ++x) {
            // Monochrome rows pack eight pixels to a byte, leftmost in the highest bit: x = 10
            // tests byte 1 with 0x20.
            if (b.pixel_mode == FT_PIXEL_MODE_MONO)
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (b.pixel_mode == FT_PIXEL_MODE_GRAY)
                out[x] = row[x];
        }
    }
    g.solid = std::all_of(g.coverage.begin(), g.coverage.end(),
                          [](uint8_t c) { return c == 0 || c == 255; });
    for (int y = 0; g.solid && y < g.height; ++y) {
        const uint8_t* row = g.coverage.data() + static_cast<size_t>(y) * g.width;
        for (int x = 0; x < g.width;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            // A row of 0, 255, 255, 0, 255 yields the runs 1 to 3 and 4 to 5, right ends excluded.
            const int start = x;
            while (x < g.width && row[x] != 0) ++x;
            g.runs.push_back(
                {static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(x)});
        }
    }
    return g;
}

int Font::TextWidth(std::string_view text) const {
    int width = 0;
    for (char c : text) width += Advance(static_cast<unsigned char>(c));
    return width;
}

}  // namespace platform::gfx
