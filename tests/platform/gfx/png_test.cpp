/*
 * Writes small bitmaps with WritePng and reads the files back through libpng itself, so that the
 * pixels are checked against what another reader sees, and checks that a bad path or an empty
 * bitmap is reported as false.
 */
#include "platform/gfx/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace platform::gfx {
namespace {

// Reads an 8-bit RGB PNG back with libpng's simplified interface.
bool ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format has to be set before PNG_IMAGE_SIZE, which computes the buffer from it: 5 x 3
    // pixels of 3 bytes are 45.
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return true;
}

TEST(Png, WrittenPixelsReadBack) {
    std::filesystem::create_directories(SFX_TEST_TMP);
    const std::string path = std::string(SFX_TEST_TMP) + "/png_test.png";
    Bitmap b(5, 3, Rgb(255, 255, 255));
    b.SetPixel(0, 0, Rgb(255, 0, 0));
    b.SetPixel(4, 2, Rgb(0, 0, 255));
    b.SetPixel(2, 1, 0x00123456u);  // alpha is dropped
    ASSERT_TRUE(WritePng(b, path));
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(path, &width, &height, &rgb));
    ASSERT_EQ(width, 5);
    ASSERT_EQ(height, 3);
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgb[(y * 5 + x) * 3];
        return Rgb(p[0], p[1], p[2]);
    };
    // ReadPng returns no alpha and at() rebuilds opaque pixels, so the source gets alpha 255
    // before the comparison: (2, 1) is expected as FF123456.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(at(x, y), b.Pixel(x, y) | 0xFF000000u) << x << "," << y;
}

TEST(Png, FailsCleanly) {
    EXPECT_FALSE(WritePng(Bitmap(2, 2), "/nonexistent-folder/x.png"));
    EXPECT_FALSE(WritePng(Bitmap(), std::string(SFX_TEST_TMP) + "/empty.png"))
        << "no image has no pixels";
}

}  // namespace
}  // namespace platform::gfx
