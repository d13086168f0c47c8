// The screen as a window on the host's desktop (SDL2, X11 or Wayland, whichever SDL_VIDEODRIVER
// names). The framebuffer is shown through the window surface, scaled by a whole factor with
// every pixel a square block, no GL needed. Presenting is throttled to 60 frames a second:
// Present() only records the changed area until a frame's time has passed. SDL's input comes
// back as InputEvents in framebuffer coordinates.
#include <SDL.h>

#include <errno.h>   // program_invocation_short_name
#include <stdlib.h>  // setenv

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "platform/codepages/code_pages.h"
#include "platform/screen/screen.h"
#include "platform/screen/x11_window.h"

namespace platform::screen {
namespace {

using Clock = std::chrono::steady_clock;
// A sixtieth of a second is 16666.7 microseconds; rounding up keeps the rate just below 60 frames.
constexpr auto kFrameTime = std::chrono::microseconds(16667);

Key KeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return LetterKey(static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return DigitKey(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return FunctionKey(1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_END:
            return Key::End;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_UP:
            return Key::Up;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return Key::Control;
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_MODE:  // AltGr, as some keyboard layouts name it
            return Key::Alt;
        default:
            return Key::None;
    }
}

// The SDL drivers of the desktops the environment names, the first tried first.
std::string DisplaysNamed() {
    std::string drivers;
    const auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    if (named("WAYLAND_DISPLAY")) drivers = "wayland";
    if (named("DISPLAY")) drivers += drivers.empty() ? "x11" : ",x11";
    return drivers.empty() ? "x11" : drivers;
}

// The environment's names of them, for a message ("DISPLAY=:1").
std::string DisplayNames() {
    std::string names;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        names += (names.empty() ? "" : " or ") + std::string(variable) + "=" + value;
    }
    return names.empty() ? "(no DISPLAY set)" : names;
}

void SetIcon(SDL_Window* window, const gfx::Bitmap& icon);

class SdlScreen final : public Screen {
public:
    SdlScreen(SDL_Window* window, int width, int height, int scale, gfx::Bitmap icon)
        : window_(window),
          icon_(std::move(icon)),
          framebuffer_(width, height),
          scale_(scale),
          last_present_(Clock::now() - kFrameTime) {
        WatchX11Window(window_);
    }

    ~SdlScreen() override {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The screen is SDL's only user here: once nothing else is running, SDL's own
        // helpers (its D-Bus connection) go too.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    gfx::Bitmap& Framebuffer() override { return framebuffer_; }

    void Present(const gfx::Rect& changed) override {
        pending_ = pending_.United(changed.Intersected(framebuffer_.Bounds()));
        PresentIfDue();
    }

    void Flush() override {
        if (!pending_.Empty()) Show();
    }

    bool PollEvent(InputEvent& event) override {
        PresentIfDue();
        Pump();
        return Pop(event);
    }

    // Waiting for input means the program has nothing more to draw for now: what it drew is
    // shown first.
    bool WaitEvent(int timeout_ms) override {
        Flush();
        Pump();
        if (!queue_.empty()) return true;
        const auto end = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
        while (queue_.empty()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) break;
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(left))) Translate(event);
            Flush();  // an expose may have asked for the whole window
        }
        return !queue_.empty();
    }

    void Inject(const InputEvent& event) override { queue_.push_back(event); }

private:
    void PresentIfDue() {
        if (!pending_.Empty() && Clock::now() - last_present_ >= kFrameTime) Show();
    }

