/*
 * Creates static controls, icons, cursors and a sample wizard page on a headless screen and checks
 * what was drawn. Two kinds of evidence are read back: the text runs recorded for a window,
 * through DrawnTexts, and the colours of single pixels on the composed screen. Each test runs
 * StartHeadless first, directly or through the fixture, because the class of the parent window is
 * registered there. MakeParent and MakeChild pump messages themselves; a test that changes a
 * window afterwards pumps again before it looks.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/icons.h"
#include "platform/controls/resources.h"
#include "platform/user/inspect.h"
#include "ui_support.h"

namespace {

using namespace ui_test;
using platform::user::DrawnTexts;

class StaticTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        parent = MakeParent("Parent", 20, 20, 500, 300);
    }
    HWND parent = nullptr;
};

TEST_F(StaticTest, LeftTextWrapsBetweenWords) {
    HWND text =
        MakeChild(parent, "STATIC", "Das Archiv wird in den folgenden Ordner entpackt:", SS_LEFT, 1,
                  10, 10, 120, 60);
    ComposedScreen();
    const std::vector<std::string> lines = DrawnTexts(text);
    // Where the lines break depends on the font, so the test asks only for more than one line.
    ASSERT_GT(lines.size(), 1u) << "wrapped";
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_NE(line.front(), ' ') << line;
        // One blank is put back after each line, so the expected text ends in a blank. A line that
        // kept its own trailing blank would show up here as two blanks between words.
        joined += line + " ";
    }
    EXPECT_EQ(joined, "Das Archiv wird in den folgenden Ordner entpackt: ");
}

TEST_F(StaticTest, NoWordWrapKeepsOneLineCutAtTheEdge) {
    HWND status =
        MakeChild(parent, "STATIC", " Kopiert: C:\\TEMP\\ZIEL\\EIN\\SEHR\\LANGER\\PFAD\\DATEI.TXT",
                  WS_BORDER | SS_LEFTNOWORDWRAP, 106, 10, 100, 120, 18);
    ComposedScreen();
    const std::vector<std::string> lines = DrawnTexts(status);
    // The recorded run is the whole string although the control is only 120 pixels wide: the cut
    // is made in the pixels, not by shortening the text. That is why the pixels beside the control
    // are checked as well.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], " Kopiert: C:\\TEMP\\ZIEL\\EIN\\SEHR\\LANGER\\PFAD\\DATEI.TXT");
    // Nothing is drawn past the control's right edge.
    const RECT r = WindowRect(status);
    const platform::gfx::Color face = AsScreenColor(GetSysColor(COLOR_BTNFACE));
    const platform::gfx::Bitmap& screen = ComposedScreen();
    // The control spans x 10 to 130 of its parent, so a strip 40 pixels wide to its right still
    // lies on the parent's button-face background. Text running over the edge would change a pixel
    // there.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.right; x < r.right + 40; ++x)
            ASSERT_EQ(screen.Pixel(x, y) | 0xFF000000u, face) << x << "," << y;
    // A new text replaces the old one.
    SetWindowText(status, " Kopieren Abgebrochen");
    Pump();
    ComposedScreen();
    EXPECT_EQ(DrawnTexts(status), std::vector<std::string>{" Kopieren Abgebrochen"});
}

TEST_F(StaticTest, BlackFrameLeavesItsInsideAlone) {
    HWND frame = MakeChild(parent, "STATIC", "", SS_BLACKFRAME, 104, 40, 40, 100, 20);
    const RECT r = WindowRect(frame);
    // Draw into the inside as the program's progress bar does, then let the frame repaint.
    HDC dc = GetDC(frame);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // The frame is 100 by 20 and a RECT excludes its right and bottom edges, so this fills columns
    // 1 to 98 and rows 1 to 18 and spares the one-pixel border.
    RECT inner{1, 1, 99, 19};
    FillRect(dc, &inner, blue);
    DeleteObject(blue);
    ReleaseDC(frame, dc);
    // TRUE asks for the background to be erased too, so neither the erasing nor the painting of
    // the frame may touch the blue.
    InvalidateRect(frame, nullptr, TRUE);
    Pump();
    const platform::gfx::Color black = AsScreenColor(GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(ScreenPixel(r.left, r.top), black);
    EXPECT_EQ(ScreenPixel(r.right - 1, r.bottom - 1), black);
    EXPECT_EQ(ScreenPixel(r.left + 50, r.top), black);
    EXPECT_EQ(ScreenPixel(r.left + 50, r.top + 10), platform::gfx::Rgb(0, 0, 255))
        << "the inside keeps what was drawn";
}

TEST_F(StaticTest, IconShowsTheProgramsIcon) {
    // C fills the upper left quarter and E the lower right one; the other two quarters are blank,
    // which means transparent.
    static const char* const rows[] = {
        "CCCC    ", "CCCC    ", "CCCC    ", "CCCC    ",
        "    EEEE", "    EEEE", "    EEEE", "    EEEE",
    };
    static const ICONDEF picture{8, 8, rows};
    static const RESOURCEDEF resources[] = {{RT_ICON, 100, &picture}, {RT_ICON, 0, nullptr}};
    // An arbitrary value, used only as a key: the registration, the control and LoadIcon must all
    // name the same instance to reach the same picture.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x4321));
    platform::controls::RegisterResources(instance, resources);
    // For SS_ICON the text names the icon, and "#100" stands for the integer id 100. The resources
    // have to be registered before this call. MakeChild does not fit here because it passes no
    // instance.
    HWND icon =
        CreateWindow("STATIC", "#100", WS_CHILD | WS_VISIBLE | SS_ICON, 30, 30, 10, 10, parent,
                     reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xFFFF)), instance, nullptr);
    Pump();
    const RECT r = WindowRect(icon);
    // Neither the 10 by 10 asked for nor the 8 by 8 of the picture decides the size.
    EXPECT_EQ(r.right - r.left, 32) << "an icon control takes the icon's size";
    EXPECT_EQ(r.bottom - r.top, 32);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(icon, STM_GETICON, 0, 0)),
              LoadIcon(instance, MAKEINTRESOURCE(100)));
    EXPECT_EQ(ScreenPixel(r.left + 1, r.top + 1), platform::gfx::Rgb(0xFF, 0, 0))
        << "digit C: light red";
    // Offset 6,6 falls in the E quarter only if the picture is drawn pixel for pixel. Stretched
    // from 8 to 32 it would land on picture pixel 1,1, which is a C.
    EXPECT_EQ(ScreenPixel(r.left + 6, r.top + 6), platform::gfx::Rgb(0xFF, 0xFF, 0))
        << "digit E: yellow";
    EXPECT_EQ(ScreenPixel(r.left + 6, r.top + 1), AsScreenColor(GetSysColor(COLOR_WINDOW)))
        << "blank: the background";
}

TEST(Icons, StandardAndProgramIcons) {
    StartHeadless();
    const LPCSTR standard[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
                               IDI_ASTERISK};
    std::vector<HICON> handles;
    for (LPCSTR name : standard) {
        HICON icon = LoadIcon(nullptr, name);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(LoadIcon(nullptr, name), icon) << "the same icon gives the same handle";
        // Comparing with the handles collected so far covers every pair of standard icons once.
        for (HICON other : handles) EXPECT_NE(icon, other);
        handles.push_back(icon);
        const platform::gfx::Bitmap* picture = platform::controls::IconBitmap(icon);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 32);
        EXPECT_EQ(picture->Height(), 32);
    }
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(12345)), nullptr);
    EXPECT_EQ(
        LoadIcon(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x999)), MAKEINTRESOURCE(100)),
        nullptr)
        << "an instance without resources";

    // The sixteen colours of the digits.
    EXPECT_EQ(platform::controls::IconColor(0), platform::gfx::Rgb(0, 0, 0));
    EXPECT_EQ(platform::controls::IconColor(1), platform::gfx::Rgb(0, 0, 0x80));
    EXPECT_EQ(platform::controls::IconColor(7), platform::gfx::Rgb(0xC0, 0xC0, 0xC0));
    // The digits in icon rows are hexadecimal colour numbers: C is 12, the light red that the icon
    // control test finds on the screen.
    EXPECT_EQ(platform::controls::IconColor(12), platform::gfx::Rgb(0xFF, 0, 0));
    EXPECT_EQ(platform::controls::IconColor(15), platform::gfx::Rgb(0xFF, 0xFF, 0xFF));

    // DrawIcon keeps the transparent pixels.
    HWND parent = MakeParent("Icons", 0, 0, 300, 100);
    HDC dc = GetDC(parent);
    // Steps of 40 leave 8 pixels between icons 32 wide; the fifth starts at 170 and ends at 202,
    // inside the 300 wide parent.
    for (size_t i = 0; i < handles.size(); ++i)
        EXPECT_TRUE(DrawIcon(dc, 10 + 40 * static_cast<int>(i), 10, handles[i]));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
    ReleaseDC(parent, dc);
    // DrawIcon took client coordinates while ScreenPixel wants screen ones, so the client origin
    // is added.
    const RECT client = ClientRectOnScreen(parent);
    EXPECT_EQ(ScreenPixel(client.left + 10, client.top + 10),
              AsScreenColor(GetSysColor(COLOR_BTNFACE)))
        << "the application icon's transparent corner";
    SaveScreen("icons.png");
}

TEST(Cursors, LoadAndSetAreRecorded) {
    StartHeadless();
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    // SetCursor returns the cursor it replaces. Keeping that value lets the last check put it back
    // and see the wait cursor come out.
    HCURSOR before = SetCursor(wait);
    EXPECT_EQ(platform::controls::CurrentCursor(), wait);
    EXPECT_EQ(SetCursor(before), wait);
}

}  // namespace

namespace {

// The controls of the wizard's pages on its grey background, for a person to look at.
TEST(WizardControls, Picture) {
    StartHeadless();
    const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
    const int bx = LOWORD(units), by = HIWORD(units);
    // A dialog unit is a quarter of the base width across and an eighth of the base height down.
    // With base units of 8 by 16, px(50) is 100 and py(14) is 28. Multiplying before dividing
    // keeps the rounding loss below one pixel.
    auto px = [&](int dlu) { return dlu * bx / 4; };
    auto py = [&](int dlu) { return dlu * by / 8; };
    // 60 * bx is 240 dialog units and 150 * by / 8 is 150. The last button ends at 236 across and
    // 147 down, so the row fits.
    HWND wizard =
        MakeParent("Kalvero Selbstentpackendes Archiv", 10, 10, 60 * bx + 8, 150 * by / 8 + 27,
                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE);
    std::string intro = "Dieses Archiv enth\xE4lt die Dateien des Programms.\r\n\r\n";
    for (int i = 0; i < 8; ++i)
        intro += "Ein langer Absatz, der umbrochen werden muss, damit er in das Feld passt. ";
    MakeChild(wizard, "EDIT", intro.c_str(),
              WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 103, px(10), 40,
              px(220), py(60));
    MakeChild(wizard, "STATIC", "", WS_DLGFRAME | SS_BLACKFRAME, 104, px(20), py(83), px(200),
              py(12));
    MakeChild(wizard, "STATIC", " Kopiert: C:\\TEMP\\ZIEL\\LIESMICH.TXT",
              WS_BORDER | SS_LEFTNOWORDWRAP, 106, px(20), py(100), px(200), py(10));
    // The literal is split because a hex escape takes in every hex digit that follows: the c of
    // "ck" would otherwise become part of \xFC.
    MakeChild(wizard, "BUTTON",
              "< Zur\xFC"
              "ck",
              WS_TABSTOP, 100, px(76), py(133), px(50), py(14));
    MakeChild(wizard, "BUTTON", "Weiter >", WS_TABSTOP | BS_DEFPUSHBUTTON, 101, px(131), py(133),
              px(50), py(14));
    MakeChild(wizard, "BUTTON", "Abbrechen", WS_TABSTOP, 102, px(186), py(133), px(50), py(14));
    SaveScreen("wizard_controls.png");
    EXPECT_TRUE(IsWindow(wizard));
}

}  // namespace
