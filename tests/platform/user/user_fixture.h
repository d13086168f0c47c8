// A headless screen with the window manager started on it, and a window class whose procedure
// records the messages it gets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/screen/screen.h"

namespace user_test {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages a test usually does not care about.
bool IsNoise(UINT message);

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level or child window of the recording class.
    HWND Make(DWORD style, int x, int y, int width, int height, HWND parent = nullptr, int id = 0,
              DWORD exStyle = 0, const char* title = "Probe");
    // The messages logged since the last Clear, noise left out unless asked for.
    std::vector<UINT> Messages(HWND hwnd = nullptr, bool all = false) const;
    std::vector<Logged> Log() const;
    void Clear();
    // Dispatches everything waiting, WM_PAINT included, without waiting.
    void Pump();
    void Inject(const platform::screen::InputEvent& event);
    void Click(int x, int y, int clicks = 1);
    void Key(int virtualKey, bool alt = false);

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
};

// Replaces the recording procedure's answer to one message (per window; nullptr hwnd: any).
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void SetHandler(Handler handler);

extern const char* const kClassName;

std::string Name(UINT message);

}  // namespace user_test
