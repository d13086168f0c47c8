/*
 * Writes a bitmap to disk as a PNG through libpng, one row at a time. WritePng rejects an empty
 * bitmap, opens the file, allocates a single row buffer and passes both to WriteRows, which
 * repacks the pixels into that buffer. A libpng error jumps back to the setjmp in WriteRows, so
 * success and failure leave through the same cleanup.
 */
#include "platform/gfx/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace platform::gfx {
namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// libpng reports errors by longjmp; everything the jump could skip is created before setjmp
// and destroyed after it, so no destructor is bypassed.
bool WriteRows(FILE* file, const Bitmap& bitmap, std::vector<png_byte>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    volatile bool ok = false;  // read after a longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
                     static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < bitmap.Height(); ++y) {
            const Color* pixels = bitmap.Row(y);
            for (int x = 0; x < bitmap.Width(); ++x) {
                // The casts keep the low byte of each shift, so the pixel 0xFF102030 is stored as
                // 10, 20, 30 (hex).
                row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
                row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
                row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace

bool WritePng(const Bitmap& bitmap, const std::string& path) {
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return false;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    std::vector<png_byte> row(static_cast<size_t>(bitmap.Width()) * 3);
    if (!WriteRows(file.get(), bitmap, row)) return false;
    // Closing flushes buffered data, so a full disk may show only here; release() stops the
    // deleter from closing the file twice.
    return std::fclose(file.release()) == 0;
}

}  // namespace platform::gfx