    void Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Translate(event);
    }

    bool Pop(InputEvent& event) {
        if (queue_.empty()) return false;
        event = queue_.front();
        queue_.pop_front();
        return true;
    }

    // Copies the pending area to the window surface, each pixel as a scale x scale block.
    void Show() {
        const gfx::Rect area = pending_.Intersected(framebuffer_.Bounds());
        pending_ = {};
        last_present_ = Clock::now();
        if (area.Empty() || !window_) return;
        int window_w = 0, window_h = 0;
        SDL_GetWindowSize(window_, &window_w, &window_h);
        if (window_w != framebuffer_.Width() * scale_ || window_h != framebuffer_.Height() * scale_)
            SDL_SetWindowSize(window_, framebuffer_.Width() * scale_,
                              framebuffer_.Height() * scale_);
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        const SDL_Rect target{area.left * scale_, area.top * scale_, area.Width() * scale_,
                              area.Height() * scale_};
        const Uint32 format = surface->format->format;
        if (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) {
            if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
            const gfx::Rect visible =
                gfx::Rect{target.x, target.y, target.x + target.w, target.y + target.h}.Intersected(
                    {0, 0, surface->w, surface->h});
            for (int y = visible.top; y < visible.bottom; ++y) {
                const gfx::Color* source = framebuffer_.Row(y / scale_);
                auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
                for (int x = visible.left; x < visible.right; ++x)
                    out[x] = source[x / scale_] | 0xFF000000u;
            }
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        } else {
            SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
                framebuffer_.Row(0), framebuffer_.Width(), framebuffer_.Height(), 32,
                framebuffer_.Width() * static_cast<int>(sizeof(gfx::Color)),
                SDL_PIXELFORMAT_ARGB8888);
            if (!source) return;
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_Rect from{area.left, area.top, area.Width(), area.Height()};
            SDL_Rect to = target;
            SDL_BlitScaled(source, &from, surface, &to);
            SDL_FreeSurface(source);
        }
        SDL_UpdateWindowSurfaceRects(window_, &target, 1);
    }

    // The right Alt is AltGr: a German keyboard's third level, not a menu key.
    static void Modifiers(Uint16 mod, InputEvent& e) {
        e.shift = (mod & KMOD_SHIFT) != 0;
        e.control = (mod & KMOD_CTRL) != 0;
        e.alt = (mod & KMOD_LALT) != 0;
        e.altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
    }

    // Text typed with Ctrl alone or with the left Alt alone is a command (a mnemonic, Alt+Space),
    // not text; with AltGr, or Ctrl and Alt together (which stand for AltGr where the keyboard
    // has none), it is the character the key makes there.
    static bool IsCommand(Uint16 mod) {
        const bool control = (mod & KMOD_CTRL) != 0;
        const bool alt = (mod & KMOD_ALT) != 0;
        const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
        if (altGr || (control && alt)) return false;
        return control || alt;
    }

    gfx::Point ToFramebuffer(int x, int y) const {
        return {std::clamp(x / scale_, 0, std::max(framebuffer_.Width() - 1, 0)),
                std::clamp(y / scale_, 0, std::max(framebuffer_.Height() - 1, 0))};
    }

    void Translate(const SDL_Event& event) {
        InputEvent e;
        Modifiers(static_cast<Uint16>(SDL_GetModState()), e);
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.key = KeyOf(event.key.keysym.sym);
                if (e.key == Key::None) return;
                e.kind =
                    event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                Modifiers(event.key.keysym.mod, e);
                queue_.push_back(e);
                return;
            case SDL_TEXTINPUT: {
                if (IsCommand(static_cast<Uint16>(SDL_GetModState()))) return;
                const std::string_view text(event.text.text);
                for (size_t at = 0; at < text.size();) {
                    const auto c = codepages::ByteOf(codepages::NextCodePoint(text, at),
                                                     codepages::CodePage::Ansi1252);
                    if (!c || *c < 0x20 || *c == 0x7F) continue;
                    e.kind = InputEvent::Kind::Text;
                    e.character = *c;
                    queue_.push_back(e);
                }
                return;
            }
            case SDL_MOUSEMOTION:
                e.kind = InputEvent::Kind::MouseMove;
                e.position = mouse_ = ToFramebuffer(event.motion.x, event.motion.y);
                queue_.push_back(e);
                return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT &&
                    event.button.button != SDL_BUTTON_RIGHT)
                    return;
                e.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                           : InputEvent::Kind::MouseUp;
                e.button = event.button.button == SDL_BUTTON_LEFT ? 1 : 2;
                // SDL counts on (3, 4, ...); Windows pairs clicks: every second one is a double.
                e.clicks = (event.button.clicks >= 2 && event.button.clicks % 2 == 0) ? 2 : 1;
                e.position = mouse_ = ToFramebuffer(event.button.x, event.button.y);
                queue_.push_back(e);
                return;
            case SDL_MOUSEWHEEL:
                e.kind = InputEvent::Kind::Wheel;
                e.wheel = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                          : event.wheel.y;
                e.position = mouse_;
                if (e.wheel != 0) queue_.push_back(e);
                return;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    CloseRequest();
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    pending_ = framebuffer_.Bounds();
                }
                return;
            case SDL_QUIT:
                CloseRequest();
                return;
            case SDL_SYSWMEVENT:
                if (DestroyedFromOutside(event)) ReplaceLostWindow();
                return;
            default:
                return;
        }
    }

    // The host window was destroyed by another program: the program goes on in a new one, which
    // shows what it would have shown, and the loss counts as closing the window, which the
    // wizard answers with its question while the extraction runs.
    void ReplaceLostWindow() {
        const std::string title = SDL_GetWindowTitle(window_);
        SDL_DestroyWindow(window_);  // its requests about the window fail, harmlessly
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   framebuffer_.Width() * scale_, framebuffer_.Height() * scale_,
                                   SDL_WINDOW_SHOWN);
        SetIcon(window_, icon_);
        WatchX11Window(window_);
        pending_ = framebuffer_.Bounds();
        CloseRequest();
    }

    // Closing the host window acts as Alt+F4 does on the active window.
    void CloseRequest() {
        InputEvent e;
        e.key = Key::F4;
        e.alt = true;
        e.kind = InputEvent::Kind::KeyDown;
        queue_.push_back(e);
        e.kind = InputEvent::Kind::KeyUp;
        queue_.push_back(e);
    }

    SDL_Window* window_;
    gfx::Bitmap icon_;  // set again on a window made in place of a lost one
    gfx::Bitmap framebuffer_;
    int scale_;
    // In framebuffer pixels, not window pixels; empty when nothing waits to be shown.
    gfx::Rect pending_;
    Clock::time_point last_present_;
    gfx::Point mouse_;
    std::deque<InputEvent> queue_;
};

