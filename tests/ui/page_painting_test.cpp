// The pages as the screen shows them: the whole program runs on the layer, and at idle moments
// the composed framebuffer is compared with what each page must show. A line of text is
// checked by drawing the expected text with the same font into a bitmap of its own and
// finding exactly those pixels on the screen where the page's formula puts the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/inspect.h"
#include "common/globals.h"
#include "ui/dialog_units.h"
#include "common/window_messages.h"
#include "ui/wizard_run.h"

namespace {

namespace fs = std::filesystem;
using wizardtest::IdleSteps;
using wizardtest::WizardRun;

constexpr platform::gfx::Color kRgbMask = 0x00FFFFFF;

platform::gfx::Color AsScreenColor(COLORREF color) {
    return platform::gfx::Rgb(GetRValue(color), GetGValue(color), GetBValue(color)) & kRgbMask;
}

const platform::gfx::Color kFace = AsScreenColor(RGB(192, 192, 192));  // COLOR_BTNFACE
const platform::gfx::Color kInk = AsScreenColor(RGB(0, 0, 0));  // COLOR_BTNTEXT, COLOR_WINDOWFRAME
const platform::gfx::Color kBlue = AsScreenColor(0x00FF0000);
const platform::gfx::Color kWhite = AsScreenColor(0x00FFFFFF);

platform::gfx::Color Pixel(int x, int y) {
    return platform::user::ComposeScreen().Pixel(x, y) & kRgbMask;
}

// The screen position of a point of hwnd's client area.
POINT OnScreen(HWND hwnd, int x, int y) {
    POINT point{x, y};
    ClientToScreen(hwnd, &point);
    return point;
}

int16_t ClientWidth() {
    RECT client;
    GetClientRect(hwndMain, &client);
    return static_cast<int16_t>(client.right);
}

// The text drawn alone, black on the button face in font, as the pages draw their lines.
platform::gfx::Bitmap Rendered(const std::string& text, HGDIOBJ font) {
    platform::gfx::Bitmap probe(1, 1);
    HDC measure = platform::gdi::CreateSurfaceDC(&probe, {0, 0}, probe.Bounds(), nullptr);
    SelectObject(measure, font);
    const DWORD extent = GetTextExtent(measure, text.c_str(), static_cast<int>(text.size()));
    platform::gdi::DestroySurfaceDC(measure);

    platform::gfx::Bitmap bitmap(LOWORD(extent), HIWORD(extent), 0xFF000000u | kFace);
    HDC dc = platform::gdi::CreateSurfaceDC(&bitmap, {0, 0}, bitmap.Bounds(), nullptr);
    SelectObject(dc, font);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    TextOut(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    platform::gdi::DestroySurfaceDC(dc);
    return bitmap;
}

// Where a line lies in hwndMain's client area; x < 0 asks for the line centred.
struct Line {
    std::string text;  // code page 1252
    HGDIOBJ font;
    int x;
    int y;
};

// Pixels of the line that differ from the screen where it must be, within the client area;
// 0 when it is there whole. A centred line starts at (client width - its width) / 2, or at 0
// when it is wider.
int Mismatches(const Line& line) {
    const platform::gfx::Bitmap expected = Rendered(line.text, line.font);
    const int x = line.x >= 0 ? line.x : std::max(0, (ClientWidth() - expected.Width()) / 2);
    const POINT origin = OnScreen(hwndMain, x, line.y);
    const platform::gfx::Bitmap& screen = platform::user::ComposeScreen();
    int wrong = 0;
    const int columns = std::min(expected.Width(), ClientWidth() - x);
    for (int row = 0; row < expected.Height(); ++row)
        for (int column = 0; column < columns; ++column) {
            const int sx = origin.x + column;
            const int sy = origin.y + row;
            if (sx < 0 || sy < 0 || sx >= screen.Width() || sy >= screen.Height()) continue;
            if ((screen.Pixel(sx, sy) & kRgbMask) != (expected.Pixel(column, row) & kRgbMask))
                ++wrong;
        }
    return wrong;
}

// The measured height of a line in the system font.
int TextHeightOf(const std::string& text) {
    return Rendered(text, GetStockObject(SYSTEM_FONT)).Height();
}

// The rows of a 2-pixel rule drawn at y from 3 to 237 dialog units: the pen covers y - 1 and
// y, from the rule's left end up to (not including) its right end.
void ExpectRule(int y, const char* what) {
    const POINT left = OnScreen(hwndMain, DialogX(3), y);
    const POINT right = OnScreen(hwndMain, DialogX(237), y);
    for (int x : {left.x, (left.x + right.x) / 2, right.x - 1}) {
        EXPECT_EQ(Pixel(x, left.y - 2), kFace) << what << " x " << x;
        EXPECT_EQ(Pixel(x, left.y - 1), kInk) << what << " x " << x;
        EXPECT_EQ(Pixel(x, left.y), kInk) << what << " x " << x;
        EXPECT_EQ(Pixel(x, left.y + 1), kFace) << what << " x " << x;
    }
    EXPECT_EQ(Pixel(left.x - 1, left.y), kFace) << what << ": left end";
    EXPECT_EQ(Pixel(right.x, left.y), kFace) << what << ": right end";
}

bool OnPage(int16_t wanted) {
    return page == wanted && wizardtest::Settled(hwndMain);
}

mksfx::Member Zeros(const char* name, size_t size) {
    mksfx::Member member;
    member.name = name;
    member.data.assign(size, 0);
    return member;
}

class PagePainting : public WizardRun {
protected:
    std::string Archive(const std::string& heading, uint64_t spanSize = 0) {
        mksfx::Options options;
        options.settings.title = heading;
        options.settings.defaultFolder = "D:\\OUT";
        options.spanSize = spanSize;
        fs::create_directories(Host("OUT"));
        return Build(options, {Zeros("EINS.BIN", 1000000), Zeros("ZWEI.BIN", 234567)});
    }
};

TEST_F(PagePainting, WelcomePageFrameTitleAndInformationLine) {
    const std::string archive = Archive("Testarchiv");
    IdleSteps steps;
    steps.Then([] { return OnPage(0); })
        .Do([] {
            RECT client;
            GetClientRect(hwndMain, &client);
            EXPECT_EQ(client.right, 60 * baseUnitX) << "240 dialog units wide";
            EXPECT_EQ(client.bottom, 150 * baseUnitY / 8) << "150 dialog units high";
            RECT outer;
            GetWindowRect(hwndMain, &outer);
            EXPECT_EQ(outer.left, (640 - (outer.right - outer.left)) / 2) << "centred";
            EXPECT_EQ(outer.top, (480 - (outer.bottom - outer.top)) / 2) << "centred";

            const HGDIOBJ system = GetStockObject(SYSTEM_FONT);
            const std::string info =
                "Dieses Archiv enth\xE4lt 2 Datei(en) mit insgesammt 1,234,567 bytes";
            const int infoTop = DialogY(126) - TextHeightOf(info) - 4;
            const std::string hint = "Klicken Sie 'Weiter' um den Zielordner auszuw\xE4hlen";
            const Line lines[] = {
                {"Testarchiv", hfontTitle, -1, 10},
                {info, system, -1, infoTop},
                {hint, system, -1, infoTop - 5 - 14 - TextHeightOf(hint)},
            };
            for (const Line& line : lines) EXPECT_EQ(Mismatches(line), 0) << line.text;
            ExpectRule(DialogY(127), "the rule above the buttons");
            ExpectRule(infoTop - 5, "the rule above the information line");
        })
        .Do([] { wizardtest::PressKey(platform::screen::Key::Escape); });
    EXPECT_EQ(RunSteps(archive, steps), 1);
}

TEST_F(PagePainting, MultiVolumeArchiveShowsNoCounts) {
    const std::string archive = Archive("Testarchiv", 600000);
    IdleSteps steps;
    steps.Then([] { return OnPage(0); })
        .Do([] {
            const std::string line = "Dies ist ein Multi-Datentr\xE4ger Selbstentpackendes Archiv.";
            const int top = DialogY(126) - TextHeightOf(line) - 4;
            EXPECT_EQ(Mismatches({line, GetStockObject(SYSTEM_FONT), -1, top}), 0);
            ExpectRule(top - 5, "the rule above the information line");
        })
        .Do([] { wizardtest::PressKey(platform::screen::Key::Escape); });
    EXPECT_EQ(RunSteps(archive, steps), 1);
}

// A title wider than the client area starts at its left edge rather than out of view.
TEST_F(PagePainting, TitleWiderThanTheWindowStartsAtItsLeftEdge) {
    const std::string heading(79, 'W');
    const std::string archive = Archive(heading);
    IdleSteps steps;
    steps.Then([] { return OnPage(0); })
        .Do([&heading] {
            ASSERT_GT(Rendered(heading, hfontTitle).Width(), ClientWidth());
            EXPECT_EQ(Mismatches({heading, hfontTitle, 0, 10}), 0);
        })
        .Do([] { wizardtest::PressKey(platform::screen::Key::Escape); });
    EXPECT_EQ(RunSteps(archive, steps), 1);
}

// The folder and finished pages' lines; the progress page's bar at 0, 500 and 1000 per mille
// and beyond, and a repeated value that changes the status text but leaves the bar alone.
TEST_F(PagePainting, FolderProgressAndFinishedPages) {
    const std::string archive = Archive("Testarchiv");
    const HGDIOBJ system = GetStockObject(SYSTEM_FONT);
    IdleSteps steps;

    // The bar's inner rectangle on the screen, and its columns' colours along the middle row.
    struct Bar {
        RECT inner;
        int row;
    };
    auto bar = [] {
        RECT client;
        GetClientRect(hwndProgress, &client);
        const POINT topLeft = OnScreen(hwndProgress, client.left + 1, client.top + 1);
        const POINT bottomRight = OnScreen(hwndProgress, client.right - 1, client.bottom - 1);
        return Bar{{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y},
                   (topLeft.y + bottomRight.y) / 2};
    };
    // Blue columns up to filledTo (screen x), white from there, the frame untouched.
    auto expectBar = [bar](int filledTo, const char* what) {
        const Bar b = bar();
        for (int x = b.inner.left; x < b.inner.right; ++x) {
            const platform::gfx::Color wanted = x < filledTo ? kBlue : kWhite;
            if (Pixel(x, b.row) != wanted) {
                ADD_FAILURE() << what << ": column " << x - b.inner.left << " of "
                              << b.inner.right - b.inner.left;
                return;
            }
        }
        EXPECT_EQ(Pixel(b.inner.left, b.inner.top), Pixel(b.inner.left, b.row)) << what;
        EXPECT_EQ(Pixel(b.inner.left, b.inner.bottom - 1), Pixel(b.inner.left, b.row)) << what;
        EXPECT_EQ(Pixel(b.inner.left - 1, b.row), kInk) << what << ": the frame's left side";
        EXPECT_EQ(Pixel(b.inner.right, b.row), kInk) << what << ": the frame's right side";
    };
    auto progress = [](WPARAM permille, const char* text) {
        SendMessage(hwndMain, WM_EXTRACT_PROGRESS, permille, reinterpret_cast<LPARAM>(text));
    };

    steps.Then([] { return OnPage(0); })
        .Do([] { wizardtest::PressKey(platform::screen::Key::Enter); })
        .Then([] { return OnPage(1); })
        .Do([system] {
            const int hintHeight =
                TextHeightOf("Klicken Sie 'Weiter' um die Dateien vom Archiv zu entpacken.");
            const Line lines[] = {
                {"Zielordner", hfontTitle, -1, 10},
                {"Klicken Sie 'Weiter' um die Dateien vom Archiv zu entpacken.", system, -1,
                 DialogY(126) - hintHeight - 10},
                {"Das Archiv wird in den folgenden Ordner entpackt:", system, 16, DialogY(30)},
                {"Wenn das Archiv in einen anderen Ordner entpackt werden soll als", system, 16,
                 DialogY(70)},
                {"angezeigt wird, geben Sie den neuen Ordner und ganzen Pfad an.", system, 16,
                 DialogY(70) + hintHeight},
            };
            for (const Line& line : lines) EXPECT_EQ(Mismatches(line), 0) << line.text;
            ExpectRule(DialogY(127), "folder page");
        })
        .Do([] { wizardtest::PressKey(platform::screen::Key::Enter); })
        .Then([] { return OnPage(2); })
        .Do([&, system] {
            EXPECT_EQ(Mismatches({"Dateien werden entpackt", hfontTitle, -1, 10}), 0);
            EXPECT_EQ(Mismatches({"Bitte warten Sie w\xE4hrend die Dateien entpackt werden.",
                                  system, 16, DialogY(30)}),
                      0);
            ExpectRule(DialogY(127), "progress page");

            // Every check here runs within one idle call, between the extraction's own messages.
            const Bar b = bar();
            const int width = b.inner.right - b.inner.left;
            progress(0, nullptr);
            expectBar(b.inner.left, "0 per mille");
            progress(500, " Kopiert: D:\\OUT\\EINS.BIN");
            expectBar(b.inner.left + 500 * width / 1000, "500 per mille");
            progress(1000, nullptr);
            expectBar(b.inner.right, "1000 per mille");
            progress(1500, nullptr);
            expectBar(b.inner.right, "1500 per mille, kept inside the frame");

            // The same value again: the bar is not touched (a mark painted into it stays), the
            // status line takes the new text.
            HDC dc = GetDC(hwndProgress);
            RECT mark = {5, 3, 9, 6};
            HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
            FillRect(dc, &mark, green);
            DeleteObject(green);
            ReleaseDC(hwndProgress, dc);
            const POINT markOnScreen = OnScreen(hwndProgress, 6, 4);
            ASSERT_EQ(Pixel(markOnScreen.x, markOnScreen.y), AsScreenColor(RGB(0, 255, 0)));
            progress(1500, " Kopiert: D:\\OUT\\ZWEI.BIN");
            UpdateWindow(hwndPageText);
            EXPECT_EQ(Pixel(markOnScreen.x, markOnScreen.y), AsScreenColor(RGB(0, 255, 0)))
                << "the bar was drawn again for the same value";
            char status[100];
            GetWindowText(hwndPageText, status, sizeof status);
            EXPECT_STREQ(status, " Kopiert: D:\\OUT\\ZWEI.BIN");

            // An abandoned walk's end is left to the handler that started it.
            SendMessage(hwndMain, WM_EXTRACT_DONE, 0, 0);
            EXPECT_EQ(page, 2);
            EXPECT_TRUE(IsWindow(hwndProgress));
        })
        .Then([] { return OnPage(3); })
        .Do([system] {
            const char* first = "Die Datein wurden erfolgreich vom Archiv entpackt.";
            const char* second =
                "W\xE4hlen Sie 'Fertig' um das Archiv zu schliessen und weiterzumachen.";
            const char* notice = "Morvane Selbstentpacker - Version 1.0";
            const Line lines[] = {
                {"Entpacken Fertig", hfontTitle, -1, 10},
                {first, system, -1, DialogY(50) - TextHeightOf(first)},
                {second, system, -1, DialogY(65) - TextHeightOf(second)},
                {notice, system, -1, DialogY(126) - TextHeightOf(notice) - 14},
            };
            for (const Line& line : lines) EXPECT_EQ(Mismatches(line), 0) << line.text;
            ExpectRule(DialogY(127), "finished page");
        })
        .Do([] { wizardtest::PressKey(platform::screen::Key::Enter); });
    EXPECT_EQ(RunSteps(archive, steps), 1);
}

}  // namespace
