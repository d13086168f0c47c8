// winstub_icon OUTPUT.ico: icon 100 of the program (resources/icon.cpp) as an icon file, for
// the Win32 build's resources, so that Explorer shows the archive with the program's icon.
//
// Format notes (an .ico with one 32 x 32 image of 16 colours): the directory (reserved 0, type
// 1, one entry), its entry (width, height, 16 colours, planes 1, 4 bits a pixel, the image's
// size and offset), then the image: a BITMAPINFOHEADER whose height counts the colour rows and
// the mask rows together, the 16 colours of the palette (blue, green, red, 0), the colour rows
// bottom-up at two pixels a byte, the mask rows bottom-up at eight pixels a byte (1 where the
// icon is transparent). Rows are padded to 4 bytes.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

// The 16 colours of the VGA palette as the icon's picture numbers them (platform/include's
// resource_defs.h): dark colours at half intensity, light grey C0C0C0.
constexpr uint32_t kPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The picture's character at x, y: -1 for transparent, else the colour's number.
int PixelAt(const ICONDEF& icon, int x, int y) {
    const char c = icon.rows[y][x];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<uint8_t> IconFile(const ICONDEF& icon) {
    const int width = icon.width, height = icon.height;
    const uint32_t colourRow = static_cast<uint32_t>((width / 2 + 3) / 4 * 4);
    const uint32_t maskRow = static_cast<uint32_t>((width / 8 + 3) / 4 * 4);
    const uint32_t imageSize = 40 + 16 * 4 + (colourRow + maskRow) * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    Put16(out, 0);  // directory
    Put16(out, 1);
    Put16(out, 1);
    out.push_back(static_cast<uint8_t>(width));  // entry
    out.push_back(static_cast<uint8_t>(height));
    out.push_back(16);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, imageSize);
    Put32(out, 6 + 16);
    Put32(out, 40);  // BITMAPINFOHEADER
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(2 * height));
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);
    Put32(out, (colourRow + maskRow) * static_cast<uint32_t>(height));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (const uint32_t rgb : kPalette) {
        out.push_back(static_cast<uint8_t>(rgb));
        out.push_back(static_cast<uint8_t>(rgb >> 8));
        out.push_back(static_cast<uint8_t>(rgb >> 16));
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(colourRow, 0);
        for (int x = 0; x < width; ++x) {
            const int pixel = PixelAt(icon, x, y);
            const auto colour = static_cast<uint8_t>(pixel < 0 ? 0 : pixel);
            row[static_cast<size_t>(x / 2)] |= x % 2 == 0 ? colour << 4 : colour;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < width; ++x) {
            if (PixelAt(icon, x, y) < 0) row[static_cast<size_t>(x / 8)] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: winstub_icon OUTPUT.ico\n");
        return 64;
    }
    if (archiveIcon.width % 8 != 0 || archiveIcon.width > 255 || archiveIcon.height > 255) {
        std::fprintf(stderr,
                     "winstub_icon: icon 100 is %d x %d; an icon file takes widths that "
                     "are multiples of 8, up to 255\n",
                     archiveIcon.width, archiveIcon.height);
        return 1;
    }
    const std::vector<uint8_t> bytes = IconFile(archiveIcon);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "winstub_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
