// A typeface at one pixel size, rendered with FreeType: hinted, monochrome (crisp one-bit
// glyphs, as the screens of the era showed them), integer advances, no kerning. Text is code
// page 1252. Glyphs are rendered on first use and kept.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gfx {

struct FontMetrics {
    int ascent = 0;            // cell top to baseline
    int descent = 0;           // baseline to cell bottom
    int height = 0;            // cell height: ascent + descent
    int internal_leading = 0;  // height minus the em size
    int external_leading = 0;  // extra space the face asks for between lines
    int average_width = 0;     // the face's average character width at this size
    int max_width = 0;         // widest advance
    int pixel_size = 0;        // em size in pixels
    bool bold = false;
    bool italic = false;
};

// One rendered character: a coverage mask (0 or 255 per pixel) placed relative to the pen
// position on the baseline.
struct Glyph {
    int left = 0;  // mask's left edge from the pen position
    int top = 0;   // mask's top edge above the baseline
    int width = 0;
    int height = 0;
    int advance = 0;                // pen movement in whole pixels
    std::vector<uint8_t> coverage;  // width * height bytes, row by row
    // The covered pixels as runs along the rows, when every pixel is covered fully or not at
    // all (a monochrome glyph): drawn as fills, without a look at each pixel.
    struct Run {
        int16_t y, left, right;  // in the mask: row, first pixel, one past the last
    };
    bool solid = false;
    std::vector<Run> runs;
};

class FreeTypeLibrary;

class Font {
public:
    // Opens the face file at pixel_size (em size). cell_height, when larger than the face's own
    // cell at that size, adds the difference above the ascent (more internal leading): this is
    // how a face stands in for a bitmap font with a taller cell. Returns null if the file
    // cannot be read as a font.
    static std::shared_ptr<Font> Open(const std::string& path, int pixel_size, int cell_height = 0);
    // A font without a face: every character is blank and half an em wide. Stands in when no
    // font file can be found at all, so measuring and drawing still work.
    static std::shared_ptr<Font> Blank(int pixel_size);

    // The cell height the face has at pixel_size (0 if the file is no font). Used to pick the
    // size for a requested cell height.
    static int CellHeightAt(const std::string& path, int pixel_size);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontMetrics& Metrics() const { return metrics_; }
    const std::string& Path() const { return path_; }
    const std::string& FamilyName() const { return family_; }  // e.g. "Liberation Sans"
    const std::string& StyleName() const { return style_; }    // e.g. "Bold"

    const Glyph& GlyphOf(unsigned char c) const;
    int Advance(unsigned char c) const { return GlyphOf(c).advance; }
    int TextWidth(std::string_view text) const;

private:
    Font() = default;

    std::shared_ptr<FreeTypeLibrary> library_;
    struct FaceHandle;
    std::unique_ptr<FaceHandle> face_;
    std::string path_;
    std::string family_;
    std::string style_;
    FontMetrics metrics_;
    mutable std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

}  // namespace platform::gfx
