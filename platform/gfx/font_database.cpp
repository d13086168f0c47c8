/*
 * Maps a Windows font request to a loaded font in steps: face name to family, family and style to
 * a file, requested cell height to an em size, and finally file and size to a shared Font. Resolve
 * runs the whole path, and Load is its last step. Three maps remember the results of the file
 * search, the size search and the loading, since each of these reaches for the disk. When no file
 * is found or it does not open, a blank font takes its place.
 */
#include "platform/gfx/font_database.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#ifdef SFX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform::gfx {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Tests only that the path leads to a regular file, following links; whether it can be used as a
// font is settled later by Font::Open.
bool IsReadableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string_view FamilyName(FontFamily family) {
    switch (family) {
        case FontFamily::Serif:
            return "Liberation Serif";
        case FontFamily::Mono:
            return "Liberation Mono";
        case FontFamily::Sans:
            break;
    }
    return "Liberation Sans";
}

// Sans in bold gives "LiberationSans-Bold.ttf" after the directory, which must therefore end in a
// slash or be empty.
std::string PinnedFile(const std::string& directory, FontFamily family, bool bold, bool italic) {
    std::string name(FamilyName(family));
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    const char* style =
        bold ? (italic ? "-BoldItalic" : "-Bold") : (italic ? "-Italic" : "-Regular");
    return directory + name + style + ".ttf";
}

std::string FontconfigFile(FontFamily family, bool bold, bool italic) {
#ifdef SFX_HAVE_FONTCONFIG
    // A configuration of its own, dropped after the lookup: fontconfig's global one would stay
    // allocated for the rest of the run.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string family_name(FamilyName(family));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family_name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    // The file string belongs to the match, so it is copied before the pattern is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return path;
#else
    (void)family;
    (void)bold;
    (void)italic;
    return {};
#endif
}

}  // namespace

FontDatabase& FontDatabase::The() {
    static FontDatabase database;
    return database;
}

// Whole names are compared, not prefixes: "courier new" is Mono, but a name with anything added to
// it falls through to Sans.
FontFamily FontDatabase::FamilyOf(std::string_view face) {
    constexpr std::string_view serif[] = {"Times New Roman", "Tms Rmn", "Times", "MS Serif",
                                          "Roman"};
    constexpr std::string_view mono[] = {"Courier New", "Courier", "Fixedsys", "Terminal",
                                         "Lucida Console"};
    for (auto name : serif)
        if (EqualsIgnoringCase(face, name)) return FontFamily::Serif;
    for (auto name : mono)
        if (EqualsIgnoringCase(face, name)) return FontFamily::Mono;
    return FontFamily::Sans;  // Arial, Helv, Helvetica, MS Sans Serif, System, and the unknown
}

std::string FontDatabase::FileFor(FontFamily family, bool bold, bool italic) {
    // Two low bits for the style and the family above them give each combination its own number:
    // Serif bold italic is 4 + 2 + 1 = 7, Mono regular is 8. An empty path is stored as well, so a
    // fruitless search is not repeated.
    const int key = static_cast<int>(family) * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
    auto found = files_.find(key);
    if (found != files_.end()) return found->second;
    std::string path = PinnedFile(pinned_directory_, family, bold, italic);
    if (!IsReadableFile(path)) path = FontconfigFile(family, bold, italic);
    files_[key] = path;
    return path;
}

// Only the file choices are dropped. The fonts and cell sizes are keyed by path, so they stay
// right for the files they came from.
void FontDatabase::SetPinnedDirectory(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    pinned_directory_ = std::move(directory);
    files_.clear();
}

int FontDatabase::PixelSizeForCell(const std::string& path, int cell_height) {
    auto key = std::make_pair(path, cell_height);
    auto found = cell_sizes_.find(key);
    if (found != cell_sizes_.end()) return found->second;
    // The largest em size whose cell still fits the requested height, as Windows' font mapper
    // picks it; the cell grows with the em, so the search can stop at the first size too big.
    int best = 1;
    // For a face with a Windows ascent of 1854 and descent of 434 in 2048 units, the cell is 15 at
    // size 13, 16 at 14 and 18 at 15, so a requested height of 17 gives 14. If even size 1 does
    // not fit or the file is no font, the result stays 1. Each step opens the file anew, hence the
    // map.
    for (int size = 1; size <= cell_height; ++size) {
        int cell = Font::CellHeightAt(path, size);
        if (cell == 0 || cell > cell_height) break;
        best = size;
    }
    cell_sizes_[key] = best;
    return best;
}

std::shared_ptr<const Font> FontDatabase::Load(FontFamily family, bool bold, bool italic,
                                               int pixel_size, int cell_height) {
    std::string path = FileFor(family, bold, italic);
    auto key = std::make_tuple(path, pixel_size, cell_height);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    std::shared_ptr<const Font> font;
    if (!path.empty()) font = Font::Open(path, pixel_size, cell_height);
    if (!font) font = Font::Blank(pixel_size);
    fonts_[key] = font;
    return font;
}

std::shared_ptr<const Font> FontDatabase::SystemFont() {
    return Load(FontFamily::Sans, true, false, kSystemPixelSize, kSystemCellHeight);
}

std::shared_ptr<const Font> FontDatabase::Resolve(const FontRequest& request) {
    // "System" names the system font itself, which exists in one size only.
    if (EqualsIgnoringCase(request.face, "System")) return SystemFont();
    const FontFamily family = FamilyOf(request.face);
    const bool bold = request.weight >= 600;
    int pixel_size = kDefaultPixelSize;
    if (request.height < 0) {
        pixel_size = -request.height;
    } else if (request.height > 0) {
        std::string path = FileFor(family, bold, request.italic);
        // Four fifths matches the shape of Font::Blank, whose descent is a fifth of the em,
        // rounded up: a height of 20 gives an em of 16 and a cell of 16 + 4.
        pixel_size = path.empty() ? std::max(1, request.height * 4 / 5)
                                  : PixelSizeForCell(path, request.height);
    }
    return Load(family, bold, request.italic, std::clamp(pixel_size, 1, 1000));
}

}  // namespace platform::gfx
