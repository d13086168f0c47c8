#include "support/program_windows.h"

#include <filesystem>

#include "platform/controls/resources.h"
#include "platform/windowing/windowing.h"
#include "common/globals.h"
#include "common/ui_strings.h"

namespace testsupport {

namespace {

constexpr const char* kOwnerClass = "TestPromptOwner";
constexpr uintptr_t kTestInstance = 0x2A00;  // any value the platform has not handed out

// About the wizard window's size: 240 x 150 dialog units of the system font, with its frame.
constexpr int kOwnerWidth = 488;
constexpr int kOwnerHeight = 328;

}  // namespace

ProgramWindows::ProgramWindows() {
    if (!platform::windowing::WindowingStarted())
        platform::windowing::StartWindowing(nullptr);  // headless, when no test started one
    if (!hInst) {
        hInst = reinterpret_cast<HINSTANCE>(kTestInstance);
        madeInstance_ = true;
    }
    platform::controls::RegisterResources(hInst, programResources);
    if (IsWindow(hwndMain)) return;

    WNDCLASS ownerClass{};
    ownerClass.lpfnWndProc = DefWindowProc;
    ownerClass.hInstance = hInst;
    ownerClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    ownerClass.lpszClassName = kOwnerClass;
    RegisterClass(&ownerClass);  // fails harmlessly when the class is there from an earlier owner
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kOwnerWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kOwnerHeight) / 2;
    owner_ = CreateWindow(kOwnerClass, UiStrings[kTextProgramName],
                          WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, x, y, kOwnerWidth,
                          kOwnerHeight, nullptr, nullptr, hInst, nullptr);
    hwndMain = owner_;
}

ProgramWindows::~ProgramWindows() {
    if (owner_) {
        if (IsWindow(owner_)) DestroyWindow(owner_);
        if (hwndMain == owner_) hwndMain = nullptr;
        // The window manager frees destroyed windows when the queue is next looked at; without
        // a message loop between scripts (a fuzzer's runs) they would pile up.
        MSG message;
        PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    if (madeInstance_) hInst = nullptr;
}

std::string OutputFolder() {
    std::filesystem::create_directories(SFX_TEST_OUTPUT);
    return SFX_TEST_OUTPUT;
}

}  // namespace testsupport
