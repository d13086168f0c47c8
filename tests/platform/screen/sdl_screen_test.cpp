// The SDL2 screen on a real X server: Xvfb, started by xvfb-run around a second run of this
// test. Skipped when xvfb-run is not installed.
#include "platform/screen/screen.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::screen {
namespace {

constexpr const char* kChildVariable = "SFX_SDL_SCREEN_CHILD";
constexpr gfx::Color kBackground = gfx::Rgb(0x20, 0x40, 0x80);
constexpr gfx::Color kMarker = gfx::Rgb(0xFF, 0x00, 0x00);

bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    gfx::Color At(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return gfx::Rgb(p[0], p[1], p[2]);
    }
};

bool ReadPng(const std::string& path, Shot* shot) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    shot->rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot->rgb.data(), 0, nullptr)) return false;
    shot->width = static_cast<int>(image.width);
    shot->height = static_cast<int>(image.height);
    return true;
}

// Events until the queue stays empty for a while.
std::vector<InputEvent> Drain(Screen& screen) {
    std::vector<InputEvent> events;
    InputEvent event;
    for (int idle = 0; idle < 5;) {
        if (screen.WaitEvent(50) && screen.PollEvent(event)) {
            events.push_back(event);
            idle = 0;
        } else {
            ++idle;
        }
    }
    return events;
}

const InputEvent* Find(const std::vector<InputEvent>& events, InputEvent::Kind kind) {
    for (const InputEvent& e : events)
        if (e.kind == kind) return &e;
    return nullptr;
}

// Runs inside Xvfb.
void RunOnDisplay() {
    std::string error;
    auto screen = MakeSdlScreen(64, 48, 2, {}, &error);
    ASSERT_TRUE(screen) << error;
    gfx::Bitmap& fb = screen->Framebuffer();
    ASSERT_EQ(fb.Width(), 64);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            fb.SetPixel(x, y, (x >= 10 && x < 12 && y >= 10 && y < 12) ? kMarker : kBackground);
    // Many presents in a row: at most one reaches the window now, flush shows the last state.
    for (int i = 0; i < 100; ++i) screen->Present(fb.Bounds());
    screen->Flush();
    Drain(*screen);

    const std::string shot_path = std::string(SFX_TEST_TMP) + "/sdl_root.png";
    ASSERT_EQ(std::system(("import -window root " + shot_path).c_str()), 0) << "import failed";
    Shot shot;
    ASSERT_TRUE(ReadPng(shot_path, &shot));
    // The window is where the background colour is; at scale 2 it is 128 x 96.
    gfx::Rect found;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y) == kBackground || shot.At(x, y) == kMarker)
                found = found.United({x, y, x + 1, y + 1});
    ASSERT_FALSE(found.Empty()) << "the framebuffer is not on the X screen";
    EXPECT_EQ(found.Width(), 128);
    EXPECT_EQ(found.Height(), 96);
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
            EXPECT_EQ(shot.At(found.left + 20 + dx, found.top + 20 + dy), kMarker)
                << "marker pixel " << dx << "," << dy;
    EXPECT_EQ(shot.At(found.left + 24, found.top + 20), kBackground);

    // A real click through the X server lands at framebuffer coordinates.
    if (OnPath("xdotool")) {
        const std::string move = "xdotool mousemove " + std::to_string(found.left + 31) + " " +
                                 std::to_string(found.top + 21) + " click 1";
        ASSERT_EQ(std::system(move.c_str()), 0);
        auto events = Drain(*screen);
        const InputEvent* down = Find(events, InputEvent::Kind::MouseDown);
        ASSERT_NE(down, nullptr) << "no mouse press arrived";
        EXPECT_EQ(down->position, (gfx::Point{15, 10}));
        EXPECT_EQ(down->button, 1);
        EXPECT_EQ(down->clicks, 1);
        EXPECT_NE(Find(events, InputEvent::Kind::MouseUp), nullptr);
    }

    // SDL's own events, as the desktop would send them.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text,
                "\xC3\xA4\xE2\x82\xAC\xE4\xB8\x80");  // a-umlaut, euro, and a CJK character
    SDL_PushEvent(&text);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.clicks = 2;
    press.button.x = 41;
    press.button.y = 9;
    SDL_PushEvent(&press);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_PAGEDOWN;
    key.key.keysym.mod = KMOD_LSHIFT;
    SDL_PushEvent(&key);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    auto events = Drain(*screen);
    std::vector<InputEvent> texts, presses, keys;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Text) texts.push_back(e);
        if (e.kind == InputEvent::Kind::MouseDown) presses.push_back(e);
        if (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp)
            keys.push_back(e);
    }
    ASSERT_EQ(texts.size(), 2u) << "the CJK character has no code page 1252 byte";
    EXPECT_EQ(texts[0].character, 0xE4);
    EXPECT_EQ(texts[1].character, 0x80);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].clicks, 2) << "double click";
    EXPECT_EQ(presses[0].position, (gfx::Point{20, 4})) << "window pixels halved";
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, Key::PageDown);
    EXPECT_TRUE(keys[0].shift);
    // Closing the host window is Alt+F4.
    EXPECT_EQ(keys[1].kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(keys[1].key, Key::F4);
    EXPECT_TRUE(keys[1].alt);
    EXPECT_EQ(keys[2].kind, InputEvent::Kind::KeyUp);
    EXPECT_EQ(keys[2].key, Key::F4);
}

TEST(SdlScreen, ShowsTheFramebufferAndDeliversInput) {
    if (std::getenv(kChildVariable)) {
        RunOnDisplay();
        return;
    }
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    if (!OnPath("import")) GTEST_SKIP() << "import is not installed (Debian package imagemagick)";
    std::filesystem::create_directories(SFX_TEST_TMP);
    // libdbus, which SDL loads, keeps an allocation until the process ends; the leak checker of
    // a sanitizer build is told so.
    const std::string suppressions = std::string(SFX_TEST_TMP) + "/lsan_dbus.supp";
    if (FILE* file = std::fopen(suppressions.c_str(), "w")) {
        std::fputs("leak:libdbus-1.so\n", file);
        std::fclose(file);
    }
    // SDL must be told its driver: without one it may pick another quietly.
    const std::string command =
        std::string("xvfb-run -a -s '-screen 0 320x240x24' env SDL_VIDEODRIVER=x11 ") +
        "LSAN_OPTIONS=suppressions=" + suppressions + " " + kChildVariable + "=1 /proc/" +
        std::to_string(getpid()) +
        "/exe --gtest_filter=SdlScreen.ShowsTheFramebufferAndDeliversInput";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the run on Xvfb failed (its output is above)";
}

}  // namespace
}  // namespace platform::screen
