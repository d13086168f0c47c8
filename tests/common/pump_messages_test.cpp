// PumpMessages: every waiting message is dispatched and it returns without waiting; a quit
// request it meets stays for the message loop beneath it.
#include "common/pump_messages.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windowing/windowing.h"

#include <vector>

namespace {

std::vector<UINT> received;  // private messages that reached the window, in order

LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) {
        received.push_back(message);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class PumpMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::windowing::StartWindowing(nullptr);
        WNDCLASS windowClass = {};
        windowClass.lpfnWndProc = Recorder;
        windowClass.lpszClassName = "Recorder";
        ASSERT_NE(RegisterClass(&windowClass), 0);
        window = CreateWindow("Recorder", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                              nullptr);
        received.clear();
    }
    HWND window = nullptr;
};

TEST_F(PumpMessagesTest, DispatchesWhatWaitsAndReturns) {
    PostMessage(window, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 2, 0, 0);
    PumpMessages();
    EXPECT_EQ(received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    PumpMessages();  // an empty queue: back at once
    EXPECT_EQ(received.size(), 2u);
}

// What is posted before the quit request is still dispatched; the request itself reaches the
// next GetMessage with its exit code, however often the extraction pumps meanwhile.
TEST_F(PumpMessagesTest, KeepsAQuitRequestForTheMessageLoop) {
    PostMessage(window, WM_USER + 1, 0, 0);
    PostQuitMessage(7);
    for (int i = 0; i < 3; ++i) PumpMessages();
    EXPECT_EQ(received, (std::vector<UINT>{WM_USER + 1}));
    MSG message;
    EXPECT_FALSE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7);
}

}  // namespace
