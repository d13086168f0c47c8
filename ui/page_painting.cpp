// The painters of the wizard's pages. Each draws the common frame (a rule above the button row
// and the title), then its own lines in the system font. Positions are pixels unless they are
// said to be dialog units.
#include "ui/page_painting.h"

#include <stdint.h>
#include <string.h>

#include "common/globals.h"
#include "ui/dialog_units.h"
#include "ui/format_thousands.h"
#include "common/ui_strings.h"

namespace {

constexpr int16_t kRuleLeft = 3;      // dialog units
constexpr int16_t kRuleRight = 237;   // dialog units
constexpr int16_t kLowerRuleY = 127;  // dialog units: the rule above the button row
constexpr int16_t kBottomLine = 126;  // dialog units: what the pages draw ends above it
constexpr int16_t kTitleTop = 10;
constexpr int16_t kTextLeft = 16;
constexpr int kInfoLineSize = 100;
constexpr int kBytesTextSize = 20;

constexpr COLORREF kBarFilled = 0x00FF0000;  // 0x00BBGGRR: pure blue
constexpr COLORREF kBarEmpty = 0x00FFFFFF;

// Indexes of UiStrings used here.
constexpr int kTextWelcomeNext = 0;
constexpr int kTextFolderNext = 1;
constexpr int kTextFolderAbove = 3;
constexpr int kTextFolderBelow1 = 4;
constexpr int kTextFolderBelow2 = 5;
constexpr int kTextProgressTitle = 6;
constexpr int kTextProgress1 = 7;
constexpr int kTextProgress2 = 8;
constexpr int kTextFinishTitle = 14;
constexpr int kTextFinish1 = 15;
constexpr int kTextFinish2 = 16;
constexpr int kTextNotice = 17;

constexpr const char* kFilesNotExtracted = "%ld Datei(en) wurden nicht entpackt.";
// After an archive without its end record: nothing was extracted. Code page 1252: \xE4 ä.
constexpr const char* kArchiveDamaged =
    "Das Archiv ist besch\xE4"
    "digt: keine Datei wurde entpackt.";

/* What the common frame leaves for the page's own lines and for its end. */
struct PageFrame {
    HGDIOBJ previousFont;  // selected before the title font
    int16_t clientWidth;   // right edge of hwndMain's client area
    int16_t titleHeight;   // measured height of the title in hfontTitle
};

/* The width and the height of text in the font selected into dc, in pixels. */
int16_t TextWidth(HDC dc, const char* text) {
    return static_cast<int16_t>(LOWORD(GetTextExtent(dc, text, static_cast<int>(strlen(text)))));
}

int16_t TextHeight(HDC dc, const char* text) {
    return static_cast<int16_t>(HIWORD(GetTextExtent(dc, text, static_cast<int>(strlen(text)))));
}

/* Draws text with its cell's top left corner at x, y. */
void PutText(HDC dc, int16_t x, int16_t y, const char* text) {
    TextOut(dc, x, y, text, static_cast<int>(strlen(text)));
}

/* Draws text centred in the client area at y. The centring is signed: a line wider than the
   client area starts at its left edge instead of far out of view to the right. */
void DrawCentred(HDC dc, const PageFrame* frame, int16_t y, const char* text) {
    int16_t x = static_cast<int16_t>((frame->clientWidth - TextWidth(dc, text)) / 2);
    if (x < 0) x = 0;
    PutText(dc, x, y, text);
}

/* A rule with hpenRule (selected by the frame) across the page at y pixels. */
void DrawRule(HDC dc, int16_t y) {
    MoveTo(dc, DialogX(kRuleLeft), y);
    LineTo(dc, DialogX(kRuleRight), y);
}

/* The common frame: the rule above the button row, the title centred in the bold font, then
   the system font selected for the page's lines. The pen stays selected; EndPaint releases
   the DC. */
void BeginPage(HDC dc, const char* heading, PageFrame* frame) {
    RECT client;  // hwndMain's client area
    GetClientRect(hwndMain, &client);
    frame->clientWidth = static_cast<int16_t>(client.right);

    SelectObject(dc, hpenRule);
    DrawRule(dc, DialogY(kLowerRuleY));

    frame->previousFont = SelectObject(dc, hfontTitle);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    frame->titleHeight = TextHeight(dc, heading);
    DrawCentred(dc, frame, kTitleTop, heading);

    SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

/* Puts back the font the frame found selected. */
void EndPage(HDC dc, const PageFrame* frame) {
    SelectObject(dc, frame->previousFont);
}

/* Fills rect of dc with a solid brush of color made for the purpose. */
void FillWith(HDC dc, const RECT* rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

}  // namespace

/* The information line sits just above the lower rule with a second rule above it, and the
   hint to press "Weiter" above that. The byte count is formatted even when a multi-volume
   archive shows no counts. */
void PaintWelcomePage(HDC dc) {
    PageFrame frame;
    BeginPage(dc, title, &frame);

    char bytes[kBytesTextSize];  // totalBytes with thousands separators
    FormatThousands(totalBytes, bytes);
    char info[kInfoLineSize];  // the information line
    if (spanned) {
        wsprintf(info, "Dies ist ein Multi-Datentr\xE4ger Selbstentpackendes Archiv.");
    } else {
        wsprintf(info, "Dieses Archiv enth\xE4lt %ld Datei(en) mit insgesammt %s bytes", entryCount,
                 bytes);
    }
    const int16_t infoTop = static_cast<int16_t>(DialogY(kBottomLine) - TextHeight(dc, info) - 4);
    DrawCentred(dc, &frame, infoTop, info);

    const int16_t ruleY = static_cast<int16_t>(infoTop - 5);
    DrawRule(dc, ruleY);
    const char* hint = UiStrings[kTextWelcomeNext];
    DrawCentred(dc, &frame, static_cast<int16_t>(ruleY - 14 - TextHeight(dc, hint)), hint);

    EndPage(dc, &frame);
}

/* The explanation above and below the folder edit, and the hint at the bottom; the second
   line below the edit follows the first by the hint's height. */
void PaintFolderPage(HDC dc) {
    PageFrame frame;
    BeginPage(dc, UiStrings[kTextFolderTitle], &frame);

    const char* hint = UiStrings[kTextFolderNext];
    const int16_t lineHeight = TextHeight(dc, hint);
    DrawCentred(dc, &frame, static_cast<int16_t>(DialogY(kBottomLine) - lineHeight - 10), hint);
    PutText(dc, kTextLeft, DialogY(30), UiStrings[kTextFolderAbove]);
    PutText(dc, kTextLeft, DialogY(70), UiStrings[kTextFolderBelow1]);
    PutText(dc, kTextLeft, static_cast<int16_t>(DialogY(70) + lineHeight),
            UiStrings[kTextFolderBelow2]);

    EndPage(dc, &frame);
}

/* The request to wait, a second line (empty) spaced by the title's height, and the bar. */
void PaintProgressPage(HDC dc) {
    PageFrame frame;
    BeginPage(dc, UiStrings[kTextProgressTitle], &frame);

    PutText(dc, kTextLeft, DialogY(30), UiStrings[kTextProgress1]);
    PutText(dc, kTextLeft, static_cast<int16_t>(DialogY(30) + frame.titleHeight),
            UiStrings[kTextProgress2]);
    DrawProgressBar();

    EndPage(dc, &frame);
}

/* Two lines of success ending at 50 and 65 dialog units, and the maker's notice above the
   lower rule. */
void PaintFinishPage(HDC dc) {
    PageFrame frame;
    BeginPage(dc, UiStrings[kTextFinishTitle], &frame);

    /* Text 15 says that every file was extracted; after a member that failed or a file that was
       kept it would not be true, and the page gives the count instead, or says that the archive
       was too damaged to extract anything. */
    char notAll[kInfoLineSize];  // the count of the files not extracted
    const int32_t unwritten = membersFailed + membersKept;
    wsprintf(notAll, kFilesNotExtracted, unwritten);
    const char* first = unwritten > 0 ? notAll : UiStrings[kTextFinish1];
    if (!spanned && endRecordMissing) first = kArchiveDamaged;
    const char* second = UiStrings[kTextFinish2];
    const char* notice = UiStrings[kTextNotice];
    DrawCentred(dc, &frame, static_cast<int16_t>(DialogY(50) - TextHeight(dc, first)), first);
    DrawCentred(dc, &frame, static_cast<int16_t>(DialogY(65) - TextHeight(dc, second)), second);
    DrawCentred(dc, &frame,
                static_cast<int16_t>(DialogY(kBottomLine) - TextHeight(dc, notice) - 14), notice);

    EndPage(dc, &frame);
}

/* The inner rectangle is the bar control's client area less one pixel all round; the frame
   control draws its black frame there and this band is never painted here. The filled part is
   computed in 32-bit signed arithmetic and kept inside the inner rectangle, since the senders
   do not limit the per mille to 0..1000. */
void DrawProgressBar() {
    RECT inner;  // the area the bar may paint
    GetClientRect(hwndProgress, &inner);
    InflateRect(&inner, -1, -1);
    HDC dc = GetDC(hwndProgress);

    RECT filled = inner;  // blue, from the left up to the share reached
    filled.right = static_cast<int>(
        inner.left + progressPermille * static_cast<int32_t>(inner.right - inner.left) / 1000);
    if (filled.right > inner.right) filled.right = inner.right;
    if (filled.right < inner.left) filled.right = inner.left;
    FillWith(dc, &filled, kBarFilled);

    RECT rest = inner;  // white, behind the filled part
    rest.left = filled.right;
    FillWith(dc, &rest, kBarEmpty);

    ReleaseDC(hwndProgress, dc);
}
