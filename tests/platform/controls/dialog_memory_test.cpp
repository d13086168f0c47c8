// Dialogs shown one after the other from inside a long window procedure, as the extraction shows
// its prompts: each one's memory goes when its modal loop ends, so the process does not grow
// with their number. Measured from the process itself (the allocator's own count).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define SFX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SFX_ASAN 1
#endif
#endif
#ifdef SFX_ASAN
// AddressSanitizer's count of the bytes allocated and not freed (its run-time has it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "platform/user/idle_hook.h"
#include "ui_support.h"

namespace {

using namespace ui_test;

// Bytes the program holds from the allocator now (freed memory that the allocator keeps for
// later, or holds back under AddressSanitizer, does not count).
size_t AllocatedBytes() {
#ifdef SFX_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The overwrite question's size and controls.
const DLGITEMDEF kItems[] = {
    {"BUTTON", "&Ja", 113, BS_DEFPUSHBUTTON | WS_TABSTOP, 11, 46, 50, 14},
    {"BUTTON", "&Ja zu Allem", 114, WS_TABSTOP, 88, 46, 50, 14},
    {"STATIC", "", 112, SS_LEFT | WS_GROUP, 8, 7, 210, 30},
    {"BUTTON", "&Nein", 115, WS_TABSTOP, 165, 46, 50, 14},
};
const DLGTEMPLATEDEF kQuestion{WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
                               0,
                               0,
                               227,
                               62,
                               "\xDC"
                               "berschreiben Confirmieren",
                               "MS Sans Serif",
                               8,
                               kItems,
                               4};

BOOL CALLBACK QuestionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemText(hwnd, 112,
                       "Die Datei \"C:\\TEMP\\A.TXT\" existiert bereits.  \xDC"
                       "berschreiben?");
        return TRUE;
    }
    if (message == WM_COMMAND && (wParam == 113 || wParam == 114 || wParam == 115)) {
        EndDialog(hwnd, static_cast<int>(wParam));
        return TRUE;
    }
    return FALSE;
}

constexpr int kWarmUp = 20;    // dialogs before the first measurement: every cache filled
constexpr int kDialogs = 300;  // without freeing, each would keep its window picture
int answered = 0;
size_t before = 0;
size_t after = 0;

LRESULT CALLBACK WorkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam == 1) {
        for (int i = 0; i < kDialogs; ++i) {
            if (i == kWarmUp) before = AllocatedBytes();
            if (DialogBoxIndirect(nullptr, &kQuestion, hwnd, QuestionProc) == 113) ++answered;
            MSG msg;  // the work pumps between its questions
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        after = AllocatedBytes();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(DialogMemory, DialogsShownFromInsideAWindowProcedureAreFreedOneByOne) {
    StartHeadless();
    WNDCLASS work{};
    work.lpfnWndProc = WorkProc;
    work.lpszClassName = "DialogMemoryWork";
    ASSERT_NE(RegisterClass(&work), 0);
    HWND hwnd = CreateWindow("DialogMemoryWork", "Arbeit", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                             400, 300, nullptr, nullptr, nullptr, nullptr);
    // Each question is answered with Enter, once, as soon as it is up.
    HWND seen = nullptr;
    platform::user::SetIdleHook([&] {
        HWND active = GetActiveWindow();
        if (!active || active == hwnd || active == seen) return;
        seen = active;
        Key(VK_RETURN);
    });
    SendMessage(hwnd, WM_COMMAND, 1, 0);
    platform::user::SetIdleHook(nullptr);
    ASSERT_EQ(answered, kDialogs) << "every question was answered";
    const long long grown = static_cast<long long>(after) - static_cast<long long>(before);
    std::printf("%d dialogs: %lld bytes more after them\n", kDialogs - kWarmUp, grown);
    // Kept, a dialog would hold some 200 KB of picture, 2 KB of window records and 200 bytes of
    // tokens for its DCs and font; a few KB in all may go to the layer's tables.
    EXPECT_LT(grown, 16 * 1024) << (kDialogs - kWarmUp) << " dialogs left their memory behind";
    DestroyWindow(hwnd);
}

}  // namespace
