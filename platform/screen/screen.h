// A screen shows the framebuffer and delivers the user's input. Two kinds exist: a window on the
// host's desktop (SDL2) and an in-memory one for tests and unattended runs. Neither knows
// anything of windows, messages or drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/bitmap.h"

namespace platform::screen {

// The keys a screen reports, named for what is on them. The letters, the digits and F1..F12 each
// run in order, so that a key of a row is its first key plus an offset (LetterKey and the like).
// clang-format off
enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Enter, Escape, Backspace, Tab, Space,
    PageUp, PageDown, End, Home, Left, Up, Right, Down, Insert, Delete,
    Shift, Control, Alt,
};
// clang-format on

// The key of a letter ('A'..'Z' or 'a'..'z'), a digit or a function key (1..12); None otherwise.
constexpr Key LetterKey(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'))
                                : Key::None;
}
constexpr Key DigitKey(int digit) {
    return digit >= 0 && digit <= 9 ? static_cast<Key>(static_cast<int>(Key::Digit0) + digit)
                                    : Key::None;
}
constexpr Key FunctionKey(int number) {
    return number >= 1 && number <= 12 ? static_cast<Key>(static_cast<int>(Key::F1) + number - 1)
                                       : Key::None;
}

struct InputEvent {
    enum class Kind { None, KeyDown, KeyUp, Text, MouseMove, MouseDown, MouseUp, Wheel, Quit };
    Kind kind = Kind::None;
    Key key = Key::None;  // KeyDown/KeyUp
    bool shift = false;   // modifier state with the event
    bool control = false;
    bool alt = false;    // the (left) Alt: menus and mnemonics
    bool altGr = false;  // AltGr, the right Alt: the keyboard's third level (\ @ € { [ | ~ on a
                         // German keyboard), which Windows reports as Ctrl and Alt together
    unsigned char character = 0;  // Text: one character in code page 1252
    gfx::Point position;          // mouse events: framebuffer coordinates
    int button = 0;               // MouseDown/MouseUp: 1 left, 2 right
    int clicks = 1;               // MouseDown: 2 for a double click
    int wheel = 0;                // Wheel: notches, positive away from the user
};

class Screen {
public:
    virtual ~Screen() = default;

    // The framebuffer the window manager composes into.
    virtual gfx::Bitmap& Framebuffer() = 0;
    // Shows the framebuffer's changed area. May be called very often; a backend presents at
    // most 60 times a second and always presents the latest state eventually (see Flush).
    virtual void Present(const gfx::Rect& changed) = 0;
    // Presents anything still pending at once.
    virtual void Flush() = 0;
    // The next input event if one is waiting; never blocks.
    virtual bool PollEvent(InputEvent& event) = 0;
    // Waits up to timeout_ms for input (0: do not wait); true when an event is waiting.
    virtual bool WaitEvent(int timeout_ms) = 0;
    // Feeds an event as if the user had made it (the scripted responder uses this).
    virtual void Inject(const InputEvent& event) = 0;
};

// An in-memory screen: presents nothing, input only through Inject().
std::unique_ptr<Screen> MakeHeadlessScreen(int width, int height);
// A headless screen that nobody looks at: its framebuffer has a size but no pixels
// (gfx::Bitmap::SizeOnly). The window manager then keeps no pixels for its windows, composes
// nothing and asks no window to paint (no WM_PAINT, WM_NCPAINT or WM_ERASEBKGND), so no text
// is recorded as drawn either. Windows, their geometry and texts, focus and input work as on
// the headless screen; the responder finds and presses buttons by their texts as it does
// there; a screenshot shows nothing. For runs that only answer a program's questions, such as
// a fuzzer's.
std::unique_ptr<Screen> MakeUnseenScreen(int width, int height);

// What the host's desktop shows of a window screen: its title, the class its window manager
// groups and matches it by (WM_CLASS under X11, the app id under Wayland) and its icon. Empty
// fields leave SDL's defaults: the executable's name, no icon.
struct WindowIdentity {
    std::string title;      // UTF-8
    std::string className;  // UTF-8
    gfx::Bitmap icon;       // with alpha: 0 is transparent
};

// A window on the host's desktop showing the framebuffer scaled by an integer factor. Returns
// null (and a reason in error) when no display can be opened; the display is the one the
// environment's SDL_VIDEODRIVER names, else the desktop that WAYLAND_DISPLAY or DISPLAY names,
// never SDL's off-screen driver, whose window nobody would see.
// Defined in the SDL2 library (sfx_screen_sdl), which only the programs that show a real window
// link.
//
// Its input: keys as KeyDown/KeyUp (repeats included) for letters, digits, F1..F12, Enter, Tab,
// Escape, Backspace, Space, the arrows, Home, End, PageUp, PageDown, Insert, Delete, Shift,
// Ctrl and Alt (AltGr, the right Alt, sets altGr instead of alt); typed characters as Text
// events in code page 1252 (printable ones only; none while Ctrl alone or the left Alt alone is
// held, which make commands, but those of AltGr and of Ctrl+Alt; characters the code page lacks
// are dropped); the mouse
// in framebuffer pixels (window pixels divided by the scale), the second click of a pair with
// clicks = 2, the wheel in notches. Closing the host window arrives as Alt+F4: a KeyDown and a
// KeyUp of Key::F4 with alt set, which the window manager treats as the user's Alt+F4 on the
// active window (Kind::Quit is never produced).
std::unique_ptr<Screen> MakeSdlScreen(int width, int height, int scale,
                                      const WindowIdentity& identity, std::string* error);

}  // namespace platform::screen
