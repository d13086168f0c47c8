// Finds the font for a Windows face name and size. Windows 3.1's faces are stood in for by the
// Liberation faces of Debian's fonts-liberation, which share Arial's, Times New Roman's and
// Courier New's metrics: "Arial", "Helv", "MS Sans Serif" and the system font become Liberation
// Sans, the serif faces Liberation Serif, the fixed ones Liberation Mono. The package's files
// are taken from their fixed paths (fontconfig would prefer fonts-liberation2, whose metrics
// differ); fontconfig is asked only when those files are missing. Fonts are kept per file and
// size, so every request for the same font shares one glyph cache.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/gfx/font.h"

namespace platform::gfx {

enum class FontFamily { Sans, Serif, Mono };

struct FontRequest {
    std::string_view face;  // Windows face name; empty: the default face (sans serif)
    int height = 0;         // > 0: cell height, < 0: character (em) height, 0: default, pixels
    int weight = 400;       // 100..900; 600 and above is bold
    bool italic = false;
};

class FontDatabase {
public:
    // The system font of Windows 3.1 at VGA resolution is a bold proportional bitmap font with
    // a 16-pixel cell (ascent 13, descent 3). Liberation Sans Bold with a 13-pixel em matches
    // its widths (average 8 pixels) and gets the 16-pixel cell by one more pixel of leading
    // above.
    static constexpr int kSystemPixelSize = 13;
    static constexpr int kSystemCellHeight = 16;
    // The em size of a request with height 0.
    static constexpr int kDefaultPixelSize = 13;

    static FontDatabase& The();

    std::shared_ptr<const Font> Resolve(const FontRequest& request);
    std::shared_ptr<const Font> SystemFont();
    // A font of the family at an em size; cell_height > 0 asks for a taller cell (see
    // Font::Open). Never null: without any font file the result is a blank font.
    std::shared_ptr<const Font> Load(FontFamily family, bool bold, bool italic, int pixel_size,
                                     int cell_height = 0);

    // The file used for a family and style: the pinned Liberation file, else what fontconfig
    // offers, else "".
    std::string FileFor(FontFamily family, bool bold, bool italic);

    static FontFamily FamilyOf(std::string_view face);

    // Where the pinned files are looked for (Debian's folder unless changed; tests point it
    // elsewhere to exercise the fallback). Forgets which files were found.
    void SetPinnedDirectory(std::string directory);

private:
    FontDatabase() = default;
    int PixelSizeForCell(const std::string& path, int cell_height);

    std::map<std::tuple<std::string, int, int>, std::shared_ptr<const Font>> fonts_;
    std::map<std::pair<std::string, int>, int> cell_sizes_;
    std::map<int, std::string> files_;
    std::string pinned_directory_ = "/usr/share/fonts/truetype/liberation/";
};

}  // namespace platform::gfx
