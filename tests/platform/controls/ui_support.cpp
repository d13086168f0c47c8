/*
 * Gives the control tests their hands and eyes: it injects input into the current screen, creates
 * windows, and reads back pixels, rectangles and texts. Injected events wait until Pump or a modal
 * loop handles them. While a modal loop has control, an IdleScript lets the test act from the idle
 * hook. StartHeadless comes before everything else, since it sets up the screen, empties the
 * shared command list and registers the parent class.
 */
#include "ui_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/controls/window_strings.h"
#include "platform/gfx/png.h"
#include "platform/screen/screen.h"
#include "platform/user/idle_hook.h"
#include "platform/user/inspect.h"
#include "platform/user/virtual_keys.h"
#include "platform/user/window_manager.h"
#include "platform/windowing/windowing.h"

namespace ui_test {

namespace {

using platform::screen::InputEvent;

void Inject(const InputEvent& event) {
    platform::user::CurrentScreen().Inject(event);
}

InputEvent Mouse(InputEvent::Kind kind, int x, int y) {
    InputEvent e;
    e.kind = kind;
    e.position = {x, y};
    e.button = 1;
    return e;
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The id is all of wParam and the notification code is the high word of lParam. This is the
    // 16-bit Windows packing; Win32 puts the code into the high word of wParam.
    if (message == WM_COMMAND)
        Commands().push_back({static_cast<int>(wParam), HIWORD(static_cast<uint32_t>(lParam))});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void StartHeadless(int width, int height, bool unseen) {
    platform::windowing::StartWindowing(unseen
                                            ? platform::screen::MakeUnseenScreen(width, height)
                                            : platform::screen::MakeHeadlessScreen(width, height));
    // The list is static and outlives a test, so entries of the previous one would otherwise be
    // counted.
    Commands().clear();
    WNDCLASS parentClass{};
    parentClass.lpfnWndProc = ParentProc;
    // A window class names a system colour as its index plus one, because zero means no brush.
    parentClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    parentClass.lpszClassName = "UiTestParent";
    RegisterClass(&parentClass);
}

void MoveMouse(int x, int y) {
    Inject(Mouse(InputEvent::Kind::MouseMove, x, y));
}
void PressMouse(int x, int y) {
    // The pointer is moved first, so the press arrives where the pointer already is.
    MoveMouse(x, y);
    Inject(Mouse(InputEvent::Kind::MouseDown, x, y));
}
void ReleaseMouse(int x, int y) {
    MoveMouse(x, y);
    Inject(Mouse(InputEvent::Kind::MouseUp, x, y));
}
void Click(int x, int y) {
    PressMouse(x, y);
    ReleaseMouse(x, y);
}
void DoubleClick(int x, int y) {
    Click(x, y);
    MoveMouse(x, y);
    InputEvent down = Mouse(InputEvent::Kind::MouseDown, x, y);
    // The second press carries its click count in the event itself.
    down.clicks = 2;
    Inject(down);
    Inject(Mouse(InputEvent::Kind::MouseUp, x, y));
}

void ClickWindow(HWND hwnd) {
    const RECT r = WindowRect(hwnd);
    // The click goes to a point on the screen, not to hwnd: a window lying over the centre would
    // receive it.
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void Key(int key, bool shift, bool alt) {
    InputEvent e;
    // Shift and alt travel as flags on both events; no key events of their own are sent for them.
    // Characters are not sent either, that is what Type does.
    e.key = platform::user::KeyOfVirtualKey(key);
    e.shift = shift;
    e.alt = alt;
    e.kind = InputEvent::Kind::KeyDown;
    Inject(e);
    e.kind = InputEvent::Kind::KeyUp;
    Inject(e);
}

void Type(const std::string& text) {
    for (char c : text) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        // Without the cast a character such as \xE4 could become negative where char is signed,
        // instead of 228.
        e.character = static_cast<unsigned char>(c);
        Inject(e);
    }
}

void Wheel(int notches) {
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    e.wheel = notches;
    Inject(e);
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

HWND MakeParent(const char* caption, int x, int y, int width, int height, DWORD style) {
    HWND hwnd = CreateWindow("UiTestParent", caption, style, x, y, width, height, nullptr, nullptr,
                             nullptr, nullptr);
    Pump();
    return hwnd;
}

HWND MakeChild(HWND parent, const char* className, const char* text, DWORD style, int id, int x,
               int y, int width, int height) {
    // The id is cut to 16 bits, so -1 becomes 0xFFFF.
    HWND hwnd = CreateWindow(
        className, text, style | WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(static_cast<WORD>(id))), nullptr, nullptr);
    Pump();
    return hwnd;
}

IdleScript::IdleScript(int limit) : limit_(limit) {
    // The hook holds a pointer to this object, so the script must stay in place until its
    // destructor clears the hook.
    platform::user::SetIdleHook([this] { Run(); });
}

IdleScript::~IdleScript() {
    platform::user::SetIdleHook(nullptr);
}

IdleScript& IdleScript::Then(Action action) {
    actions_.push_back(std::move(action));
    return *this;
}

IdleScript& IdleScript::ThenDo(std::function<void()> action) {
    return Then([action = std::move(action)] {
        action();
        return true;
    });
}

void IdleScript::Run() {
    if (++calls_ > limit_) {
        // The failure is reported once, on call limit + 1, but each later call still ends the
        // active dialog, so nested dialogs close one after another. Idle calls made after the last
        // action count towards the limit too.
        if (calls_ == limit_ + 1)
            ADD_FAILURE() << "the idle script did not finish; action " << next_ << " of "
                          << actions_.size();
        if (HWND active = GetActiveWindow()) EndDialog(active, -99);
        return;
    }
    // next_ moves on only after the action has returned true, so an idle call from inside an
    // action would start the same action again.
    if (next_ < actions_.size() && actions_[next_]()) ++next_;
}

platform::gfx::Color ScreenPixel(int x, int y) {
    const platform::gfx::Bitmap& screen = platform::user::ComposeScreen();
    // The alpha byte is forced to opaque so that a comparison looks at the colour alone. Each call
    // composes the screen anew; loops over many pixels do better with ComposedScreen.
    return screen.Pixel(x, y) | 0xFF000000u;
}

const platform::gfx::Bitmap& ComposedScreen() {
    return platform::user::ComposeScreen();
}

platform::gfx::Color AsScreenColor(COLORREF color) {
    return platform::gfx::Rgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT ClientRectOnScreen(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // GetClientRect starts at 0,0, so the rectangle is shifted by the screen position of the
    // client origin.
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

std::string TextOf(HWND hwnd) {
    return platform::controls::WindowTextOf(hwnd);
}

std::string ClassOf(HWND hwnd) {
    return platform::controls::ClassNameOf(hwnd);
}

std::string OutputFolder() {
    std::filesystem::create_directories(SFX_TEST_OUTPUT);
    return SFX_TEST_OUTPUT;
}

void SaveScreen(const std::string& name) {
    const std::string path = OutputFolder() + "/" + name;
    EXPECT_TRUE(platform::gfx::WritePng(platform::user::ComposeScreen(), path)) << path;
}

}  // namespace ui_test