// The icon as SDL sets it on the window (_NET_WM_ICON under X11); SDL copies the pixels.
void SetIcon(SDL_Window* window, const gfx::Bitmap& icon) {
    if (icon.Width() <= 0 || icon.Height() <= 0) return;
    gfx::Bitmap pixels = icon;  // SDL's surface wants writable pixels
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.Row(0), pixels.Width(), pixels.Height(), 32,
        pixels.Width() * static_cast<int>(sizeof(gfx::Color)), SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<Screen> MakeSdlScreen(int width, int height, int scale,
                                      const WindowIdentity& identity, std::string* error) {
    scale = std::max(scale, 1);
    if (width <= 0 || height <= 0) {
        if (error) *error = "the screen needs a positive size";
        return nullptr;
    }
    // Ctrl+C in the terminal ends the program as usual; closing the window is a request to the
    // program, not to SDL; no GL for the window surface.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL takes the window's class from the environment when its video starts (else from the
    // executable's name); a class the user set there is kept.
    if (!identity.className.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", identity.className.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", identity.className.c_str(), 0);
    }
    // Left to choose, SDL falls back to its off-screen driver when the display cannot be opened,
    // and the window would then be shown nowhere: only the desktops the environment names are
    // tried (SDL_VIDEODRIVER, when set, says which one is meant).
    const std::string displays = DisplaysNamed();
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || !*driver)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, displays.c_str(), SDL_HINT_OVERRIDE);
    FilterX11Errors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = "cannot open the display " + DisplayNames() + ": " + SDL_GetError();
        // What SDL began on the way (its D-Bus connection) goes with it, as in ~SdlScreen.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        return nullptr;
    }
    const char* title =
        identity.title.empty() ? program_invocation_short_name : identity.title.c_str();
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width * scale, height * scale, SDL_WINDOW_SHOWN);
    if (!window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SetIcon(window, identity.icon);
    SDL_StartTextInput();
    auto screen = std::make_unique<SdlScreen>(window, width, height, scale, identity.icon);
    screen->Present(screen->Framebuffer().Bounds());
    screen->Flush();
    return screen;
}

}  // namespace platform::screen
