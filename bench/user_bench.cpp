// The window manager's costs that the extraction and the user feel, at 640 x 480 on the
// headless screen: an idle PeekMessage (the extraction pumps thousands of times a second), one
// progress-bar step (GetDC, two fills, ReleaseDC, a pump), painting a page and answering a
// click. The yardstick is one copy of the whole framebuffer (a memcpy-like frame).
#include <benchmark/benchmark.h>
#include <windows.h>

#include "platform/screen/screen.h"
#include "platform/user/inspect.h"
#include "platform/user/window_manager.h"
#include "platform/windowing/windowing.h"

namespace {

// Handles WM_PAINT only. Everything else, including the background erase and the button's
// WM_COMMAND, goes to DefWindowProc, so a click leaves the page open for the next iteration.
LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        RECT r;
        // Nothing to repaint means an early return. TRUE has the background erased with the class
        // brush before the text is drawn.
        if (!GetUpdateRect(hwnd, nullptr, TRUE)) return 0;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        GetClientRect(hwnd, &r);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        // The eight lines start at y = 40, 60 and so on down to 180.
        for (int line = 0; line < 8; ++line)
            TextOut(dc, 16, 40 + line * 20,
                    "Bitte warten Sie w\xE4hrend die Dateien entpackt werden.", 52);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs until the queue is empty. A WM_PAINT keeps coming back while the window has an update
// region, so the loop ends only because BeginPaint in PageProc validates it.
void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

struct Page {
    HWND main = nullptr;
    HWND bar = nullptr;
    HWND button = nullptr;
};

// Each benchmark calls this ahead of its timed loop, so start-up and window creation stay out of
// the result.
Page MakePage() {
    platform::windowing::StartWindowing(platform::screen::MakeHeadlessScreen(640, 480));
    WNDCLASS wc{};
    wc.lpfnWndProc = PageProc;
    // A system colour used as a class brush is passed as its index plus one, so that index 0
    // differs from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "BenchPage";
    RegisterClass(&wc);
    Page p;
    p.main = CreateWindow("BenchPage", "Kalvero Selbstentpackendes Archiv",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, 80, 60,
                          480, 360, nullptr, nullptr, nullptr, nullptr);
    // For a child window the HMENU argument carries the control id, here 102.
    p.button = CreateWindow("BUTTON", "Abbrechen", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 372, 300, 75,
                            23, p.main, reinterpret_cast<HMENU>(102), nullptr, nullptr);
    CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_LEFTNOWORDWRAP, 40, 120, 400,
                 20, p.main, reinterpret_cast<HMENU>(106), nullptr, nullptr);
    p.bar = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | WS_DLGFRAME | SS_BLACKFRAME, 40, 166,
                         400, 24, p.main, reinterpret_cast<HMENU>(104), nullptr, nullptr);
    // Drains the messages from creation, first paint included, so they don't fall into the first
    // timed iteration.
    Pump();
    return p;
}

void BM_ComposeWholeScreen(benchmark::State& state) {
    MakePage();
    for (auto _ : state) benchmark::DoNotOptimize(&platform::user::ComposeScreen());
}
BENCHMARK(BM_ComposeWholeScreen);

void BM_PeekMessageIdle(benchmark::State& state) {
    MakePage();
    MSG msg;
    // MakePage has already emptied the queue, so this times a peek that finds nothing.
    for (auto _ : state) benchmark::DoNotOptimize(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}
BENCHMARK(BM_PeekMessageIdle);

void BM_ProgressBarStep(benchmark::State& state) {
    Page p = MakePage();
    int permille = 0;
    for (auto _ : state) {
        RECT inner;
        GetClientRect(p.bar, &inner);
        InflateRect(&inner, -1, -1);
        HDC dc = GetDC(p.bar);
        RECT done = inner;
        // Multiplies before dividing to keep integer precision: an inner width of 396 at permille
        // 500 gives 198. At 0 the blue part is empty, at 1000 the white part is.
        done.right = inner.left + permille * (inner.right - inner.left) / 1000;
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &done, blue);
        // A brush is made and freed in each step, so its cost counts; without the delete, GDI
        // objects would pile up.
        DeleteObject(blue);
        RECT rest = inner;
        rest.left = done.right;
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &rest, white);
        DeleteObject(white);
        ReleaseDC(p.bar, dc);
        Pump();
        // Runs from 0 to 1000 inclusive, then starts again at 0.
        permille = (permille + 1) % 1001;
    }
}
BENCHMARK(BM_ProgressBarStep);

void BM_PaintPage(benchmark::State& state) {
    Page p = MakePage();
    for (auto _ : state) {
        // Marks the whole client area dirty, so the next Pump delivers a WM_PAINT to PageProc.
        InvalidateRect(p.main, nullptr, TRUE);
        Pump();
        benchmark::DoNotOptimize(&platform::user::ComposeScreen());
    }
}
BENCHMARK(BM_PaintPage);

void BM_ClickButton(benchmark::State& state) {
    Page p = MakePage();
    POINT at{10, 10};
    // Injected events take screen coordinates, so the point inside the button is converted first.
    ClientToScreen(p.button, &at);
    platform::screen::Screen& screen = platform::user::CurrentScreen();
    for (auto _ : state) {
        platform::screen::InputEvent e;
        e.kind = platform::screen::InputEvent::Kind::MouseDown;
        e.position = {at.x, at.y};
        e.button = 1;
        screen.Inject(e);
        // Reuses the event with its position and button, so the release lands where the press did
        // and completes the click.
        e.kind = platform::screen::InputEvent::Kind::MouseUp;
        screen.Inject(e);
        Pump();
        benchmark::DoNotOptimize(&platform::user::ComposeScreen());
    }
}
BENCHMARK(BM_ClickButton);

}  // namespace

BENCHMARK_MAIN();
