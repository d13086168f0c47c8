/*
 * Checks the screen that needs no display: pixels drawn into its framebuffer stay readable after
 * Present and Flush, and events handed to Inject come out of PollEvent in the order they went in.
 */
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

namespace platform::screen {
namespace {

TEST(HeadlessScreen, FramebufferOfTheAskedSize) {
    auto screen = MakeHeadlessScreen(64, 48);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->Framebuffer().Width(), 64);
    EXPECT_EQ(screen->Framebuffer().Height(), 48);
    // The last valid pixel of a 64 by 48 bitmap, so a framebuffer one column or row short would
    // show up here.
    screen->Framebuffer().SetPixel(63, 47, gfx::Rgb(1, 2, 3));
    screen->Present(screen->Framebuffer().Bounds());
    screen->Flush();
    EXPECT_EQ(screen->Framebuffer().Pixel(63, 47), gfx::Rgb(1, 2, 3))
        << "presenting changes nothing";
}

TEST(HeadlessScreen, InjectedEventsComeBackInOrder) {
    auto screen = MakeHeadlessScreen(10, 10);
    InputEvent event;
    EXPECT_FALSE(screen->PollEvent(event)) << "nothing yet";
    EXPECT_FALSE(screen->WaitEvent(0));

    InputEvent key;
    key.kind = InputEvent::Kind::KeyDown;
    key.key = Key::A;
    key.shift = true;
    InputEvent click;
    click.kind = InputEvent::Kind::MouseDown;
    click.position = {3, 4};
    click.button = 1;
    click.clicks = 2;
    screen->Inject(key);
    screen->Inject(click);

    EXPECT_TRUE(screen->WaitEvent(1000)) << "an event is waiting: no wait";
    ASSERT_TRUE(screen->PollEvent(event));
    EXPECT_EQ(event.kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(event.key, Key::A);
    EXPECT_TRUE(event.shift);
    // The same event object is filled again, so the second poll has to replace what the key press
    // left in it.
    ASSERT_TRUE(screen->PollEvent(event));
    EXPECT_EQ(event.kind, InputEvent::Kind::MouseDown);
    EXPECT_EQ(event.position, (gfx::Point{3, 4}));
    EXPECT_EQ(event.clicks, 2);
    EXPECT_FALSE(screen->PollEvent(event));
}

}  // namespace
}  // namespace platform::screen
